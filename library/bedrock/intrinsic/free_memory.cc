/*
 * Keeps one process-wide hook in an atomic pointer, loaded once per release so that check and call
 * agree.
 */
#include "bedrock/intrinsic/free_memory.h"

#include <atomic>

namespace brevane::docs {
namespace {

std::atomic<void (*)()> release_free_memory{nullptr};

}  // namespace

void SetFreeMemoryRelease(void (*release)()) { release_free_memory.store(release); }

void ReleaseFreeMemory() {
  if (void (*release)() = release_free_memory.load()) release();
}

}  // namespace brevane::docs
