/*
 * Copies a file or a directory tree and reports progress to a callback that can cut the work
 * short. Copy builds one CopyContext, whose DoCopyFile looks up both ends, reports, and hands the
 * item to CopyItem, which picks links, a directory or file data. A recursive copy walks the source
 * and calls DoCopyFile again for what it finds, so the whole tree shares one count and one pair of
 * stop flags. The callback's answers set those flags, and CopyData reads them between chunks.
 */
#include <sys/stat.h>

#include <utility>

#include "bedrock/nio/posix/posix_file_io.h"
#include "bedrock/nio/posix/posix_file_status.h"
#include "bedrock/nio/posix/posix_file_system.h"
#include "bedrock/nio/posix/posix_file_walk.h"

namespace brevane::docs::nio::posix {
namespace {

// A chunk is also the distance between two progress reports. A file of 150,000 bytes read in full
// chunks moves as 65,536, 65,536 and 18,928 bytes, and a fourth read meets the end.
constexpr int64_t kCopyChunkSize = 64 * 1024;

// Whether `destination`, which need not exist, is `directory` or lies below it.
bool LiesWithin(Path destination, const FileStatus& directory) {
  // The leading "." gives a relative path like "new/sub" an ancestor that exists, so the climb
  // below can end at the current directory.
  if (!destination.text().starts_with('/')) destination = Path(kDot) / destination.text();
  // Climbs to the nearest existing ancestor, because realpath fails on a missing name. With a
  // source of /data/src and a destination of /data/src/new/sub, it stops at /data/src, which the
  // next loop finds to be the source.
  while (!destination.empty() && !PosixRealPath(destination).ok()) {
    destination = destination.GetParent();
  }
  for (Path above = PosixRealPath(destination).GetOr(Path()); !above.empty();
       above = above.GetParent()) {
    const ErrorOr<FileStatus> status = PosixGetStatus(above, LinkOption::kFollowLinks);
    // Inodes are compared rather than text, so a source reached by another name is still
    // recognized.
    if (status.ok() && IsSameInode(*status, directory)) return true;
  }
  return false;
}

// The state of one Copy call.
class CopyContext {
 public:
  CopyContext(PosixFileSystem& files, const CopyOptions& options, const CopyCallback& callback)
      : files_(files), options_(options), callback_(callback) {}

  size_t completed() const { return completed_; }

  // Copies one item, reporting its start and its finish.
  ErrorRef DoCopyFile(const Path& source, const Path& destination, RecursiveOption recursive) {
    const ErrorOr<FileStatus> from = PosixGetStatus(source, options_.link_option);
    const ErrorOr<FileStatus> to = PosixGetStatus(destination, options_.link_option);
    CopyStatus item{source, destination, 0, from.ok() ? from->size : 0,
                    (from.ok() ? to : from).error.Clone()};
    // Set before the first report, or a kSkip answered there would be wiped out. copy_active_ is
    // not set again, so a kTerminate lasts for the rest of the Copy call.
    item_active_ = true;
    Report(CopyStage::kPreCopy, item);
    if (item.error.ok()) {
      ErrorOr<size_t> done = CopyItem(item, *from, *to, recursive);
      // Items below a directory have added themselves to completed_ during the walk, so the
      // directory adds just 1 for itself. A tree of a root, one subdirectory and two files ends at
      // 4.
      completed_ += done.GetOr(0);
      item.error = std::move(done.error);
    }
    Report(CopyStage::kPostCopy, item);
    return std::move(item.error);
  }

 private:
  void Report(CopyStage stage, const CopyStatus& item) {
    const CopyAction action = callback_(stage, item);
    if (action == CopyAction::kTerminate) copy_active_ = false;
    if (action == CopyAction::kSkip) item_active_ = false;
  }

  ErrorOr<size_t> CopyItem(CopyStatus& item, const FileStatus& from, const FileStatus& to,
                           RecursiveOption recursive) {
    if (!from.Exists()) return NotFoundError();
    if (to.Exists()) {
      if (options_.exist_option == ExistOption::kFailIfExists) return AlreadyExistsError();
      if (options_.exist_option == ExistOption::kSkipIfExists) return 0;
    }
    if (options_.copy_mode == CopyMode::kSymbolicLink) {
      return files_.NewSymbolicLink(item.destination, item.source, options_.link_option);
    }
    if (options_.copy_mode == CopyMode::kHardLink) {
      return files_.NewHardLink(item.destination, item.source, options_.link_option);
    }
    RETURN_IF_ERROR(from.type == FileKind::kDirectory ? CopyDirectory(item, from, recursive)
                                                      : CopyFile(item));
    return 1;
  }

