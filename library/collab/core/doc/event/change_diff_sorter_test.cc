/*
 * Checks the composition and the reduction of change diffs by comparing their results as text.
 * Sorted builds a diff list from a table row, runs the composition and passes the result to Dump,
 * which writes each record as its mutation type and range. The reduction test feeds hand-made
 * records to ReduceChangeDiffsState directly, so it does not depend on the composition.
 */
#include "collab/core/doc/event/change_diff_sorter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bedrock/text/format.h"

namespace brevane::docs::core::doc {
namespace {

// One reported change; both ranges are in the coordinates of the moment at which it ran, so a
// later diff already counts the text that an earlier one added.
struct Diff {
  ChangeType type;
  Int64Range before;
  Int64Range after;
};

std::string Dump(const DocumentChangeRangeList& ranges) {
  std::string text;
  for (const auto& range : ranges) {
    if (!text.empty()) text += ", ";
    text += Format("{} [{},{})", mutation::pb::Type_Name(range->type), range->range.start,
                   range->range.end);
  }
  return text;
}

std::string Sorted(const std::vector<Diff>& diffs) {
  ChangeDiffList list;
  for (const Diff& diff : diffs) list.push_back(MakeChangeDiff(diff.type, diff.before, diff.after));
  return Dump(*BuildSortedDocumentChangeDiffs(list));
}

constexpr ChangeType kIns = ChangeType::kInsert;
constexpr ChangeType kDel = ChangeType::kDelete;
constexpr ChangeType kMod = ChangeType::kModify;
constexpr ChangeType kRep = ChangeType::kReplace;

// In the case that inserts [5,8) and deletes [2,10), three of the eight deleted units are the
// command's own text, which leaves a deletion of five, [2,7).
TEST(ChangeDiffSorterTest, ComposesTheDiffsOfACommand) {
  const struct {
    std::vector<Diff> diffs;
    std::string sorted;
  } cases[] = {
      {{}, ""},
      {{{kIns, {5, 5}, {5, 8}}}, "is [5,8)"},
      {{{kIns, {5, 5}, {5, 8}}, {kIns, {6, 6}, {6, 7}}}, "is [5,9)"},
      {{{kIns, {5, 5}, {5, 8}}, {kIns, {8, 8}, {8, 10}}}, "is [5,10)"},
      {{{kIns, {5, 5}, {5, 8}}, {kIns, {9, 9}, {9, 10}}}, "is [5,8), is [9,10)"},
      {{{kIns, {5, 5}, {5, 8}}, {kDel, {6, 7}, {6, 6}}}, "is [5,7)"},
      {{{kIns, {5, 5}, {5, 8}}, {kDel, {2, 10}, {2, 2}}}, "ds [2,7)"},
      {{{kIns, {5, 5}, {5, 8}}, {kDel, {5, 8}, {5, 5}}}, ""},
      {{{kIns, {5, 5}, {5, 8}}, {kDel, {3, 6}, {3, 3}}}, "ds [3,5), is [3,5)"},
      {{{kDel, {2, 5}, {2, 2}}, {kDel, {1, 3}, {1, 1}}}, "ds [1,6)"},
      {{{kDel, {2, 5}, {2, 2}}, {kDel, {2, 4}, {2, 2}}}, "ds [2,7)"},
      {{{kDel, {2, 5}, {2, 2}}, {kIns, {2, 2}, {2, 4}}}, "ds [2,5), is [2,4)"},
      {{{kRep, {2, 4}, {2, 7}}}, "ds [2,4), is [2,7)"},
      {{{kMod, {3, 4}, {3, 4}}, {kIns, {3, 3}, {3, 5}}}, "is [3,5), mp [5,5)"},
      {{{kMod, {4, 5}, {4, 5}}, {kDel, {2, 6}, {2, 2}}}, "ds [2,6)"},
      {{{kMod, {3, 4}, {3, 4}}, {kMod, {3, 4}, {3, 4}}}, "mp [3,3)"},
      {{{kIns, {5, 5}, {5, 8}}, {kMod, {6, 7}, {6, 7}}}, "is [5,8)"},
      {{{kIns, {5, 5}, {5, 8}}, {kMod, {9, 10}, {9, 10}}}, "is [5,8), mp [9,9)"},
      // A reversed range is reported and adds no record.
      {{{kRep, {4, 2}, {4, 6}}}, "is [4,6)"},
      // A type without a name counts as an insertion and a deletion.
      {{{static_cast<ChangeType>(7), {1, 2}, {1, 3}}}, "ds [1,2), is [1,3)"},
  };
  for (const auto& c : cases) {
    // Lists the input diffs in the failure message, because the cases have no names.
    std::string given;
    for (const Diff& diff : c.diffs) {
      given += Format(" {} [{},{}) [{},{})", ChangeTypeToString(diff.type), diff.before.start,
                      diff.before.end, diff.after.start, diff.after.end);
    }
    EXPECT_EQ(Sorted(c.diffs), c.sorted) << given;
  }
}

TEST(ChangeDiffSorterTest, ReducesToDeletionsBeforeAndInsertionsAfter) {
  const auto make = [](mutation::pb::Type type, int64_t start, int64_t end) {
    return std::make_shared<DocumentChangeRange>(DocumentChangeRange{{start, end}, type});
  };
  // The lengths before the last deletion add up to -2 + 2 - 1 = -1, so [10,12) was [9,11) before
  // the command.
  const DocumentChangeRangeList sorted = {
      make(mutation::pb::is, 1, 3), make(mutation::pb::ds, 5, 7), make(mutation::pb::is, 8, 9),
      make(mutation::pb::ds, 10, 12)};
  EXPECT_EQ(Dump(*ReduceChangeDiffsState(sorted)), "ds [9,11), ds [3,5), is [1,3), is [8,9)");
  EXPECT_TRUE(ReduceChangeDiffsState({})->empty());
}

TEST(ChangeDiffSorterTest, PlacesAscendingDiffsWithoutSearching) {
  // Many insertions in ascending order compose to one record each, quickly.
  ChangeDiffList diffs;
  constexpr int64_t kCount = 200000;
  for (int64_t i = 0; i < kCount; ++i) {
    // Each insertion is one unit long and starts two units after the end of the one before, so no
    // two of them join.
    diffs.push_back(MakeChangeDiff(kIns, {3 * i, 3 * i}, {3 * i, 3 * i + 1}));
  }
  // Only the count is asserted; the size of the input is what would make a full pass for each diff
  // show, at about 20 billion steps.
  EXPECT_EQ(BuildSortedDocumentChangeDiffs(diffs)->size(), static_cast<size_t>(kCount));
}

}  // namespace
}  // namespace brevane::docs::core::doc
