// Running short of memory on purpose, as under a limit on the process's memory (ulimit -v).
#pragma once

#include <cstddef>

namespace brevane::docs::testing {

// Limits the address space of the process to what it holds now and `room` bytes more; returns
// whether it could. For a child process of a test that ends with it.
bool LimitAddressSpaceToRoomFor(size_t room);

}  // namespace brevane::docs::testing
