/*
 * Tests the range lists through Bookmark, mostly by applying the same random edits to a list and
 * to a plain map of ranges by id. After each step the two must agree, both when the list gives out
 * all its ranges and when it is asked for one id. The remaining tests fix small cases: point
 * order, a point without its partner, rebuild mode and copies made in a transaction.
 */
#include "collab/core/doc/propertylist/range_lists.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>

#include "collab/core/doc/propertylist/testing/list_text.h"

namespace brevane::docs::core::doc::propertylist {
namespace {

model::CTBookmark Named(const std::string& id) {
  model::CTBookmark bookmark;
  bookmark.mutable_id()->set_value(id);
  return bookmark;
}

// "a<" for the start of the range a, "a>" for its end.
std::string PointsAt(const Bookmark& list, int64_t position) {
  std::string text;
  for (const auto& point : list.Find(position)->points) {
    text += std::string(point.id()) + (point.type == PointType::kStart ? "<" : ">");
  }
  return text;
}

// The ranges by id, edited in the plainest way.
struct PlainRanges {
  // A point at `index` itself stays: {2, 5} extended at 2 by 3 becomes {2, 8}.
  void Extend(int64_t index, int64_t length) {
    for (auto& [id, range] : ranges) {
      for (int64_t* point : {&range.start, &range.end}) *point += *point > index ? length : 0;
    }
  }

  // A range goes only if it ends before the deleted span does; one that ends exactly there shrinks
  // to an empty range at `start`. Erasing comes first because it judges by the old positions.
  void Delete(int64_t start, int64_t length) {
    std::erase_if(ranges, [&](const auto& named) {
      return (start == 0 || named.second.start > start) && named.second.end < start + length;
    });
    for (auto& [id, range] : ranges) {
      for (int64_t* point : {&range.start, &range.end}) {
        if (*point > start) *point = std::max(start, *point - length);
      }
    }
  }

  std::map<std::string, Int64Range> ranges;
};

void ExpectSame(const Bookmark& list, const PlainRanges& plain) {
  std::map<std::string, Int64Range> listed;
  for (const auto& range : list.FindAllRanges())
    listed[range.value->id().value()] = {range.start, range.end};
  EXPECT_EQ(listed, plain.ranges);
  for (const auto& [id, range] : plain.ranges) EXPECT_EQ(list.FindRange(id), range);
}

TEST(RangeListTest, EqualsAMapUnderRandomEdits) {
  std::mt19937 random(2);
  const auto below = [&random](uint32_t bound) { return static_cast<int64_t>(random() % bound); };
  Bookmark list;
  PlainRanges plain;
  // Stops at the first failing step, since later ones would only repeat the mismatch.
  for (int step = 0; step < 4000 && !HasFailure(); ++step) {
    // The copies show that an edit of the list leaves an earlier copy as it was.
    const Bookmark earlier = list;
    const PlainRanges plain_earlier = plain;
    const std::string id = std::to_string(below(15));
    const int64_t start = below(20);
    const int64_t length = below(7);
    if (const int64_t action = below(6); action == 0) {
      list.Extend(start, length);
      plain.Extend(start, length);
    } else if (action == 1) {
      list.Delete(start, length);
      plain.Delete(start, length);
    } else if (action == 2) {
      EXPECT_EQ(list.DeleteByKey(id), plain.ranges.erase(id) == 1);
    } else {
      list.Modify(start, length, Named(id));
      // An id that is already present keeps its old range, and the list must do the same.
      plain.ranges.try_emplace(id, Int64Range{start, start + length});
    }
    ExpectSame(list, plain);
    ExpectSame(earlier, plain_earlier);
  }
}

TEST(RangeListTest, KeepsPointsInOrder) {
  Bookmark list;
  list.Modify(4, 0, Named("z"));
  list.Modify(7, 5, Named("a"));
  list.Modify(5, 5, Named("c"));
  list.Modify(1, 5, Named("b"));
  list.Modify(-1, 5, Named("refused"));
  list.Delete(4, 3);
  // Delete(4, 3) leaves z at {4, 4} and makes b {1, 4}, c {4, 7} and a {4, 9}.
  EXPECT_EQ(PointsAt(list, 4), "z<z>b>c<a<");
  std::string order;
  for (const auto& range : list.FindAllRanges()) order += range.value->id().value();
  // The order follows the ends, 4, 4, 7 and 9; by starts, b would come first.
  EXPECT_EQ(order, "zbca");
}

TEST(RangeListTest, ALonePointIsNoRangeButKeepsItsId) {
  Bookmark list;
  list.Modify(5, 3, Named("a"));
  EXPECT_FALSE(list.DeletePoint("a", 8, PointType::kStart));
  EXPECT_TRUE(list.DeletePoint("a", 8, PointType::kEnd));
  // The start left at 5 still holds the id, so this adds nothing.
  list.Modify(1, 1, Named("a"));
  EXPECT_EQ(list.FindRange("a"), kInvalidInt64Range);
  EXPECT_FALSE(list.DeleteByKey("a"));
  EXPECT_EQ(Keys(list), "5");
}

TEST(RangeListTest, ParkedRangesJoinThoseOfTheList) {
  Bookmark list;
  list.Modify(2, 3, Named("a"));
  list.set_rebuild_mode(true);
  list.Modify(5, 2, Named("b"));
  list.Modify(9, 1, Named("b"));
  // The list already has a, so its parked range is dropped on joining; of the two for b, the first
  // wins.
  list.Modify(9, 1, Named("a"));
  EXPECT_EQ(list.FindRange("b"), kInvalidInt64Range);
  list.set_rebuild_mode(false);
  ExpectSame(list, {{{"a", {2, 5}}, {"b", {5, 7}}}});
}

TEST(RangeListTest, ACopyMadeInATransactionHoldsTheStateBeforeIt) {
  Bookmark list;
  list.Modify(2, 3, Named("a"));
  list.BeginTransaction();
  list.Modify(5, 2, Named("b"));
  const Bookmark copy = list;
  list.CommitTransaction();
  EXPECT_EQ(copy.FindRange("b"), kInvalidInt64Range);
  ExpectSame(copy, {{{"a", {2, 5}}}});
}

}  // namespace

}  // namespace brevane::docs::core::doc::propertylist
