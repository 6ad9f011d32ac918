/*
 * Presents a ZIP archive as a file system on top of a shared Archive, which does the lookups and
 * holds the changes until it closes. Opening goes through OpenArchive, which tries the file as it
 * is and then a copy cut at its last end record. Writes pass through a device that deflates as
 * data comes and hands the entry over on Close; local files are added by path. Both ways add the
 * missing parent directories first.
 */
#include "collab/core/base/zip/zip_file_system.h"

#include <algorithm>
#include <utility>

#include "bedrock/nio/device/scoped.h"
#include "bedrock/nio/local/local_file_system.h"
#include "collab/core/base/zip/archive.h"
#include "collab/core/base/zip/central_directory.h"
#include "collab/core/base/zip/zip_error.h"

namespace brevane::docs::nio::zip {
namespace {

constexpr size_t kCommentLengthSize = 2;  // The last field of the end record.

// Drops the leading slashes, so "//a/b" becomes "a/b". For "/" the search finds nothing, and the
// minimum with the size 1 gives an empty name instead of an out-of-range substr.
std::string EntryName(const Path& path) {
  const std::string& text = path.text();
  return text.substr(std::min(text.find_first_not_of('/'), text.size()));
}

// Gathers one entry in memory and adds it when closed.
class ZipOutputDevice final : public SyncOutputDevice {
 public:
  ZipOutputDevice(const std::shared_ptr<Archive>& archive, std::string name)
      : archive_(archive), name_(std::move(name)) {}

  ErrorOr<int64_t> Write(Buffer buffer, int64_t count) override {
    RETURN_IF_ERROR(Flush());
    // Deflated at once: the caller's blocks may be borrowed, and gone by the time the archive
    // closes, and a large part is never held whole.
    for (const ByteSource& run : buffer.GetByteSources(count)) {
      if (!deflater_.Add(run.view())) return NotDeflated();
    }
    return buffer.Consume(count);
  }

  // Write deflates what it gets at once, so nothing waits here; Write calls this as its check that
  // the device is open.
  ErrorOr<void> Flush() override { return closed_ ? IoDeviceAlreadyClosedError() : nullptr; }

  ErrorOr<void> Close() override {
    // The flag is set before the steps that can fail, so a Close that failed is not tried again:
    // the next call returns success and adds nothing.
    if (std::exchange(closed_, true)) return {};
    const std::shared_ptr<Archive> archive = archive_.lock();
    // The archive may be gone with its last file system, or closed by ZipFileSystem::Close while
    // still held.
    if (!archive || archive->closed()) {
      return EntryNotWrittenError("{} cannot be written: the package is closed", name_);
    }
    std::optional<DeflatedContent> deflated = deflater_.Finish();
    if (!deflated) return NotDeflated();
    return archive->AddDeflated(name_, std::move(*deflated));
  }

 private:
  ErrorRef NotDeflated() const {
    return EntryNotWrittenError("{} cannot be compressed into the package: {}", name_,
                                deflater_.failure());
  }

