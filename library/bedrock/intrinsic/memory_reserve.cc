#include "bedrock/intrinsic/memory_reserve.h"

#include <sys/mman.h>

#include <atomic>
#include <cstdint>

namespace brevane::docs {
namespace {

constexpr int kMostSlices = 8;
// Where each slice lies, 0 for one given back. A slice given back and held again lies where the
// system puts it then: at its first address, where that is still free.
std::atomic<uintptr_t> slice_at[kMostSlices];
uintptr_t first_at[kMostSlices] = {};
// How many slices are held: never more than the addresses in slice_at.
std::atomic<int> slices_left{0};
int slices_held = 0;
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
  // Slices go from the end, so that those left mostly stay one mapping.
  for (int slot = slices_held - 1; slot >= 0; --slot) {
    if (const uintptr_t start = slice_at[slot].exchange(0)) {
      munmap(reinterpret_cast<void*>(start), slice_size);
      return true;
    }
  }
  return true;  // not reached: each slice counted has its address
}

// Holds again a slice that was given back for nothing. Where the system refuses even that, the
// reserve stays a slice short.
void HoldSliceAgain() {
  for (int slot = 0; slot < slices_held; ++slot) {
    if (slice_at[slot].load() != 0) continue;
    void* const held =
        mmap(reinterpret_cast<void*>(first_at[slot]), slice_size, PROT_READ | PROT_WRITE,
             MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (held == MAP_FAILED) return;
    uintptr_t empty = 0;
    if (slice_at[slot].compare_exchange_strong(empty, reinterpret_cast<uintptr_t>(held))) {
      slices_left.fetch_add(1);
      return;
    }
    munmap(held, slice_size);
  }
}

}  // namespace

bool HoldMemoryReserve(size_t slice, int slices) {
  if (slices < 0 || slices > kMostSlices) return false;
  void* held = mmap(nullptr, slice * static_cast<size_t>(slices), PROT_READ | PROT_WRITE,
                    MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (held == MAP_FAILED) return false;
  slice_size = slice;
  slices_held = slices;
  for (int slot = 0; slot < slices; ++slot) {
    first_at[slot] = reinterpret_cast<uintptr_t>(held) + slice * static_cast<size_t>(slot);
    slice_at[slot].store(first_at[slot]);
  }
  slices_left.store(slices);
  taken.store(false);
  return true;
}

bool ReleaseMemoryReserve() { return ReleaseSliceAbove(0); }

bool LendMemoryReserve() { return ReleaseSliceAbove(kKeptForTheAnswer); }

void EndMemoryReserveLoan(bool used) {
  if (used) {
    taken.store(true);
  } else {
    HoldSliceAgain();
  }
}

bool MemoryReserveTaken() { return taken.load(); }

}  // namespace brevane::docs
