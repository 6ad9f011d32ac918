/*
 * Tests MarkRangeTree in two ways: random edits are repeated on a plain string with one character
 * per position, and small fixed cases spell out exact spans. The string cannot show where one mark
 * ends and a touching one with the same id begins, so how marks join and split is left to the
 * fixed cases. Describe() turns a tree into text that can be compared.
 */
#include "collab/core/base/tree/mark_range_tree.h"

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

namespace brevane::docs::core {
namespace {

std::string Describe(const MarkRangeTree& tree) {
  std::string text;
  for (const auto& [start, mark] : tree) {
    text += fmt::format("{}[{},{})", mark.id, start, start + mark.length);
  }
  return text;
}

// The model has one letter for each position: the id of its mark, or a dot.
void ExpectSame(const MarkRangeTree& tree, const std::string& model) {
  int64_t position = 0;
  int64_t marked = 0;
  for (const char id : model) {
    ASSERT_EQ(tree.ComputeMarked(position), marked);
    ASSERT_EQ(tree.GetIdByPosition(position++), id == '.' ? "" : std::string(1, id));
    marked += id == '.' ? 0 : 1;
  }
  EXPECT_EQ(tree.GetLengthById("A"), std::ranges::count(model, 'A'));
  EXPECT_EQ(tree.GetLengthById("B"), std::ranges::count(model, 'B'));
}

TEST(MarkRangeTreeTest, RandomEditsMatchAnArrayAndLeaveCopiesAlone) {
  constexpr size_t kWidth = 100;
  std::mt19937 random(4);
  MarkRangeTree tree;
  std::string model;
  for (int step = 0; step < 3000; ++step) {
    // Erasing shortens the string, so it is first filled up with dots to 200. The furthest edit
    // ends at 99 + 7 = 106 and stays inside.
    model.resize(std::max(model.size(), 2 * kWidth), '.');
    // The copy shares its nodes with `tree`, so its text is taken before the edit and compared
    // again after it.
    const MarkRangeTree copy = tree;
    const std::string copied = Describe(copy);
    const size_t at = random() % kWidth;
    const size_t count = 1 + random() % 7;
    const auto position = static_cast<int64_t>(at);
    const auto length = static_cast<int64_t>(count);
    if (step % 7 == 0) {
      tree.InsertSpace(position, length);
      model.insert(at, count, '.');
    } else if (step % 7 < 3) {
      tree.EraseSpace(position, length);
      model.erase(at, count);
    } else if (model.substr(at, count) == std::string(count, '.')) {
      const char id = random() % 2 == 0 ? 'A' : 'B';
      ASSERT_TRUE(tree.Mark(position, length, std::string(1, id)));
      model.replace(at, count, count, id);
    }
    // A failed ASSERT in ExpectSame() leaves only that function; this ends the test at the first
    // bad step.
    ASSERT_NO_FATAL_FAILURE(ExpectSame(tree, model)) << "step " << step;
    ASSERT_EQ(Describe(copy), copied);
  }
}

class TwoMarksTest : public testing::Test {
 protected:
  TwoMarksTest() {
    tree_.Mark(5, 5, "A");
    tree_.Mark(15, 3, "B");
  }

  MarkRangeTree tree_;
};

// With A[5,10) and B[15,18) in place, [10,13) touches A but stays apart, because B follows and
// only the next mark is considered. [18,20) has no next mark, so it joins the previous one.
TEST_F(TwoMarksTest, MarkJoinsOnlyItsOneNeighbourAndRefusesBadSpans) {
  const struct {
    int64_t start;
    int64_t length;
    const char* id;
    const char* expected;  // Null for a refusal.
  } cases[] = {
      {2, 3, "A", "A[2,10)B[15,18)"},
      {2, 3, "B", "B[2,5)A[5,10)B[15,18)"},
      {10, 3, "A", "A[5,10)A[10,13)B[15,18)"},
      {18, 2, "B", "A[5,10)B[15,20)"},
      {19, 2, "B", "A[5,10)B[15,18)B[19,21)"},
      {-1, 3, "A", nullptr},
      {0, 0, "A", nullptr},
      {3, 3, "A", nullptr},
      {9, 2, "A", nullptr},
      {0, 30, "C", nullptr},
  };
  for (const auto& [start, length, id, expected] : cases) {
    MarkRangeTree tree = tree_;
    EXPECT_EQ(tree.Mark(start, length, id), expected != nullptr) << start;
    EXPECT_EQ(Describe(tree), expected ? expected : Describe(tree_));
  }
}

// Erasing [6,8) leaves A[5,8) and moves B from 15 to 13. Opening 3 positions at 7 then cuts A
// after two positions and moves its last one to 10.
TEST_F(TwoMarksTest, ErasingInsideKeepsAMarkWholeAndInsertingCutsIt) {
  tree_.EraseSpace(6, 2);
  tree_.InsertSpace(7, 0);
  EXPECT_EQ(Describe(tree_), "A[5,8)B[13,16)");
  tree_.InsertSpace(7, 3);
  EXPECT_EQ(Describe(tree_), "A[5,7)A[10,11)B[16,19)");
  EXPECT_THAT(tree_.GetPositionById("A"), testing::ElementsAre(5, 10));
}

}  // namespace
}  // namespace brevane::docs::core
