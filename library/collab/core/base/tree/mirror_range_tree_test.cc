/*
 * Tests MirrorRangeTree against an array that holds the backward position of each forward one,
 * then pins by example how mappings merge and how the iterator walks. Edits of the forward space
 * become plain inserts and erases in the array. Its inverse is rebuilt after each step to test
 * lookups the other way, which also shows whether erased mappings have left the backward tree.
 */
#include "collab/core/base/tree/mirror_range_tree.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <vector>

namespace brevane::docs::core {
namespace {

using ::testing::ElementsAre;

// Positions here start at 0, so -1 can serve both as the fallback and as the mark of an unmapped
// slot.
constexpr int64_t kNone = -1;

TEST(MirrorRangeTreeTest, RandomEditsMatchAnArray) {
  constexpr int64_t kWidth = 80;
  std::mt19937 random(3);
  std::uniform_int_distribution<int64_t> anywhere(0, kWidth);
  MirrorRangeTree tree;
  std::vector<int64_t> model;
  for (int step = 0; step < 5000; ++step) {
    model.resize(std::max<size_t>(model.size(), 2 * kWidth), kNone);
    const int64_t position = anywhere(random);
    // Lengths run from 0 to 5, so calls that must change nothing are drawn too.
    const int64_t length = anywhere(random) % 6;
    const auto first = model.begin() + position;
    const auto last = first + length;
    if (step % 8 == 0) {
      tree.InsertSpace(position, length);
      model.insert(first, static_cast<size_t>(length), kNone);
    } else if (step % 8 < 3) {
      tree.EraseSpace(position, length);
      model.erase(first, last);
    } else {
      // Equal positions make mappings that line up with their neighbours.
      const int64_t backward = step % 2 == 0 ? position : anywhere(random);
      tree.Mapping(position, backward, length);
      const auto taken = [&](int64_t b) { return b >= backward && b < backward + length; };
      // Both spans must be free; otherwise the tree ignores the mapping and the model has to stay
      // as it is.
      if (std::count(first, last, kNone) == length && std::ranges::none_of(model, taken)) {
        std::iota(first, last, backward);
      }
    }

    std::vector<int64_t> inverse(2 * kWidth, kNone);
    for (int64_t forward = 0; const int64_t backward : model) {
      ASSERT_EQ(tree.ForwardMapping(forward, kNone), backward) << "step " << step;
      if (backward != kNone) inverse[static_cast<size_t>(backward)] = forward;
      ++forward;
    }
    for (int64_t backward = 0; const int64_t forward : inverse) {
      ASSERT_EQ(tree.BackwardMapping(backward++, kNone), forward) << "step " << step;
    }
  }
}

TEST(MirrorRangeTreeTest, MappingsThatLineUpBecomeOneNode) {
  MirrorRangeTree tree;
  tree.Mapping(2, 102, 3);
  // This call extends [2,5) to the right and the next one extends it to the left, so node 1 ends
  // up covering [0,8).
  tree.Mapping(5, 105, 3);
  tree.Mapping(0, 100, 2);
  EXPECT_EQ(tree.Dump(),
            "\x1b[39m============= f_tree_ =============\n"
            "left:\n\x1b[39mcurrent(1B):0,8\nright:\n"
            "\x1b[39m============= b_tree_ =============\n"
            "left:\n\x1b[39mcurrent(1B):100,8\nright:\n");

  // The new span touches node 1 at 8 in the forward space, but 300 is not 108, so a second node
  // appears.
  tree.Mapping(8, 300, 2);
  EXPECT_THAT(tree.Dump(),
              testing::HasSubstr("right:\n  left:\n\x1b[31m  current(2R):8,2\n  right:\n"));
}

TEST(MirrorRangeTreeTest, IteratorYieldsBackwardPositionsInForwardOrder) {
  MirrorRangeTree tree;
  tree.Mapping(0, 200, 3);
  tree.Mapping(3, 100, 2);
  const auto walk = [&tree](int64_t from, int64_t to) {
    std::vector<int64_t> seen;
    // The stop is an iterator too: for 4 it stands inside the second mapping, and for 5, which is
    // unmapped, it is the end.
    const MirrorRangeTreeIterator end(tree, kNone, to);
    for (MirrorRangeTreeIterator it(tree, kNone, from); it != end; ++it) {
      EXPECT_EQ(it.GetFPos(), from++);
      seen.push_back(*it);
    }
    return seen;
  };
  EXPECT_THAT(walk(0, 5), ElementsAre(200, 201, 202, 100, 101));
  EXPECT_THAT(walk(2, 4), ElementsAre(202, 100));
  EXPECT_EQ(*++MirrorRangeTreeIterator(tree, kNone, 9), kNone);
}

}  // namespace
}  // namespace brevane::docs::core
