/*
 * Serves the global operator new and delete from malloc and free, asking the test's hook before
 * memory is taken. The throwing form retries through the new handler, while the nothrow forms
 * return null at the first refusal.
 */
#include "bedrock/intrinsic/testing/replaced_new.h"

#include <cstdlib>
#include <new>

namespace {

void* Allocate(std::size_t size) noexcept {
  // The hook runs inside operator new, so one that itself allocates with new would re-enter
  // itself.
  if (bool (*const goes_ahead)(std::size_t) = brevane::docs::testing::allocation_goes_ahead.load();
      goes_ahead != nullptr && !goes_ahead(size)) {
    return nullptr;
  }
  // malloc(0) may return null, which callers would take for a failure.
  return std::malloc(size == 0 ? 1 : size);
}

}  // namespace

void* operator new(std::size_t size) {
  for (;;) {
    // Each round asks the hook again, after a handler that returned.
    if (void* memory = Allocate(size)) return memory;
    const std::new_handler handler = std::get_new_handler();
    if (handler == nullptr) throw std::bad_alloc();
    handler();
  }
}
void* operator new[](std::size_t size) { return ::operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete(void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
void operator delete[](void* memory, const std::nothrow_t&) noexcept { std::free(memory); }

namespace brevane::docs::testing {

// Constant-initialized, so allocations during static initialization already find null here.
std::atomic<bool (*)(std::size_t size)> allocation_goes_ahead{nullptr};

}  // namespace brevane::docs::testing
