#include "bedrock/intrinsic/out_of_memory_end.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstddef>
#include <new>

#include "bedrock/intrinsic/testing/address_space.h"

namespace brevane::docs {
namespace {

constexpr int kEnded = 42;
constexpr size_t kTooMuch = size_t{1} << 30;

[[noreturn]] void End() { _exit(kEnded); }

int earlier_calls = 0;
// A handler of the process's own from before, which gives up.
void Earlier() {
  ++earlier_calls;
  throw std::bad_alloc();
}

// Allocates far more than the limit leaves; returns whether the allocation threw.
bool Throws() {
  try {
    testing::AllocateBeyondRoom(kTooMuch);
    return false;
  } catch (const std::bad_alloc&) {
    return true;
  }
}

// Outside every scope, and inside one before an end is set, an allocation that fails does what it
// did before, through the handler that was set before; in one once the end is set, it ends the
// process there, whatever catches around it.
int Allocations() {
  if (!testing::LimitAddressSpaceToRoomFor(size_t{64} << 20)) return 1;
  {
    const OutOfMemoryEndsJob scope;
    if (!Throws()) return 2;
  }
  std::set_new_handler(Earlier);
  SetOutOfMemoryEnd(End);
  if (!Throws() || earlier_calls != 1) return 3;
  SetOutOfMemoryEnd(nullptr);
  if (std::get_new_handler() != Earlier) return 6;
  SetOutOfMemoryEnd(End);
  {
    const OutOfMemoryEndsJob outer;
    {
      const OutOfMemoryEndsJob inner;
    }
    if (EndingJobWhereMemoryRunsOut([] { return Throws(); })) return 5;
  }
  return 4;
}

TEST(OutOfMemoryEndTest, EndsTheJobOnlyInsideAScope) {
  EXPECT_EXIT(_exit(Allocations()), ::testing::ExitedWithCode(kEnded), "");
}

}  // namespace
}  // namespace brevane::docs
