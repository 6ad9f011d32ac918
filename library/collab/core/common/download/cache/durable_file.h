// Writes that the cache's recovery relies on: each one is on stable storage when it returns, so
// that what a returned call recorded survives a crash of the process or of the machine.
#pragma once

#include <cstdint>
#include <string_view>

#include "bedrock/error/error_or.h"
#include "bedrock/nio/path/path.h"

namespace brevane::docs::core::network::cache {

// One open file. Errors carry the system's error number as their code.
class DurableFile {
 public:
  // Made when missing; emptied when `truncate`.
  static ErrorOr<DurableFile> Open(const nio::Path& path, bool truncate);

  DurableFile(DurableFile&& other) noexcept;
  DurableFile& operator=(DurableFile&& other) noexcept;
  ~DurableFile();

  // All of `bytes` at `offset`, or an error; a short write is retried, never reported as done.
  ErrorOr<void> WriteAt(int64_t offset, std::string_view bytes) const;
  ErrorOr<int64_t> Size() const;
  ErrorOr<void> Truncate(int64_t size) const;
  // Waits until the data written so far is on stable storage.
  ErrorOr<void> Sync() const;

 private:
  explicit DurableFile(int descriptor) : descriptor_(descriptor) {}

  int descriptor_ = -1;
};

// Puts a file that is being written on stable storage as it grows, so that the Sync at its end has
// little left to wait for. Where the system cannot start writeback early, only Sync acts.
class FileWriteback {
 public:
  // A file that cannot be opened makes every call but Sync do nothing.
  explicit FileWriteback(const nio::Path& path);
  FileWriteback(const FileWriteback&) = delete;
  FileWriteback& operator=(const FileWriteback&) = delete;
  ~FileWriteback();

  // The file now holds `size` bytes: starts writing back what has not been started yet, once
  // enough has gathered.
  void Advance(int64_t size);
  // Waits until the whole file is on stable storage.
  ErrorOr<void> Sync() const;

 private:
  const nio::Path path_;
  int descriptor_ = -1;
  int64_t started_ = 0;  // writeback has been started before this offset
};

// Waits until what was written to the file at `path` through any descriptor is on stable storage.
ErrorOr<void> SyncFile(const nio::Path& path);

// The same for the names in a folder: renames, new and removed files.
ErrorOr<void> SyncFolder(const nio::Path& folder);

}  // namespace brevane::docs::core::network::cache
