#include "bedrock/intrinsic/out_of_memory_end.h"

#include <atomic>
#include <new>

namespace brevane::docs {
namespace {

std::atomic<void (*)()> job_end{nullptr};
// The handler that was there before, a host's own: called outside the scopes, as before.
std::atomic<std::new_handler> earlier{nullptr};
thread_local int ending_scopes = 0;

// The allocator's handler of memory that it cannot get: an allocation that may not be unwound
// ends the job; every other one is left to the earlier handler, or throws, as with none.
void OnAllocationFailure() {
  if (ending_scopes > 0) {
    if (void (*const end)() = job_end.load()) {
      // The end allocates too, as it answers, and an allocation that fails there throws, to be
      // caught by it: it must not end the job again.
      ending_scopes = 0;
      end();
    }
  }
  if (const std::new_handler handler = earlier.load()) return handler();
  throw std::bad_alloc();
}

}  // namespace

void SetOutOfMemoryEnd(void (*end)()) {
  job_end.store(end);
  if (end == nullptr) {
    std::set_new_handler(earlier.exchange(nullptr));
    return;
  }
  const std::new_handler replaced = std::set_new_handler(OnAllocationFailure);
  if (replaced != OnAllocationFailure) earlier.store(replaced);
}

OutOfMemoryEndsJob::OutOfMemoryEndsJob() { ++ending_scopes; }

OutOfMemoryEndsJob::~OutOfMemoryEndsJob() { --ending_scopes; }

}  // namespace brevane::docs
