/*
 * Sets out the calls behind a FileSystem handle as virtual functions, with one base that refuses
 * by default and a second that forwards. The handle holds its implementation by shared_ptr, so
 * several handles may reach one object. Arguments have no defaults here, since those belong to
 * FileSystem, and a caller at this level passes each one. A new kind of file system derives from
 * FileSystemImpl, while a layer over an existing one derives from ForwardFileSystem and overrides
 * what it does differently.
 */
#pragma once

#include <cstddef>
#include <cstdint>

#include "bedrock/error/error_or.h"
#include "bedrock/nio/filesystem/file_system.h"

namespace brevane::docs::nio {

// What a file system implements; FileSystem states the contracts. An operation that is not
// overridden fails with NotSupportedError, and the three special directories are the empty path.
class FileSystemImpl {
 public:
  // FileSystem::Make keeps the concrete type's deleter in its shared_ptr; the virtual destructor
  // also covers an owner that knows just the base.
  virtual ~FileSystemImpl() = default;

  // Pure, since the empty default paths are built on it: even an implementation that supports
  // nothing else has to supply it.
  virtual const PathPrinciple* GetPathPrinciple() = 0;
  virtual Path GetCurrentPath();
  virtual Path GetRootPath();
  virtual Path GetTemporaryPath();

  // `callback` is never empty.
  virtual ErrorOr<size_t> Copy(const Path& from, const Path& to, const CopyOptions& options,
                               const CopyCallback& callback);
  // Not const, although FileSystem::Move is: the handle's constness does not extend to the
  // implementation, which may change its own state.
  virtual ErrorOr<size_t> Move(const Path& from, const Path& to, const MoveOptions& options);
  virtual ErrorOr<size_t> Remove(const Path& path, const RemoveOptions& options);
  virtual ErrorOr<Source> OpenRead(const Path& path, const ReadOptions& options);
  virtual ErrorOr<Sink> OpenWrite(const Path& path, const WriteOptions& options);
  virtual ErrorOr<RandomAccessSource> OpenReadRandomly(const Path& path,
                                                       const ReadOptions& options);
  virtual ErrorOr<RandomAccessSink> OpenWriteRandomly(const Path& path,
                                                      const WriteOptions& options);
  virtual ErrorOr<FileStatus> GetFileStatus(const Path& path, LinkOption link);
  virtual ErrorOr<bool> FileExists(const Path& path, LinkOption link);
  virtual ErrorOr<bool> IsSameFile(const Path& a, const Path& b);
  virtual ErrorOr<void> SetFileTimes(const Path& path, int64_t access, int64_t modification,
                                     LinkOption link);
  virtual ErrorOr<size_t> NewDirectory(const Path& path, const NewDirectoryOptions& options);
  virtual ErrorOr<size_t> WalkDirectory(const Path& root, const VisitOptions& options,
                                        const VisitCallback& visitor);
  virtual ErrorOr<size_t> NewHardLink(const Path& link, const Path& target, LinkOption option);
  virtual ErrorOr<size_t> NewSymbolicLink(const Path& link, const Path& target, LinkOption option);
  virtual ErrorOr<Path> ReadSymbolicLink(const Path& path);
};

// Passes everything on to another file system. A derived class supplies Copy and Move, since only
// it knows whether both ends lie in that other one.
class ForwardFileSystem : public FileSystemImpl {
 public:
  // Called afresh for each forwarded operation, so it should be cheap. It must give a handle to
  // another object, since one to this object would recurse without end.
  virtual FileSystem GetUnderlyingFileSystem() = 0;

  // Declared pure again to take back the inherited default. Without this, a derived class that
  // forgot Copy would compile and fail with NotSupportedError at run time.
  ErrorOr<size_t> Copy(const Path& from, const Path& to, const CopyOptions& options,
                       const CopyCallback& callback) override = 0;
  // A derived class may still pass the call on itself, once it knows that both paths belong to the
  // underlying file system.
  ErrorOr<size_t> Move(const Path& from, const Path& to, const MoveOptions& options) override = 0;

  const PathPrinciple* GetPathPrinciple() override;
  Path GetCurrentPath() override;
  Path GetRootPath() override;
  Path GetTemporaryPath() override;
  ErrorOr<size_t> Remove(const Path& path, const RemoveOptions& options) override;
  ErrorOr<Source> OpenRead(const Path& path, const ReadOptions& options) override;
  ErrorOr<Sink> OpenWrite(const Path& path, const WriteOptions& options) override;
  ErrorOr<RandomAccessSource> OpenReadRandomly(const Path& path,
                                               const ReadOptions& options) override;
  ErrorOr<RandomAccessSink> OpenWriteRandomly(const Path& path,
                                              const WriteOptions& options) override;
  ErrorOr<FileStatus> GetFileStatus(const Path& path, LinkOption link) override;
  ErrorOr<bool> FileExists(const Path& path, LinkOption link) override;
  ErrorOr<bool> IsSameFile(const Path& a, const Path& b) override;
  ErrorOr<void> SetFileTimes(const Path& path, int64_t access, int64_t modification,
                             LinkOption link) override;
  ErrorOr<size_t> NewDirectory(const Path& path, const NewDirectoryOptions& options) override;
  ErrorOr<size_t> WalkDirectory(const Path& root, const VisitOptions& options,
                                const VisitCallback& visitor) override;
  ErrorOr<size_t> NewHardLink(const Path& link, const Path& target, LinkOption option) override;
  ErrorOr<size_t> NewSymbolicLink(const Path& link, const Path& target, LinkOption option) override;
  ErrorOr<Path> ReadSymbolicLink(const Path& path) override;
};

}  // namespace brevane::docs::nio
