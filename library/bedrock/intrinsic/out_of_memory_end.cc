#include "bedrock/intrinsic/out_of_memory_end.h"

#include <atomic>
#include <new>

namespace brevane::docs {
namespace {

std::atomic<void (*)()> job_end{nullptr};
thread_local int ending_scopes = 0;

// The allocator's handler of memory that it cannot get: an allocation that may not be unwound
// ends the job; every other one throws, as it would with no handler.
void OnAllocationFailure() {
  if (ending_scopes > 0) {
    if (void (*const end)() = job_end.load()) end();
  }
  throw std::bad_alloc();
}

}  // namespace

void SetOutOfMemoryEnd(void (*end)()) {
  job_end.store(end);
  std::set_new_handler(end != nullptr ? OnAllocationFailure : nullptr);
}

OutOfMemoryEndsJob::OutOfMemoryEndsJob() { ++ending_scopes; }

OutOfMemoryEndsJob::~OutOfMemoryEndsJob() { --ending_scopes; }

}  // namespace brevane::docs
