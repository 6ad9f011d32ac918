// Running short of memory on purpose, as under a limit on the process's memory (ulimit -v).
#pragma once

#include <cstddef>

namespace brevane::docs::testing {

// Limits the address space of the process to what it holds now and `room` bytes more; returns
// whether it could. For a child process of a test that ends with it.
bool LimitAddressSpaceToRoomFor(size_t room);

// Whether a sanitizer's allocator serves `operator new`: where memory runs out it ends the process
// with its report and calls no new handler.
inline constexpr bool kSanitizerAllocates =
#if defined(__has_feature)
    __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) ||
    __has_feature(memory_sanitizer);
#else
    false;
#endif

// Asks `operator new` for `size` bytes, which the limit leaves no room for, and frees them. Where a
// sanitizer's allocator serves it, the failure is made as the standard `operator new` makes it (the
// new handler called, std::bad_alloc thrown where none is set), so that what a failed allocation
// does is tried in those builds too.
void AllocateBeyondRoom(size_t size);

}  // namespace brevane::docs::testing
