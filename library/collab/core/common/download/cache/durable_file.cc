/*
 * Wraps POSIX calls so that written data can be forced to stable storage, with failures returned
 * as the system's error. WriteAt and Truncate only change the file; a caller that needs the change
 * to survive a crash calls Sync after them, and SyncFolder for a new or renamed name.
 * FileWriteback follows a file written through another descriptor: Advance starts the disk writes
 * early and Sync waits for the rest.
 */
#include "collab/core/common/download/cache/durable_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "bedrock/nio/posix/system_call_error.h"

namespace brevane::docs::core::network::cache {
namespace {

using nio::posix::LastSystemCallError;

ErrorOr<void> SyncDescriptor(int descriptor) {
  int result;
  do {
    result = ::fsync(descriptor);
  } while (result != 0 && errno == EINTR);
  if (result != 0) return LastSystemCallError();
  return {};
}

ErrorOr<void> SyncPath(const nio::Path& path, int flags) {
  const int descriptor = ::open(path.c_str(), flags | O_CLOEXEC);
  if (descriptor < 0) return LastSystemCallError();
  // The result is taken before close, which could overwrite errno.
  ErrorOr<void> synced = SyncDescriptor(descriptor);
  ::close(descriptor);
  return synced;
}

}  // namespace

ErrorOr<DurableFile> DurableFile::Open(const nio::Path& path, bool truncate) {
  const int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (truncate ? O_TRUNC : 0);
  const int descriptor = ::open(path.c_str(), flags, 0644);
  if (descriptor < 0) return LastSystemCallError();
  return DurableFile(descriptor);
}

// -1 marks the source as empty, so its destructor does not close the descriptor a second time.
DurableFile::DurableFile(DurableFile&& other) noexcept
    : descriptor_(std::exchange(other.descriptor_, -1)) {}

DurableFile& DurableFile::operator=(DurableFile&& other) noexcept {
  // The old descriptor goes to `other`, whose destructor closes it.
  std::swap(descriptor_, other.descriptor_);
  return *this;
}

DurableFile::~DurableFile() {
  if (descriptor_ >= 0) ::close(descriptor_);
}

ErrorOr<void> DurableFile::WriteAt(int64_t offset, std::string_view bytes) const {
  while (!bytes.empty()) {
    const ssize_t written = ::pwrite(descriptor_, bytes.data(), bytes.size(), offset);
    if (written < 0) {
      if (errno == EINTR) continue;
      return LastSystemCallError();
    }
    // A short write continues where it stopped: 4 of 10 bytes at offset 100 leave 6 to write at
    // 104.
    bytes.remove_prefix(written);
    offset += written;
  }
  return {};
}

ErrorOr<int64_t> DurableFile::Size() const {
  struct stat status{};
  if (::fstat(descriptor_, &status) != 0) return LastSystemCallError();
  return static_cast<int64_t>(status.st_size);
}

ErrorOr<void> DurableFile::Truncate(int64_t size) const {
  if (::ftruncate(descriptor_, size) != 0) return LastSystemCallError();
  return {};
}

ErrorOr<void> DurableFile::Sync() const { return SyncDescriptor(descriptor_); }

FileWriteback::FileWriteback(const nio::Path& path)
    : path_(path), descriptor_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {}

FileWriteback::~FileWriteback() {
  if (descriptor_ >= 0) ::close(descriptor_);
}

void FileWriteback::Advance(int64_t size) {
  // Large enough that the disk writes long runs, small enough that little is left for Sync.
  constexpr int64_t kStep = 8 << 20;
  // A first call at 9 MiB starts writeback of all 9; the next start then needs a size of at least
  // 17 MiB.
  if (descriptor_ < 0 || size - started_ < kStep) return;
#ifdef __linux__
  ::sync_file_range(descriptor_, started_, size - started_, SYNC_FILE_RANGE_WRITE);
#endif
  started_ = size;
}

ErrorOr<void> FileWriteback::Sync() const {
  // Opening by path again gives a file that could not be opened at construction another chance.
  return descriptor_ >= 0 ? SyncDescriptor(descriptor_) : SyncFile(path_);
}

ErrorOr<void> SyncFile(const nio::Path& path) { return SyncPath(path, O_RDONLY); }

ErrorOr<void> SyncFolder(const nio::Path& folder) {
  return SyncPath(folder, O_RDONLY | O_DIRECTORY);
}

}  // namespace brevane::docs::core::network::cache