  // Weak, so that a forgotten sink does not keep the archive open and its changes unwritten.
  std::weak_ptr<Archive> archive_;
  std::string name_;
  Deflater deflater_;
  bool closed_ = false;
};

// The bytes of a file that starts like an archive, up to its last end record.
ErrorOr<std::string> ReadWithoutTrailingJunk(const Path& path) {
  const FileSystem files = GetLocalFileSystem();
  if (!files.FileExists(path).GetOr(false)) return MissingFileError();
  const ErrorOr<BufferedSource> source = Buffered(Scoped(files.OpenRead(path)));
  // The start is compared before the whole file is read, so a file of another kind is turned away
  // early.
  if (!source.ok() || !source->Equals(0, kZipSignature).GetOr(false)) return NotAnArchiveError();
  ErrorOr<std::string> bytes = source->ReadUtf8();
  if (!bytes.ok()) return NotAnArchiveError();
  const size_t end_record = FindEndRecord(*bytes);
  if (end_record == std::string::npos) return NotAnArchiveError();
  // The archive's comment goes with the junk, so its length must say so.
  bytes->resize(end_record + kEndRecordSize - kCommentLengthSize);
  // With the end record at 100, the resize keeps 100 + 22 - 2 = 120 bytes, and two zeros bring
  // them to 122: a record with a comment of length 0.
  bytes->append(kCommentLengthSize, '\0');
  return bytes;
}

// Takes the config by value because reading its buffer consumes it.
ErrorOr<std::shared_ptr<Archive>> OpenArchive(ZipConfig config, const CloseCallback& on_close) {
  if (config.path.empty())
    return Archive::OpenBytes(config.buffer.ReadUtf8(), config.flags, on_close);

  const Path path = Path::CreateRawPath(GetLocalPathPrinciple(), std::string(config.path));
  const Path parent = path.GetParent();
  // A bare name such as "a.docx" has no parent to check. Looking for the folder first gives a
  // missing one the code of NoSuchFileError.
  if (!parent.empty() && !GetLocalFileSystem().FileExists(parent).GetOr(false)) {
    return NoSuchFileError("the folder {} does not exist", parent.text());
  }
  auto archive = Archive::OpenFile(config.path, config.flags, on_close);
  // Success and the other failures return here; the file is read whole for a second try only when
  // it was not recognised as an archive.
  if (archive.code() != NotAnArchiveError.code) return archive;
  ASSIGN_OR_RETURN(std::string repaired, ReadWithoutTrailingJunk(path));
  // Changes to this copy would never reach the file.
  return Archive::OpenBytes(std::move(repaired), config.flags | kZipReadOnly, on_close);
}

}  // namespace

ErrorOr<FileSystem> CreateZipFileSystem(const ZipConfig& config, const CloseCallback& on_close) {
  ASSIGN_OR_RETURN(std::shared_ptr<Archive> archive, OpenArchive(config, on_close));
  // Comes after opening, so an archive too damaged to open fails with that code and not with this
  // one.
  if (config.one_file_per_name && !archive->twice_named().empty()) {
    return TwiceNamedError(
        "two of its files are named {}, whatever their case, and readers differ "
        "on which one is the package's",
        archive->twice_named());
  }
  return FileSystem::Make<ZipFileSystem>(std::move(archive));
}

ZipFileSystem::ZipFileSystem(std::shared_ptr<Archive> archive) : archive_(std::move(archive)) {}

void ZipFileSystem::Close() { archive_->Close(); }

// Directory entries end in "/", so "word" is looked up as "word/". Once closed the answer is
// false, which lets AddParentDirectories go on to NewDirectory and its ClosedError.
bool ZipFileSystem::HasDirectory(const Path& path) const {
  return !archive_->closed() && archive_->Find(EntryName(path) + '/') != nullptr;
}

int64_t ZipFileSystem::GetOriginalEntryCounts() const {
  return archive_->closed() ? 0 : archive_->original_entry_count();
}

std::vector<std::string> ZipFileSystem::FileNames() const { return archive_->FileNames(); }

const PathPrinciple* ZipFileSystem::GetPathPrinciple() { return posix::GetPosixPathPrinciple(); }

ErrorOr<FileStatus> ZipFileSystem::GetFileStatus(const Path& path, LinkOption) {
  const std::string name = EntryName(path);
  if (name.empty()) return EmptyRequestError();
  if (!archive_->closed() || path.text().starts_with('/')) {
    // A file "x" is preferred to a directory "x/" when the archive holds both.
    if (const FileStatus* file = archive_->Find(name)) return *file;
    if (const FileStatus* directory = archive_->Find(name + '/')) return *directory;
  }
  // A missing entry is a successful answer of kind kNotFound, so callers must ask Exists(), as
  // OpenRead does.
  FileStatus missing;
  missing.type = FileKind::kNotFound;
  return missing;
}

// An error, such as the one for an empty name, is replaced by a default status and not passed on.
ErrorOr<bool> ZipFileSystem::FileExists(const Path& path, LinkOption link) {
  return GetFileStatus(path, link).GetOr(FileStatus()).Exists();
}

ErrorOr<size_t> ZipFileSystem::NewDirectory(const Path& path, const NewDirectoryOptions&) {
  if (archive_->closed()) return ClosedError();
  size_t count = 0;
  for (const Path& directory : path.GetHierarchy()) {
    // The root has no entry name. Directories already there are not counted: with "a/" present,
    // "a/b/c" adds two and returns 2.
    if (directory.text() == posix::kPosixRoot || HasDirectory(directory)) continue;
    RETURN_IF_ERROR(archive_->AddDirectory(EntryName(directory)));
    ++count;
  }
  return count;
}

ErrorRef ZipFileSystem::AddParentDirectories(const Path& path) {
  const Path parent = path.GetParent();
  // Only the nearest parent is looked at: for "a/b/c" with "a/b/" present, "a/" is not added even
  // if it is missing.
  if (parent.empty() || HasDirectory(parent)) return {};
  return NewDirectory(parent, {}).error;
}

ErrorOr<Source> ZipFileSystem::OpenRead(const Path& path, const ReadOptions&) {
  if (archive_->closed()) return ClosedError();
  ASSIGN_OR_RETURN(const FileStatus entry, GetFileStatus(path, LinkOption::kFollowLinks));
  if (!entry.Exists()) return MissingFileError();
  return archive_->OpenEntry(entry);
}

ErrorOr<Sink> ZipFileSystem::OpenWrite(const Path& path, const WriteOptions&) {
  std::string name = EntryName(path);
  // Checked before the parents are added, so a refused name leaves no directories behind.
  if (name.empty()) return NoSuchFileError();
  RETURN_IF_ERROR(AddParentDirectories(path));
  return Sink(std::make_shared<ZipOutputDevice>(archive_, std::move(name)));
}

ErrorOr<size_t> ZipFileSystem::Copy(const Path& from, const Path& to, const CopyOptions&,
                                    const CopyCallback&) {
  if (archive_->closed()) return ClosedError();
  // The local file is looked for before the archive is touched. It is read when the archive
  // closes, so without this check its absence would show only then.
  if (!GetLocalFileSystem().FileExists(from).GetOr(false)) return MissingFileError();
  const std::string name = EntryName(to);
  if (name.empty()) return NoSuchFileError();
  RETURN_IF_ERROR(AddParentDirectories(to));
  RETURN_IF_ERROR(archive_->AddStored(name, from));
  return 1;
}

}  // namespace brevane::docs::nio::zip
