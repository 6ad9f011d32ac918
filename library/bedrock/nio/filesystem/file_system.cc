/*
 * Forwards file operations to a FileSystemImpl that copies of a FileSystem can share, and adds a
 * few conveniences on top: default options, buffered opening and reading a whole file. Everything
 * reaches the implementation through impl(), which puts a bad file system in place of a missing
 * one, so no method has to test for null. The conveniences call the public methods here and thus
 * get the same treatment.
 */
#include "bedrock/nio/filesystem/file_system.h"

#include <algorithm>

#include "bedrock/nio/device/scoped.h"
#include "bedrock/nio/filesystem/file_system_impl.h"

namespace brevane::docs::nio {
namespace {

// Overrides nothing but the path principle; the rest is what the base class does. A pure virtual
// method added to FileSystemImpl would need an override here as well.
class BadFileSystem final : public FileSystemImpl {
 public:
  const PathPrinciple* GetPathPrinciple() override { return GetBadPathPrinciple(); }
};

}  // namespace

FileSystem GetBadFileSystem() { return FileSystem(); }

FileSystem::FileSystem() = default;

FileSystem::FileSystem(std::shared_ptr<FileSystemImpl> impl) : impl_(std::move(impl)) {}

FileSystemImpl& FileSystem::impl() const {
  if (impl_) return *impl_;
  // Created on first use, once even with several threads, and never deleted, so that empty handles
  // still work while static objects are being destroyed.
  static auto* const bad = new BadFileSystem;
  return *bad;
}

ErrorOr<size_t> FileSystem::Copy(const Path& from, const Path& to, const CopyOptions& options,
                                 const CopyCallback& callback) const {
  // Calling an empty std::function throws, so the implementation gets a callable one in any case.
  // The substitute ends the copy at the first failure.
  return impl().Copy(from, to, options, callback ? callback : SensitiveCopyCallback());
}

ErrorOr<size_t> FileSystem::Copy(const Path& from, const Path& to,
                                 const CopyCallback& callback) const {
  return Copy(from, to, CopyOptions(), callback);
}

ErrorOr<BufferedSource> FileSystem::OpenBufferedRead(const Path& path,
                                                     const ReadOptions& options) const {
  // A failure to open passes through. On success the file stays open until the caller closes it,
  // as dropping the handle does not call Close.
  return Buffered(OpenRead(path, options));
}

ErrorOr<BufferedSink> FileSystem::OpenBufferedWrite(const Path& path,
                                                    const WriteOptions& options) const {
  // Small writes wait in the buffer, so a full disk may show only at Flush or Close; callers must
  // check those results.
  return Buffered(OpenWrite(path, options));
}

ErrorOr<std::string> FileSystem::ReadFile(const Path& path) const {
  // Closes the file on every way out of this function, failures included.
  ASSIGN_OR_RETURN(const Source source, Scoped(OpenRead(path)));
  // The size is only a hint: a pipe has none, and an archive may lie.
  constexpr int64_t kLargestTrustedSize = int64_t{256} << 20;
  std::string content;
  // A claimed size of 1 TiB reserves 268435456 bytes; a negative size or a failed status reserves
  // none. The string still grows to what the stream really holds.
  content.reserve(
      std::clamp<int64_t>(GetFileStatus(path).GetOr(FileStatus()).size, 0, kLargestTrustedSize));
  // Read appends, so without Clear each round would add the earlier blocks to `content` again.
  for (Buffer block;; block.Clear()) {
    const ErrorOr<int64_t> read = source.Read(block, kSegmentSize);
    for (const ByteSource& run : block.GetByteSources(block.Size())) content += run.view();
    // The end of the data is an error code too, so it has to be told apart before the general
    // check. An empty file gives an empty string.
    if (IsEndOfFile(read)) return content;
    RETURN_IF_ERROR(read);
  }
}

ErrorOr<void> FileSystem::SetFileAccessTime(const Path& path, int64_t time) const {
  // kFileTimeKeep leaves the other time as it is, so it need not be read first.
  return SetFileTimes(path, time, kFileTimeKeep);
}

ErrorOr<void> FileSystem::SetFileModificationTime(const Path& path, int64_t time) const {
  return SetFileTimes(path, kFileTimeKeep, time);
}

ErrorOr<size_t> FileSystem::WalkDirectory(const Path& root, const VisitCallback& visitor) const {
  // These defaults follow symbolic links, whereas those of CopyOptions do not.
  return WalkDirectory(root, VisitOptions(), visitor);
}

const PathPrinciple* FileSystem::GetPathPrinciple() const { return impl().GetPathPrinciple(); }

Path FileSystem::GetCurrentPath() const { return impl().GetCurrentPath(); }

Path FileSystem::GetRootPath() const { return impl().GetRootPath(); }

Path FileSystem::GetTemporaryPath() const { return impl().GetTemporaryPath(); }

ErrorOr<size_t> FileSystem::Move(const Path& from, const Path& to,
                                 const MoveOptions& options) const {
  return impl().Move(from, to, options);
}

ErrorOr<size_t> FileSystem::Remove(const Path& path, const RemoveOptions& options) const {
  return impl().Remove(path, options);
}

ErrorOr<Source> FileSystem::OpenRead(const Path& path, const ReadOptions& options) const {
  return impl().OpenRead(path, options);
}

ErrorOr<Sink> FileSystem::OpenWrite(const Path& path, const WriteOptions& options) const {
  // Default options create a missing file but do not truncate an existing one: 3 bytes written
  // over a file of 10 leave its last 7 in place.
  return impl().OpenWrite(path, options);
}

ErrorOr<RandomAccessSource> FileSystem::OpenReadRandomly(const Path& path,
                                                         const ReadOptions& options) const {
  return impl().OpenReadRandomly(path, options);
}

ErrorOr<RandomAccessSink> FileSystem::OpenWriteRandomly(const Path& path,
                                                        const WriteOptions& options) const {
  return impl().OpenWriteRandomly(path, options);
}

ErrorOr<FileStatus> FileSystem::GetFileStatus(const Path& path, LinkOption link) const {
  return impl().GetFileStatus(path, link);
}

ErrorOr<bool> FileSystem::FileExists(const Path& path, LinkOption link) const {
  return impl().FileExists(path, link);
}

ErrorOr<bool> FileSystem::IsSameFile(const Path& a, const Path& b) const {
  return impl().IsSameFile(a, b);
}

ErrorOr<void> FileSystem::SetFileTimes(const Path& path, int64_t access, int64_t modification,
                                       LinkOption link) const {
  // Both times are plain int64_t, so swapping them would compile unnoticed: access comes first.
  return impl().SetFileTimes(path, access, modification, link);
}

ErrorOr<size_t> FileSystem::NewDirectory(const Path& path,
                                         const NewDirectoryOptions& options) const {
  return impl().NewDirectory(path, options);
}

ErrorOr<size_t> FileSystem::WalkDirectory(const Path& root, const VisitOptions& options,
                                          const VisitCallback& visitor) const {
  return impl().WalkDirectory(root, options, visitor);
}

ErrorOr<size_t> FileSystem::NewHardLink(const Path& link, const Path& target,
                                        LinkOption option) const {
  // The new link comes first and what it refers to second, the reverse of the from and to order in
  // Copy and Move.
  return impl().NewHardLink(link, target, option);
}

ErrorOr<size_t> FileSystem::NewSymbolicLink(const Path& link, const Path& target,
                                            LinkOption option) const {
  return impl().NewSymbolicLink(link, target, option);
}

ErrorOr<Path> FileSystem::ReadSymbolicLink(const Path& path) const {
  return impl().ReadSymbolicLink(path);
}

}  // namespace brevane::docs::nio
