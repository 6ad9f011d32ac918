#include "collab/core/base/store/magic_pool.h"

#include <gtest/gtest.h>

#include <string>

namespace brevane::docs::core {
namespace {

using Pool = MagicPool<char16_t>;
constexpr size_t kSegment = Pool::kSegmentSize;

TEST(MagicPoolTest, AppendsAcrossSegments) {
  Pool pool;
  EXPECT_EQ(pool.AppendAll({}), 0);
  EXPECT_EQ(pool.AppendAll(std::u16string(kSegment - 2, u'a')), 0);
  EXPECT_EQ(pool.AppendAll(std::u16string(u"12345")), kSegment - 2);
  EXPECT_EQ(pool.count(), kSegment + 3);
  EXPECT_EQ(pool[kSegment - 1], u'2');
  EXPECT_EQ(pool[kSegment], u'3');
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
  EXPECT_EQ(&copy[kSegment], &pool[kSegment]);
  EXPECT_EQ(&copy.Mutable(0), copied);
  EXPECT_EQ(&pool.Mutable(0), original);
}

}  // namespace
}  // namespace brevane::docs::core
