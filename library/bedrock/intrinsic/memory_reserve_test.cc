#include "bedrock/intrinsic/memory_reserve.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <new>

#include "bedrock/intrinsic/testing/address_space.h"

namespace brevane::docs {
namespace {

constexpr size_t kMiB = 1 << 20;

// The reserve is the process's, held once: one test follows it from its start to its end.
TEST(MemoryReserveTest, LendsSlicesOnlyToRequestsThatTheyLetThroughAndKeepsTwo) {
  ASSERT_TRUE(HoldMemoryReserve(1 << 16, 4));
  EXPECT_FALSE(MemoryReserveTaken());
  // Refused even with a slice lent: the slice is held again and nothing is marked.
  EXPECT_EQ(AllocateWithMemoryReserve([]() -> void* { return nullptr; }), nullptr);
  EXPECT_FALSE(MemoryReserveTaken());

  int block = 0;
  const auto granted = [&]() -> void* { return &block; };
  EXPECT_EQ(AllocateWithMemoryReserve(granted), &block);
  EXPECT_TRUE(MemoryReserveTaken());
  // The refused request cost nothing: two slices go to the allocator, two stay.
  EXPECT_EQ(AllocateWithMemoryReserve(granted), &block);
  EXPECT_EQ(AllocateWithMemoryReserve(granted), nullptr);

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

void* MapOrNull(size_t size) {
  void* mapped = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  return mapped == MAP_FAILED ? nullptr : mapped;
}

// Under a limit on the address space, as a job runs: the exit status names the step that failed.
int UnderALimit() {
  if (!HoldMemoryReserve(kMiB, 4)) return 1;
  if (!testing::LimitAddressSpaceToRoomFor(kMiB / 2)) return 2;
  constexpr size_t kFitsWithASlice = kMiB * 3 / 4;
  if (MapOrNull(kFitsWithASlice) != nullptr) return 3;  // the limit is too loose to show anything
  // Bigger than all the slices together: refused, and the reserve is whole again.
  if (AllocateWithMemoryReserve([] { return MapOrNull(8 * kMiB); }) != nullptr) return 4;
  if (MemoryReserveTaken()) return 5;
  if (MapOrNull(kFitsWithASlice) != nullptr) return 6;
  // Let through by a slice: the job is marked.
  if (AllocateWithMemoryReserve([] { return MapOrNull(kFitsWithASlice); }) == nullptr) return 7;
  if (!MemoryReserveTaken()) return 8;
  return 0;
}

TEST(MemoryReserveTest, HoldsASliceAgainWhereTheSystemRefusesTheRequestEvenSo) {
  EXPECT_EXIT(_exit(UnderALimit()), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace brevane::docs
