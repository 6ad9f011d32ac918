// The global operator new of a test program, replaced so that the test sees each allocation: it
// may count them, or fail one, as memory that runs out does. Where an allocation fails, the new
// handler is called as the library's own operator new calls it: it may make room, end the
// process or throw.
#pragma once

#include <atomic>
#include <cstddef>

namespace brevane::docs::testing {

// Called for each allocation, with its size, before the memory is taken; where it returns false,
// the allocation fails. Until one is set, every allocation goes ahead. A program that uses it has
// the replaced operator new.
extern std::atomic<bool (*)(std::size_t size)> allocation_goes_ahead;

}  // namespace brevane::docs::testing
