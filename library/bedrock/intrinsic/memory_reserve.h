// Room kept for the end of a job that memory runs out for. Under a limit on the process's memory
// (ulimit -v) the allocation that fails can come anywhere, and what follows needs memory too: the
// allocator's own records, the removal of what the job made, the failure's answer and the line
// that carries it. Address space held from the start is given back for them, a slice at a time,
// once memory has run out.
#pragma once

#include <cstddef>
#include <new>

namespace brevane::docs {

// Holds `slices` slices of `slice` bytes of address space each, mapped writable and never
// touched, so that they cost no memory, only room under a limit: a limit on address space
// (ulimit -v) counts every mapping, one on data (ulimit -d) only the writable ones. Returns false
// where even that cannot be had. Called once, first thing.
bool HoldMemoryReserve(size_t slice, int slices);

// Gives one slice of the reserve back; returns whether there was one to give. Safe in a signal
// handler and under the allocator's own locks: it allocates nothing.
bool ReleaseMemoryReserve();

// Lends one slice of the reserve to the allocator once the system refuses it memory; the last two
// stay for the failure's answer and its line. Returns whether there was one to lend.
bool LendMemoryReserve();

// Ends the loan of a slice: where it was `used`, the allocation that failed without it succeeded,
// and MemoryReserveTaken() says so from then on; else the slice is held again, so that a request
// that the system refuses whatever is given back (an absurd size) costs the reserve nothing.
void EndMemoryReserveLoan(bool used);

// Returns what `allocate`, the system's allocation, returns with a slice of the reserve lent to
// it, for a request that the system refused: null where there is no slice to lend or the request
// fails even so. Safe under the allocator's own locks where `allocate` is.
template <typename Allocate>
void* AllocateWithMemoryReserve(Allocate allocate) {
  if (!LendMemoryReserve()) return nullptr;
  void* const memory = allocate();
  EndMemoryReserveLoan(memory != nullptr);
  return memory;
}

// Whether memory ran out for the allocator since the start, so that it got its memory only with a
// slice of the reserve: the job then did not fit its limit, whatever it went on to do.
bool MemoryReserveTaken();

// Returns what `make` returns, giving back a slice of the reserve each time that it throws
// std::bad_alloc and calling it again; throws std::bad_alloc once the reserve is spent. `make` must
// leave nothing half done when it throws.
template <typename Make>
auto WithMemoryReserve(Make make) {
  for (;;) {
    try {
      return make();
    } catch (const std::bad_alloc&) {
      if (!ReleaseMemoryReserve()) throw;
    }
  }
}

}  // namespace brevane::docs
