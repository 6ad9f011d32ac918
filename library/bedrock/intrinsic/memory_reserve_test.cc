#include "bedrock/intrinsic/memory_reserve.h"

#include <gtest/gtest.h>

#include <new>

namespace brevane::docs {
namespace {

// The reserve is the process's, held once: one test follows it from its start to its end.
TEST(MemoryReserveTest, GivesItsSlicesBackOnceEachAndKeepsTwoFromTheAllocator) {
  ASSERT_TRUE(HoldMemoryReserve(1 << 16, 4));
  EXPECT_FALSE(MemoryReserveTaken());
  EXPECT_TRUE(TakeMemoryReserve());
  EXPECT_TRUE(TakeMemoryReserve());
  EXPECT_FALSE(TakeMemoryReserve());
  EXPECT_TRUE(MemoryReserveTaken());

  int calls = 0;
  const int made = WithMemoryReserve([&] {
    if (++calls == 1) throw std::bad_alloc();
    return 7;
  });
  EXPECT_EQ(made, 7);
  EXPECT_EQ(calls, 2);

  calls = 0;
  EXPECT_THROW(WithMemoryReserve([&]() -> int {
                 ++calls;
                 throw std::bad_alloc();
               }),
               std::bad_alloc);
  // The last slice, then none.
  EXPECT_EQ(calls, 2);
  EXPECT_FALSE(ReleaseMemoryReserve());
}

}  // namespace
}  // namespace brevane::docs
