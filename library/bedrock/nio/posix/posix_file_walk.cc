#include "bedrock/nio/posix/posix_file_walk.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "bedrock/nio/posix/posix_file_status.h"
#include "bedrock/nio/posix/reserve_descriptor.h"
#include "bedrock/nio/posix/system_call_error.h"

namespace brevane::docs::nio::posix {
namespace {

using CDir = std::unique_ptr<DIR, int (*)(DIR*)>;

class VisitContext {
 public:
  VisitContext(const Path& root, LinkOption link, UnlistedEntries unlisted,
               const VisitCallback& visitor)
      : root_(root), link_(link), unlisted_(unlisted), visitor_(visitor) {}

  ErrorOr<size_t> Walk() {
    ASSIGN_OR_RETURN(const FileStatus status, PosixGetStatus(root_, link_));
    if (status.type != FileKind::kDirectory) return MakeSystemCallError(ENOTDIR);
    open_directories_.push_back(status);
    RETURN_IF_ERROR(DoVisitDir(Path()));
    RETURN_IF_ERROR(failure_);
    return count_;
  }

 private:
  // Fails only if the directory cannot be opened. The directory is read whole and closed before
  // its entries are visited, so that a walk holds one descriptor at a time however deep it goes,
  // the reserve where the process has none left: a removal must go on when a job has used up all.
  ErrorRef DoVisitDir(const Path& relative) {
    const std::string path = JoinListedName(root_, relative.text()).text();
    const int folder =
        OpenWithReserve([&] { return ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); });
    if (folder < 0) return LastSystemCallError();
    CDir stream(::fdopendir(folder), ::closedir);
    if (!stream) {
      ErrorRef error = LastSystemCallError();
      ::close(folder);
      KeepReserve();
      return error;
    }
    std::vector<std::string> names;
    for (;;) {
      errno = 0;
      const dirent* listed = ::readdir(stream.get());
      if (listed == nullptr) {
        if (errno != 0) NoteUnlisted(LastSystemCallError());
        break;
      }
      const std::string_view name = listed->d_name;
      if (name != kDot && name != kDotDot) names.emplace_back(name);
    }
    stream.reset();
    KeepReserve();
    for (const std::string& name : names) {
      if (!walking_ || !Visit(JoinListedName(relative, name))) break;
    }
    return {};
  }

  // Returns whether the entry's siblings are still wanted.
  bool Visit(Path relative) {
    ErrorOr<FileStatus> status = PosixGetStatus(JoinListedName(root_, relative.text()), link_);
    if (status.ok() && !status->Exists()) return true;
    const VisitEntry entry{status.GetOr(FileStatus()), std::move(relative),
                           std::move(status.error)};
    ++count_;
    const VisitAction action = visitor_(VisitStage::kVisitFile, entry);
    if (!Obey(action)) return false;
    if (entry.type != FileKind::kDirectory || action == VisitAction::kSkipSubtree) return true;
    const auto is_entry = [&](const FileAttributes& open) { return IsSameInode(open, entry); };
    if (std::ranges::any_of(open_directories_, is_entry)) return true;

    if (!Obey(visitor_(VisitStage::kPreVisitDirectory, entry))) return false;
    open_directories_.push_back(entry);
    if (ErrorRef error = DoVisitDir(entry.path)) NoteUnlisted(std::move(error));
    open_directories_.pop_back();
    return Obey(visitor_(VisitStage::kPostVisitDirectory, entry));
  }

  // Returns whether the current listing goes on.
  bool Obey(VisitAction action) {
    if (action == VisitAction::kTerminate) walking_ = false;
    return walking_ && action != VisitAction::kSkipSiblings;
  }

  void NoteUnlisted(ErrorRef error) {
    if (unlisted_ == UnlistedEntries::kPassOver) return;
    failure_ = std::move(error);
    walking_ = false;
  }

  const Path& root_;
  const LinkOption link_;
  const UnlistedEntries unlisted_;
  const VisitCallback& visitor_;
  std::vector<FileAttributes> open_directories_;  // From the root down; they reveal link loops.
  bool walking_ = true;
  size_t count_ = 0;
  ErrorRef failure_;
};

}  // namespace

ErrorOr<size_t> PosixWalk(const Path& root, LinkOption link, UnlistedEntries unlisted,
                          const VisitCallback& visitor) {
  return VisitContext(root, link, unlisted, visitor).Walk();
}

Path JoinListedName(const Path& directory, std::string_view name) {
  Path joined = directory;
  if (!joined.empty() && !joined.text().ends_with('/')) joined.Concat("/");
  return joined.Concat(name);
}

}  // namespace brevane::docs::nio::posix
