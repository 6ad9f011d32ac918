#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "bedrock/error/error_or.h"
#include "bedrock/nio/device/buffered_sink.h"
#include "bedrock/nio/device/buffered_source.h"
#include "bedrock/nio/device/device.h"
#include "bedrock/nio/filesystem/file_operation.h"
#include "bedrock/nio/path/path.h"

namespace brevane::docs::nio {

class FileSystemImpl;

// A shared handle to a file system: the local one (local/local_file_system.h) or a ZIP archive.
// Counts in results are numbers of files and directories. What a file system cannot do fails with
// NotSupportedError.
class FileSystem {
 public:
  // Without an implementation, every operation fails.
  FileSystem();
  explicit FileSystem(std::shared_ptr<FileSystemImpl> impl);

  template <typename Impl, typename... Args>
  static FileSystem Make(Args&&... args) {
    return FileSystem(std::make_shared<Impl>(std::forward<Args>(args)...));
  }

  const PathPrinciple* GetPathPrinciple() const;
  Path GetCurrentPath() const;
  Path GetRootPath() const;
  Path GetTemporaryPath() const;

  // Stops at the first item that fails and returns its error; what was copied by then stays.
  // Refuses to copy a file onto itself or a tree into itself.
  ErrorOr<size_t> Copy(const Path& from, const Path& to, const CopyOptions& options = {},
                       const CopyCallback& callback = {}) const;
  ErrorOr<size_t> Copy(const Path& from, const Path& to, const CopyCallback& callback) const;

  // Renames; never copies.
  ErrorOr<size_t> Move(const Path& from, const Path& to, const MoveOptions& options = {}) const;

  // Never follows a link. A missing path counts 0; a failure also holds the count removed.
  ErrorOr<size_t> Remove(const Path& path, const RemoveOptions& options = {}) const;

  // Mind that opening for writing does not truncate unless the options say so.
  ErrorOr<Source> OpenRead(const Path& path, const ReadOptions& options = {}) const;
  ErrorOr<Sink> OpenWrite(const Path& path, const WriteOptions& options = {}) const;
  ErrorOr<RandomAccessSource> OpenReadRandomly(const Path& path,
                                               const ReadOptions& options = {}) const;
  ErrorOr<RandomAccessSink> OpenWriteRandomly(const Path& path,
                                              const WriteOptions& options = {}) const;
  ErrorOr<BufferedSource> OpenBufferedRead(const Path& path, const ReadOptions& options = {}) const;
  ErrorOr<BufferedSink> OpenBufferedWrite(const Path& path, const WriteOptions& options = {}) const;

  // The whole content of a file.
  ErrorOr<std::string> ReadFile(const Path& path) const;

  // A missing file is no failure: its type is kNotFound.
  ErrorOr<FileStatus> GetFileStatus(const Path& path,
                                    LinkOption link = LinkOption::kFollowLinks) const;
  ErrorOr<bool> FileExists(const Path& path, LinkOption link = LinkOption::kFollowLinks) const;
  ErrorOr<bool> IsSameFile(const Path& a, const Path& b) const;

  ErrorOr<void> SetFileTimes(const Path& path, int64_t access, int64_t modification,
                             LinkOption link = LinkOption::kFollowLinks) const;
  ErrorOr<void> SetFileAccessTime(const Path& path, int64_t time) const;
  ErrorOr<void> SetFileModificationTime(const Path& path, int64_t time) const;

  ErrorOr<size_t> NewDirectory(const Path& path, const NewDirectoryOptions& options = {}) const;

  // Visits what lies below `root`, depth first and unsorted, and counts it. A subdirectory that
  // cannot be listed, or that is its own ancestor through a link, is reported without its entries.
  ErrorOr<size_t> WalkDirectory(const Path& root, const VisitCallback& visitor) const;
  ErrorOr<size_t> WalkDirectory(const Path& root, const VisitOptions& options,
                                const VisitCallback& visitor) const;

  // Makes `link` refer to `target`.
  ErrorOr<size_t> NewHardLink(const Path& link, const Path& target,
                              LinkOption option = LinkOption::kFollowLinks) const;
  ErrorOr<size_t> NewSymbolicLink(const Path& link, const Path& target,
                                  LinkOption option = LinkOption::kFollowLinks) const;
  ErrorOr<Path> ReadSymbolicLink(const Path& path) const;

  // The implementation as `Impl`, for what only that kind of file system can tell; null when it
  // is of another kind.
  template <typename Impl>
  const Impl* As() const {
    return dynamic_cast<const Impl*>(impl_.get());
  }

 private:
  FileSystemImpl& impl() const;

  std::shared_ptr<FileSystemImpl> impl_;
};

// The file system whose every operation fails.
FileSystem GetBadFileSystem();

}  // namespace brevane::docs::nio
