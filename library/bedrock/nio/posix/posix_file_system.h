/*
 * Declares the implementation of FileSystemImpl that makes POSIX calls. Requests that copy, move,
 * remove or create return the number of items handled, where 0 is a success that found nothing to
 * do.
 */
#pragma once

#include <cstddef>
#include <cstdint>

#include "bedrock/error/error_or.h"
#include "bedrock/nio/filesystem/file_system_impl.h"

namespace brevane::docs::nio::posix {

// The machine's files through POSIX calls, to which a path's text goes unchanged. It has no state.
class PosixFileSystem final : public FileSystemImpl {
 public:
  // The count includes directories as well as files. A failure returns the error alone, though
  // items copied before it stay in place.
  ErrorOr<size_t> Copy(const Path& from, const Path& to, const CopyOptions& options,
                       const CopyCallback& callback) override;
  ErrorOr<size_t> Move(const Path& from, const Path& to, const MoveOptions& options) override;
  const PathPrinciple* GetPathPrinciple() override;
  Path GetCurrentPath() override;
  Path GetRootPath() override;
  Path GetTemporaryPath() override;
  // A missing path is not an error and gives 0. A failed recursive removal may leave the tree
  // partly deleted.
  ErrorOr<size_t> Remove(const Path& path, const RemoveOptions& options) override;
  ErrorOr<Source> OpenRead(const Path& path, const ReadOptions& options) override;
  ErrorOr<Sink> OpenWrite(const Path& path, const WriteOptions& options) override;
  ErrorOr<RandomAccessSource> OpenReadRandomly(const Path& path,
                                               const ReadOptions& options) override;
  ErrorOr<RandomAccessSink> OpenWriteRandomly(const Path& path,
                                              const WriteOptions& options) override;
  ErrorOr<FileStatus> GetFileStatus(const Path& path, LinkOption link) override;
  ErrorOr<bool> FileExists(const Path& path, LinkOption link) override;
  // Follows links, so a link and its target are the same file.
  ErrorOr<bool> IsSameFile(const Path& a, const Path& b) override;
  ErrorOr<void> SetFileTimes(const Path& path, int64_t access, int64_t modification,
                             LinkOption link) override;
  ErrorOr<size_t> NewDirectory(const Path& path, const NewDirectoryOptions& options) override;
  ErrorOr<size_t> WalkDirectory(const Path& root, const VisitOptions& options,
                                const VisitCallback& visitor) override;
  // Here and in NewSymbolicLink the new name comes first and the target second, the reverse of the
  // system calls.
  ErrorOr<size_t> NewHardLink(const Path& link, const Path& target, LinkOption option) override;
  ErrorOr<size_t> NewSymbolicLink(const Path& link, const Path& target, LinkOption option) override;
  ErrorOr<Path> ReadSymbolicLink(const Path& path) override;
};

}  // namespace brevane::docs::nio::posix
