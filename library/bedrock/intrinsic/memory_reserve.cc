#include "bedrock/intrinsic/memory_reserve.h"

#include <sys/mman.h>

#include <atomic>
#include <cstdint>

namespace brevane::docs {
namespace {

std::atomic<uintptr_t> reserve{0};  // the start of the slices left
std::atomic<int> slices_left{0};
size_t slice_size = 0;
std::atomic<bool> taken{false};
// The slices that the allocator leaves for the failure's answer and its line.
constexpr int kKeptForTheAnswer = 2;

// Gives back a slice while more than `keep` are left.
bool ReleaseSliceAbove(int keep) {
  int left = slices_left.load();
  do {
    if (left <= keep) return false;
  } while (!slices_left.compare_exchange_weak(left, left - 1));
  // Slices go from the end, so that those left stay one mapping.
  munmap(reinterpret_cast<void*>(reserve.load() + slice_size * static_cast<size_t>(left - 1)),
         slice_size);
  return true;
}

}  // namespace

bool HoldMemoryReserve(size_t slice, int slices) {
  void* held = mmap(nullptr, slice * static_cast<size_t>(slices), PROT_NONE,
                    MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (held == MAP_FAILED) return false;
  slice_size = slice;
  reserve.store(reinterpret_cast<uintptr_t>(held));
  slices_left.store(slices);
  return true;
}

bool ReleaseMemoryReserve() { return ReleaseSliceAbove(0); }

bool TakeMemoryReserve() {
  if (!ReleaseSliceAbove(kKeptForTheAnswer)) return false;
  taken.store(true);
  return true;
}

bool MemoryReserveTaken() { return taken.load(); }

}  // namespace brevane::docs
