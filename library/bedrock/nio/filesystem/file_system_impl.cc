/*
 * Supplies the two stock behaviours that a file system can inherit: refusing an operation, and
 * handing it to another file system. The FileSystemImpl half ignores its arguments and answers
 * with NotSupportedError, so an implementation overrides just what it can do. The
 * ForwardFileSystem half asks GetUnderlyingFileSystem for a handle on each call, repeats the call
 * on it and returns its result or error unchanged. Neither half keeps state, and Copy and Move
 * have no forwarding version here.
 */
#include "bedrock/nio/filesystem/file_system_impl.h"

namespace brevane::docs::nio {

// The empty path still carries the implementation's own principle, fetched by a virtual call. That
// call is pure in the base, so these three must not run from the base's constructor.
Path FileSystemImpl::GetCurrentPath() { return Path(GetPathPrinciple(), ""); }
Path FileSystemImpl::GetRootPath() { return Path(GetPathPrinciple(), ""); }
Path FileSystemImpl::GetTemporaryPath() { return Path(GetPathPrinciple(), ""); }

// An error rather than a count of 0, so that a caller can tell an unsupported operation from one
// that found nothing to do.
ErrorOr<size_t> FileSystemImpl::Copy(const Path&, const Path&, const CopyOptions&,
                                     const CopyCallback&) {
  return NotSupportedError();
}

ErrorOr<size_t> FileSystemImpl::Move(const Path&, const Path&, const MoveOptions&) {
  return NotSupportedError();
}

ErrorOr<size_t> FileSystemImpl::Remove(const Path&, const RemoveOptions&) {
  return NotSupportedError();
}

ErrorOr<Source> FileSystemImpl::OpenRead(const Path&, const ReadOptions&) {
  return NotSupportedError();
}

ErrorOr<Sink> FileSystemImpl::OpenWrite(const Path&, const WriteOptions&) {
  return NotSupportedError();
}

ErrorOr<RandomAccessSource> FileSystemImpl::OpenReadRandomly(const Path&, const ReadOptions&) {
  return NotSupportedError();
}

ErrorOr<RandomAccessSink> FileSystemImpl::OpenWriteRandomly(const Path&, const WriteOptions&) {
  return NotSupportedError();
}

ErrorOr<FileStatus> FileSystemImpl::GetFileStatus(const Path&, LinkOption) {
  return NotSupportedError();
}

// Does not fall back on GetFileStatus: an implementation that overrides the status alone still
// fails here.
ErrorOr<bool> FileSystemImpl::FileExists(const Path&, LinkOption) { return NotSupportedError(); }

ErrorOr<bool> FileSystemImpl::IsSameFile(const Path&, const Path&) { return NotSupportedError(); }

// Both times come in one call. FileSystem's setters for a single time have no virtual of their
// own.
ErrorOr<void> FileSystemImpl::SetFileTimes(const Path&, int64_t, int64_t, LinkOption) {
  return NotSupportedError();
}

ErrorOr<size_t> FileSystemImpl::NewDirectory(const Path&, const NewDirectoryOptions&) {
  return NotSupportedError();
}

ErrorOr<size_t> FileSystemImpl::WalkDirectory(const Path&, const VisitOptions&,
                                              const VisitCallback&) {
  return NotSupportedError();
}

ErrorOr<size_t> FileSystemImpl::NewHardLink(const Path&, const Path&, LinkOption) {
  return NotSupportedError();
}

ErrorOr<size_t> FileSystemImpl::NewSymbolicLink(const Path&, const Path&, LinkOption) {
  return NotSupportedError();
}

ErrorOr<Path> FileSystemImpl::ReadSymbolicLink(const Path&) { return NotSupportedError(); }

// The handle is a temporary that is gone once the pointer is returned, so the principle must not
// depend on that one handle to stay alive.
const PathPrinciple* ForwardFileSystem::GetPathPrinciple() {
  return GetUnderlyingFileSystem().GetPathPrinciple();
}

Path ForwardFileSystem::GetCurrentPath() { return GetUnderlyingFileSystem().GetCurrentPath(); }

Path ForwardFileSystem::GetRootPath() { return GetUnderlyingFileSystem().GetRootPath(); }

Path ForwardFileSystem::GetTemporaryPath() { return GetUnderlyingFileSystem().GetTemporaryPath(); }

ErrorOr<size_t> ForwardFileSystem::Remove(const Path& path, const RemoveOptions& options) {
  return GetUnderlyingFileSystem().Remove(path, options);
}

// The handle ends with this statement while the source goes on being read, so an open source must
// not rely on it.
ErrorOr<Source> ForwardFileSystem::OpenRead(const Path& path, const ReadOptions& options) {
  return GetUnderlyingFileSystem().OpenRead(path, options);
}

ErrorOr<Sink> ForwardFileSystem::OpenWrite(const Path& path, const WriteOptions& options) {
  return GetUnderlyingFileSystem().OpenWrite(path, options);
}

ErrorOr<RandomAccessSource> ForwardFileSystem::OpenReadRandomly(const Path& path,
                                                                const ReadOptions& options) {
  return GetUnderlyingFileSystem().OpenReadRandomly(path, options);
}

ErrorOr<RandomAccessSink> ForwardFileSystem::OpenWriteRandomly(const Path& path,
                                                               const WriteOptions& options) {
  return GetUnderlyingFileSystem().OpenWriteRandomly(path, options);
}

ErrorOr<FileStatus> ForwardFileSystem::GetFileStatus(const Path& path, LinkOption link) {
  return GetUnderlyingFileSystem().GetFileStatus(path, link);
}

ErrorOr<bool> ForwardFileSystem::FileExists(const Path& path, LinkOption link) {
  return GetUnderlyingFileSystem().FileExists(path, link);
}

ErrorOr<bool> ForwardFileSystem::IsSameFile(const Path& a, const Path& b) {
  return GetUnderlyingFileSystem().IsSameFile(a, b);
}

// Both times are plain int64_t, so swapping them would compile: access goes first, modification
// second.
ErrorOr<void> ForwardFileSystem::SetFileTimes(const Path& path, int64_t access,
                                              int64_t modification, LinkOption link) {
  return GetUnderlyingFileSystem().SetFileTimes(path, access, modification, link);
}

ErrorOr<size_t> ForwardFileSystem::NewDirectory(const Path& path,
                                                const NewDirectoryOptions& options) {
  return GetUnderlyingFileSystem().NewDirectory(path, options);
}

ErrorOr<size_t> ForwardFileSystem::WalkDirectory(const Path& root, const VisitOptions& options,
                                                 const VisitCallback& visitor) {
  return GetUnderlyingFileSystem().WalkDirectory(root, options, visitor);
}

ErrorOr<size_t> ForwardFileSystem::NewHardLink(const Path& link, const Path& target,
                                               LinkOption option) {
  return GetUnderlyingFileSystem().NewHardLink(link, target, option);
}

// The new link goes first and its target second, the reverse of symlink(2). Both are paths, so the
// compiler would not notice an exchange.
ErrorOr<size_t> ForwardFileSystem::NewSymbolicLink(const Path& link, const Path& target,
                                                   LinkOption option) {
  return GetUnderlyingFileSystem().NewSymbolicLink(link, target, option);
}

ErrorOr<Path> ForwardFileSystem::ReadSymbolicLink(const Path& path) {
  return GetUnderlyingFileSystem().ReadSymbolicLink(path);
}

}  // namespace brevane::docs::nio
