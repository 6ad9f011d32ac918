/*
 * Builds the lock on flock, applied to a descriptor of the folder. The constructor tries for the
 * exclusive lock without waiting and otherwise falls back on Share, which polls for a shared one.
 * Closing the descriptor gives the lock up.
 */
#include "collab/core/common/resource/cache/folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

namespace brevane::docs::core::resource {
namespace {

// A cache holds the folder exclusively only while it starts. Another program may do so for ever.
constexpr auto kLongestWait = std::chrono::seconds(5);
constexpr auto kRetryInterval = std::chrono::milliseconds(1);

}  // namespace

FolderLock::FolderLock(const nio::Path& folder)
    : descriptor_(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)),
      exclusive_(descriptor_ >= 0 && flock(descriptor_, LOCK_EX | LOCK_NB) == 0) {
  // Also reached when the folder could not be opened; Share then returns at once.
  if (!exclusive_) Share();
}

FolderLock::~FolderLock() {
  if (descriptor_ >= 0) close(descriptor_);
}

void FolderLock::Share() {
  exclusive_ = false;
  const auto deadline = std::chrono::steady_clock::now() + kLongestWait;
  // Only a lock held by somebody else is worth waiting for, so other errors end the loop. After
  // five seconds the cache goes on without a lock.
  while (descriptor_ >= 0 && flock(descriptor_, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK &&
         std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(kRetryInterval);
  }
}

}  // namespace brevane::docs::core::resource