  ErrorRef CopyDirectory(const CopyStatus& item, const FileStatus& from,
                         RecursiveOption recursive) {
    const bool whole_tree = recursive == RecursiveOption::kRecursive;
    // Checked before anything is created: the walk could otherwise list the copies being made
    // inside the source and go on copying them.
    if (whole_tree && LiesWithin(item.destination, from)) {
      return InvalidArgumentError("cannot copy {} into itself", item.source);
    }
    RETURN_IF_ERROR(files_.NewDirectory(item.destination, {RecursiveOption::kRecursive}));
    if (!whole_tree) return {};

    // The walk does the descending, so each directory in it is copied on its own.
    ErrorRef failure;
    const auto copy_entry = [&](VisitStage stage, const VisitEntry& entry) {
      if (stage != VisitStage::kVisitFile) return VisitAction::kContinue;
      failure = DoCopyFile(JoinListedName(item.source, entry.path.text()),
                           JoinListedName(item.destination, entry.path.text()),
                           RecursiveOption::kNonRecursive);
      return failure ? VisitAction::kTerminate : VisitAction::kContinue;
    };
    RETURN_IF_ERROR(
        PosixWalk(item.source, options_.link_option, UnlistedEntries::kFail, copy_entry));
    return failure;
  }

  ErrorRef CopyFile(CopyStatus& item) {
    // The source is opened first, so that one which cannot be read fails before the destination is
    // created or emptied.
    ASSIGN_OR_RETURN(const Source source, PosixOpenRead(item.source, {}));
    // Opening the destination empties it.
    ASSIGN_OR_RETURN(const bool same, files_.IsSameFile(item.source, item.destination));
    if (same) return InvalidArgumentError("cannot copy {} onto itself", item.source);
    ASSIGN_OR_RETURN(const Sink sink,
                     PosixOpenWrite(item.destination, {.write_mode = WriteMode::kTruncate}));
    RETURN_IF_ERROR(CopyData(item, source, sink));
    // A close can report a write that failed late, which the destructor would swallow.
    RETURN_IF_ERROR(sink.Close());
    // Runs after the data is written, since a later write would reset the modification time.
    if (options_.copy_mode == CopyMode::kContentAndAttributes) CopyAttributes(item);
    return {};
  }

  ErrorRef CopyData(CopyStatus& item, const Source& source, const Sink& sink) {
    for (Buffer chunk; item_active_ && copy_active_;) {
      ErrorOr<int64_t> moved = source.Read(chunk, kCopyChunkSize);
      if (IsEndOfFile(moved)) return {};
      if (moved.ok()) moved = chunk.ReadFully(sink);
      item.copied += moved.GetOr(0);
      item.error = std::move(moved.error);
      Report(CopyStage::kCopyingData, item);
      RETURN_IF_ERROR(item.error);
    }
    return CancelledError();
  }

  // Never fails the item: not every file system keeps these. Links are followed as they were for
  // the data, since a link's own mode would make the copy writable by all.
  void CopyAttributes(const CopyStatus& item) {
    const ErrorOr<FileStatus> status = PosixGetStatus(item.source, LinkOption::kFollowLinks);
    if (!status.ok() || !status->Exists()) return;
    ::chmod(item.destination.c_str(), status->native->st_mode);
    static_cast<void>(files_.SetFileTimes(item.destination, status->access_time,
                                          status->modification_time, LinkOption::kFollowLinks));
  }

  PosixFileSystem& files_;
  const CopyOptions& options_;
  const CopyCallback& callback_;
  bool copy_active_ = true;
  bool item_active_ = true;
  size_t completed_ = 0;
};

}  // namespace

ErrorOr<size_t> PosixFileSystem::Copy(const Path& from, const Path& to, const CopyOptions& options,
                                      const CopyCallback& callback) {
  CopyContext context(*this, options, callback);
  RETURN_IF_ERROR(context.DoCopyFile(from, to, options.recursive));
  return context.completed();
}

}  // namespace brevane::docs::nio::posix
