/*
 * Tests a pool that keeps its elements in segments of kSegmentSize. They cover appends that cross
 * a segment boundary, the copying of a shared segment on the first write, and the growth of a
 * first segment that starts below full size. Element addresses are compared where equal values
 * could not tell shared storage from copied storage.
 */
#include "collab/core/base/store/magic_pool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <span>
#include <string>
#include <vector>

namespace brevane::docs::core {
namespace {

using Pool = MagicPool<char16_t>;
constexpr size_t kSegment = Pool::kSegmentSize;

TEST(MagicPoolTest, AppendsAcrossSegments) {
  Pool pool;
  EXPECT_EQ(pool.AppendAll({}), 0);
  EXPECT_EQ(pool.AppendAll(std::u16string(kSegment - 2, u'a')), 0);
  // Two places are left in the first segment: u'1' and u'2' fill it and u'3' opens the second. The
  // result is the index of the first unit appended.
  EXPECT_EQ(pool.AppendAll(std::u16string(u"12345")), kSegment - 2);
  EXPECT_EQ(pool.count(), kSegment + 3);
  EXPECT_EQ(pool[kSegment - 1], u'2');
  EXPECT_EQ(pool[kSegment], u'3');
  // A span ends at the end of its segment, here after 2 units, or at the end of the pool, after 3
  // units in the next line.
  EXPECT_EQ(pool.Contiguous(kSegment - 2, 5).size(), 2);
  EXPECT_EQ(pool.Contiguous(kSegment, 5).size(), 3);
  EXPECT_EQ(pool.Contiguous(0, 5).size(), 5);
}

TEST(MagicPoolTest, CopiesASegmentOnlyWhileItIsShared) {
  Pool pool;
  pool.AppendAll(std::u16string(2 * kSegment, u'a'));
  const char16_t* const original = &pool[0];
  EXPECT_EQ(&pool.Mutable(0), original);

  Pool copy = pool;
  copy.Mutable(0) = u'b';
  const char16_t* const copied = &copy[0];
  EXPECT_EQ(pool[0], u'a');
  EXPECT_EQ(copy[1], u'a');
  // Writing element 0 copied the first segment alone; both pools still read the second from one
  // place.
  EXPECT_EQ(&copy[kSegment], &pool[kSegment]);
  EXPECT_EQ(&copy.Mutable(0), copied);
  // The copy has left this segment, so its remaining holder writes in place again.
  EXPECT_EQ(&pool.Mutable(0), original);
}

// The first segment starts small and grows up to the full size, keeping what it holds; a copy
// taken before it grew keeps the old elements.
TEST(MagicPoolTest, GrowsItsFirstSegmentAndKeepsCopiesApart) {
  static_assert(Pool::kFirstSegmentSize < kSegment);
  Pool pool;
  Pool small;
  for (size_t index = 0; index < 3 * kSegment + 7; ++index) {
    EXPECT_EQ(pool.Append(static_cast<char16_t>(index)), index);
    // Taken when the small first segment is exactly full, so the next append must grow it while
    // this copy shares it.
    if (index == Pool::kFirstSegmentSize - 1) small = pool;
  }
  pool.Mutable(1) = u'x';
  EXPECT_EQ(small.count(), Pool::kFirstSegmentSize);
  for (size_t index = 0; index < small.count(); ++index) {
    EXPECT_EQ(small[index], static_cast<char16_t>(index));
  }
  std::vector<size_t> spans;
  // The step reads spans.back() after the body has pushed it, so each round starts where the last
  // span ended.
  for (size_t index = 0; index < pool.count(); index += spans.back()) {
    const std::span<const char16_t> span = pool.Contiguous(index, 2 * kSegment);
    spans.push_back(span.size());
    for (size_t offset = 0; offset < span.size(); ++offset) {
      EXPECT_EQ(span[offset], index + offset == 1 ? u'x' : static_cast<char16_t>(index + offset));
    }
  }
  EXPECT_EQ(spans, (std::vector<size_t>{kSegment, kSegment, kSegment, 7}));

  Pool bulk;
  bulk.AppendAll(std::u16string(3, u'a'));
  bulk.AppendAll(std::u16string(kSegment + 1, u'b'));
  EXPECT_EQ(bulk[2], u'a');
  EXPECT_EQ(bulk[3], u'b');
  EXPECT_EQ(bulk[kSegment + 3], u'b');
  EXPECT_EQ(bulk.Contiguous(0, 2 * kSegment).size(), kSegment);
}

}  // namespace
}  // namespace brevane::docs::core
