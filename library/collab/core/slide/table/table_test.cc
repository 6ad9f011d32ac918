/*
 * Checks range geometry, the merge list and the table that combines them, first with worked cases
 * and then with a long random walk. The worked cases pin exact results for edits before, inside,
 * across and after a range or a run of equal sizes. The random walk drives rows and columns
 * through the same steps and compares the table with a plain array after each one. Seeds are
 * fixed, so a failing step can be replayed from the seed and step number in its message.
 */
#include "collab/core/slide/table/table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace brevane::docs::core::slide {
namespace {

// Arguments go corner by corner, row before column, not as a pair of rows and a pair of columns.
TableRange R(int64_t start_row, int64_t start_col, int64_t end_row, int64_t end_col) {
  return {{start_row, start_col}, {end_row, end_col}};
}

constexpr int64_t kEnd = kTableRangeEnd;

TEST(TableRangeTest, ShapesAndTests) {
  EXPECT_FALSE(MakeAllOfTableRange().IsInvalid());
  EXPECT_TRUE(MakeAllOfTableRange().IsAll() && MakeAllOfTableRange().IsRow() &&
              MakeAllOfTableRange().IsCol());
  EXPECT_FALSE(R(0, 0, 0, 0).IsInvalid());
  EXPECT_TRUE(R(1, 0, 0, 0).IsInvalid());
  EXPECT_TRUE(R(-1, 0, 0, 0).IsInvalid());
  EXPECT_TRUE(R(3, 0, 5, kEnd).IsRow());
  EXPECT_FALSE(R(3, 0, 5, kEnd).IsCol());
  // An invalid range does not even contain or intersect itself.
  EXPECT_FALSE(R(1, 0, 0, 0).Contains(R(1, 0, 0, 0)));
  EXPECT_FALSE(R(1, 0, 0, 0).Intersects(R(1, 0, 0, 0)));
  // Corners are inclusive, so rows 0 to 1 and rows 2 to 3 are neighbours without a common cell.
  EXPECT_FALSE(IsIntersected(R(0, 0, 1, 1), R(2, 0, 3, 1)));
  EXPECT_TRUE(IsIntersected(R(0, 0, 2, 1), R(2, 1, 3, 3)));
  // The rows meet only at 2 and the columns only at 1, which leaves the single cell (2,1).
  EXPECT_EQ(GetIntersects(R(0, 0, 2, 1), R(2, 1, 3, 3)), R(2, 1, 2, 1));
  EXPECT_EQ(GetIntersects(R(0, 0, 1, 1), R(2, 0, 3, 1)), R(kEnd, kEnd, -1, -1));
  EXPECT_TRUE(GetIntersects(R(0, 0, 1, 1), R(2, 0, 3, 1)).IsInvalid());
  EXPECT_TRUE(IsContained(R(0, 0, 4, 4), R(1, 1, 4, 2)));
  EXPECT_EQ(MakeRowOfTableRange(1, 2), R(1, 0, 2, kEnd));
  EXPECT_EQ(MakeColOfTableRange(1, 2), R(0, 1, kEnd, 2));
}

TEST(TableRangeTest, RowEditsMoveShrinkOrDropARange) {
  struct Case {
    TableRange before;
    bool insert;
    int64_t index, count;
    TableRange after;
  };
  // The cases cover an edit inside the range, at its start, just past its end and wholly over it.
  // The two with end 2147483646 sit one below the sentinel: inserting 1 reaches it exactly, and
  // inserting 2 is clamped to it while the start still moves by 2.
  const std::vector<Case> cases = {
      {R(2, 1, 4, 3), true, 3, 2, R(2, 1, 6, 3)},
      {R(2, 1, 4, 3), true, 2, 2, R(4, 1, 6, 3)},
      {R(2, 1, 4, 3), true, 5, 2, R(2, 1, 4, 3)},
      {R(2, 1, 6, 3), false, 3, 2, R(2, 1, 4, 3)},
      {R(2, 1, 4, 3), false, 3, 5, R(2, 1, 2, 3)},
      {R(2, 2, 3, 2), false, 3, 1, R(2, 2, 2, 2)},
      {R(5, 0, 8, 2), false, 3, 4, R(3, 0, 4, 2)},
      {R(4, 0, 5, 2), false, 3, 4, R(3, 0, 1, 2)},
      {R(0, 1, kEnd, 1), true, 0, 3, R(0, 1, kEnd, 1)},
      {R(0, 1, kEnd, 1), false, 0, 3, R(0, 1, kEnd, 1)},
      {R(3, 0, kEnd, 2), true, 0, 5, R(8, 0, kEnd, 2)},
      {R(0, 0, 2147483646, 1), true, 0, 1, R(1, 0, kEnd, 1)},
      {R(0, 0, 2147483646, 1), true, 0, 2, R(2, 0, kEnd, 1)},
      {R(2, 1, 4, 3), true, 0, 0, R(2, 1, 4, 3)},
  };
  for (const Case& test : cases) {
    TableRange range = test.before;
    if (test.insert) {
      range.InsertRow(test.index, test.count);
    } else {
      range.DeleteRow(test.index, test.count);
    }
    EXPECT_EQ(range, test.after) << (test.insert ? "insert " : "delete ") << test.index;
  }
  // Whole rows keep columns 0 to kEnd through column edits, even those at column 0.
  TableRange rows = R(1, 0, 2, kEnd);
  rows.InsertCol(0, 4);
  rows.DeleteCol(0, 1);
  EXPECT_EQ(rows, R(1, 0, 2, kEnd));
}

TEST(MergeManagerTest, MergesStayApartAndFollowDeletes) {
  MergeManager merges;
  merges.AddMergedRange(R(0, 0, 1, 1));
  // Refused, because it shares cell (1,1) with the first merge.
  merges.AddMergedRange(R(1, 1, 2, 2));
  // Refused as invalid: it ends at row 0, before its start at row 1.
  merges.AddMergedRange(R(1, 0, 0, 0));
  merges.AddMergedRange(R(2, 0, 2, 1));
  EXPECT_EQ(merges.merged_ranges(), (std::vector<TableRange>{R(0, 0, 1, 1), R(2, 0, 2, 1)}));
  // This area lies inside a stored merge but does not equal it, and unmerging needs an exact
  // match.
  EXPECT_FALSE(merges.IsUnmergeValid(R(0, 0, 1, 0)));
  EXPECT_TRUE(merges.IsMergeValid(R(3, 3, 3, 3)));
  merges.RemoveMergedRange(R(0, 0, 1, 1));
  EXPECT_EQ(merges.merged_ranges(), (std::vector<TableRange>{R(2, 0, 2, 1)}));

  MergeManager deleting;
  deleting.AddMergedRange(R(0, 0, 1, 1));
  deleting.AddMergedRange(R(3, 0, 4, 0));
  // The first merge loses one of its two rows and becomes row 0, columns 0 to 1. The second lies
  // below the cut and moves up by one.
  deleting.DeleteRow(0, 1);
  EXPECT_EQ(deleting.merged_ranges(), (std::vector<TableRange>{R(0, 0, 0, 1), R(2, 0, 3, 0)}));
  // The second merge, rows 2 to 3 of one column, shrinks to the single cell (2,0) and is dropped.
  // The first, above the cut, is unchanged.
  deleting.DeleteRow(2, 1);
  EXPECT_EQ(deleting.merged_ranges(), (std::vector<TableRange>{R(0, 0, 0, 1)}));
}

// Heights written {key: h}, an entry without `h` as -1.
std::map<int64_t, double> Heights(const Table& table) {
  std::map<int64_t, double> heights;
  for (const auto& [key, row] : *table.row_heights())
    heights[key] = row.has_h() ? row.h().value() : -1;
  return heights;
}

// Writes the entries straight into the list instead of through the table's setters, so a case can
// start from any layout. A negative height makes an entry without `h`, matching how Heights reads
// one back.
void SetHeights(Table& table, const std::map<int64_t, double>& heights) {
  for (const auto& [key, height] : heights) {
    model::CTTableRow row;
    if (height >= 0) row.mutable_h()->set_value(height);
    table.row_heights()->Insert(key, row);
  }
}

TEST(TableTest, RowHeightsFollowTheWorkedExamples) {
  using Heights_ = std::map<int64_t, double>;
  struct Case {
    Heights_ before;
    std::string edit;
    int64_t a, b;
    double height;
    Heights_ after;
  };
  // Each key is the last row of a run, so {2: 100} means rows 0 to 2 are 100 high. Setting row 1
  // to 50 splits that run in three, and setting it back joins it again. Inserting two rows at 1
  // leaves row 0 at 100, gives rows 1 to 2 an empty entry and moves the rest to rows 3 to 4.
  // Setting row 4 when only rows 0 to 1 are covered fills the gap with an empty entry at key 3.
  const std::vector<Case> cases = {
      {{}, "set", 0, 2, 100, {{2, 100}}},
      {{{2, 100}}, "set", 1, 1, 50, {{0, 100}, {1, 50}, {2, 100}}},
      {{{0, 100}, {1, 50}, {2, 100}}, "set", 1, 1, 100, {{2, 100}}},
      {{{2, 100}}, "insert", 1, 2, 0, {{0, 100}, {2, -1}, {4, 100}}},
      {{{0, 100}, {2, -1}, {4, 100}}, "delete", 1, 2, 0, {{2, 100}}},
      {{{4, 100}}, "delete", 1, 2, 0, {{2, 100}}},
      {{{2, 100}}, "set", 2, 4, 50, {{1, 100}, {4, 50}}},
      {{{1, 100}}, "set", 4, 4, 50, {{1, 100}, {3, -1}, {4, 50}}},
      {{{2, 100}}, "set", 0, 0, 100, {{2, 100}}},
      // Rows added at the end get an entry of their own.
      {{{2, 100}}, "insert", 3, 1, 0, {{2, 100}, {3, -1}}},
      // A position past the end or before the start changes no height.
      {{{2, 100}}, "insert", 9, 1, 0, {{2, 100}}},
      {{{2, 100}}, "insert", -1, 1, 0, {{2, 100}}},
  };
  for (const Case& test : cases) {
    // The cases rely on the eight rows: an insert at 3 is inside the table, while one at 9 is past
    // the end even though the heights stop at row 2.
    Table table("t", 8, 2);
    SetHeights(table, test.before);
    if (test.edit == "set") {
      table.SetTableRowHeight(test.a, test.b, test.height);
    } else if (test.edit == "insert") {
      // Positions 9 and -1 also return success, because an insert outside the table is ignored and
      // not reported as an error.
      ASSERT_TRUE(table.InsertRow(test.a, test.b).ok());
    } else {
      table.DeleteRow(test.a, test.b);
    }
    EXPECT_EQ(Heights(table), test.after) << test.edit << " " << test.a << " " << test.b;
  }
}

TEST(TableTest, ANewTableHasCellsButNoDimensions) {
  const Table table("t", 2, 3);
  EXPECT_NE(table.GetCell(1, 2), nullptr);
  EXPECT_EQ(table.GetCell(2, 0), nullptr);
  EXPECT_EQ(table.GetCell(0, 3), nullptr);
  EXPECT_EQ(table.GetCell(-1, 0), nullptr);
  EXPECT_EQ(table.GetRowHeight(0).code(), 34);
  EXPECT_EQ(table.GetColWidth(0).error->message, "out of range value for col_prop");

  // Three rows without cells have a column count of 0, so position 1 is outside and ignored, while
  // position 0 is the valid end and gives each row two cells.
  Table empty_rows("e", 3, 0);
  EXPECT_EQ(empty_rows.col_count(), 0);
  ASSERT_TRUE(empty_rows.InsertCol(1, 2).ok());
  EXPECT_EQ(empty_rows.col_count(), 0);
  ASSERT_TRUE(empty_rows.InsertCol(0, 2).ok());
  EXPECT_EQ(empty_rows.col_count(), 2);

  // The first insert yields a row with no cells, as there is no earlier row to take a width from.
  Table none("n", 0, 0);
  ASSERT_TRUE(none.InsertRow(0, 1).ok());
  EXPECT_EQ(none.row_count(), 1);
  // The size check fails before anything is allocated, and the row count of 1 shows that the table
  // was not touched.
  EXPECT_FALSE(none.InsertRow(0, int64_t{1} << 31).ok());
  EXPECT_EQ(none.row_count(), 1);
}

TEST(TableTest, CellPropertiesAreClippedAndCopied) {
  Table table("t", 2, 3);
  model::CTTableCellProperties properties;
  properties.mutable_mar_l()->set_value(5);
  // The range ends at the sentinel, so this passes only if the call clips it to the 2 by 3 grid.
  table.SetCellProperties(MakeAllOfTableRange(), properties, false);
  for (int64_t row = 0; row < 2; ++row) {
    for (int64_t col = 0; col < 3; ++col) {
      EXPECT_EQ(table.GetCell(row, col)->properties->mar_l().value(), 5);
    }
  }
  // Clipped to row 1, columns 1 to 2. Cells (1,0) and (0,2) lie just outside and must keep their
  // margin.
  table.SetCellProperties(R(1, 1, 5, 5), properties, true);
  // A serialized size of 0 means that no field is left set.
  EXPECT_EQ(table.GetCell(1, 1)->properties->ByteSizeLong(), 0u);
  EXPECT_EQ(table.GetCell(1, 2)->properties->ByteSizeLong(), 0u);
  EXPECT_EQ(table.GetCell(1, 0)->properties->mar_l().value(), 5);
  EXPECT_EQ(table.GetCell(0, 2)->properties->mar_l().value(), 5);
}

TEST(TableTest, MergesFollowTheRows) {
  Table table("t", 4, 2);
  table.Merge(R(1, 0, 2, 1));
  // Refused because row 2 already belongs to the first merge. The unmerge after it matches no
  // stored range and is ignored too.
  table.Merge(R(2, 0, 3, 1));
  table.Unmerge(R(1, 0, 3, 1));
  EXPECT_EQ(table.merge_manager()->merged_ranges(), (std::vector<TableRange>{R(1, 0, 2, 1)}));
  // Rows 1 to 2 shrink to row 1, which still spans two columns and so remains a merge. Deleting
  // row 1 again leaves the end before the start, and the range is dropped.
  table.DeleteRow(1, 1);
  EXPECT_EQ(table.merge_manager()->merged_ranges(), (std::vector<TableRange>{R(1, 0, 1, 1)}));
  table.DeleteRow(1, 1);
  EXPECT_TRUE(table.merge_manager()->merged_ranges().empty());
}

// Row and column edits against a plain array of per-position values: a height or width, or none
// for an entry without one (read as 0.0), over the covered positions [0, covered). The list must
// hold exactly one entry per run of equal values, on the run's last position, and a table whose
// rows or columns all have a size keeps one for every row or column through any edit.
TEST(TableTest, RandomRowAndColumnEditsMatchAnArrayOfSizes) {
  using Size = std::optional<double>;
  // The operations of one axis behind a common set of signatures, so that the walk below is
  // written once. `entries` turns the size list into key and size pairs, with no value for an
  // entry that lacks `h` or `w`.
  struct Dimension {
    const char* name;
    std::function<void(Table&, int64_t, int64_t, double)> set;
    std::function<ErrorRef(Table&, int64_t, int64_t)> insert;
    std::function<void(Table&, int64_t, int64_t)> erase;
    std::function<ErrorOr<double>(const Table&, int64_t)> get;
    std::function<int64_t(const Table&)> count;
    std::function<std::vector<std::pair<int64_t, Size>>(const Table&)> entries;
  };
  const std::vector<Dimension> dimensions = {
      {"rows", &Table::SetTableRowHeight, &Table::InsertRow, &Table::DeleteRow,
       &Table::GetRowHeight, &Table::row_count,
       [](const Table& table) {
         std::vector<std::pair<int64_t, Size>> entries;
         for (const auto& [key, row] : *table.row_heights())
           entries.emplace_back(key, row.has_h() ? Size(row.h().value()) : std::nullopt);
         return entries;
       }},
      {"columns", &Table::SetTableColWidth, &Table::InsertCol, &Table::DeleteCol,
       &Table::GetColWidth, &Table::col_count,
       [](const Table& table) {
         std::vector<std::pair<int64_t, Size>> entries;
         for (const auto& [key, col] : *table.col_widths())
           entries.emplace_back(key, col.has_w() ? Size(col.w().value()) : std::nullopt);
         return entries;
       }},
  };
  for (const Dimension& dimension : dimensions) {
    for (uint32_t seed = 1; seed <= 3; ++seed) {
      std::mt19937 random(seed);
      // Gives a value from 0 to bound - 1, so the bound must be positive. The steps below test for
      // an empty table before they use its count to limit a position.
      const auto below = [&](int64_t bound) { return static_cast<int64_t>(random() % bound); };
      // The column walk keeps every row, so the column count stays that of the first row.
      Table table("t", 6, 6);
      // The model starts out equal to the table: the set call two lines down gives all six
      // positions the size 10.
      std::vector<Size> expected(6, 10.0);
      int64_t covered = 6;
      dimension.set(table, 0, 5, 10);
      for (int step = 0; step < 2000; ++step) {
        const auto count = static_cast<int64_t>(expected.size());
        // May equal the count, so that inserts at the very end are drawn as well. The set step
        // pulls it back to the last position, and the delete step skips it.
        const int64_t index = below(count + 1);
        const int64_t length = 1 + below(3);
        switch (below(3)) {
          case 0: {
            if (count == 0) break;
            // A table without sizes is given one for every position, as a file does.
            const int64_t first = covered == 0 ? 0 : std::min(index, count - 1);
            const int64_t last = covered == 0 ? count - 1 : std::min(first + length, count) - 1;
            // Only 0, 10 and 20 occur, so neighbours are often equal and runs must join. An
            // explicit 0 also has to stay apart from an entry without a size, although both read
            // as 0.0.
            const double size = static_cast<double>(below(3)) * 10;
            dimension.set(table, first, last, size);
            for (int64_t at = covered; at < first; ++at) expected[at] = std::nullopt;
            for (int64_t at = first; at <= last; ++at) expected[at] = size;
            covered = std::max(covered, last + 1);
            break;
          }
          case 1:
            // Keeps the array small, so that comparing every position after each step stays cheap
            // and deletes often reach an empty table.
            if (count + length > 40) break;
            ASSERT_TRUE(dimension.insert(table, index, length).ok());
            expected.insert(expected.begin() + index, length, std::nullopt);
            // New positions get an empty entry, unless the list has none at all.
            if (covered > 0)
              covered = std::max(covered + (index <= covered ? length : 0), index + length);
            break;
          default: {
            if (index >= count) break;
            // The model is cut at its end here, because erasing past the end of a vector is
            // undefined.
            const int64_t erased = std::min(length, count - index);
            dimension.erase(table, index, erased);
            expected.erase(expected.begin() + index, expected.begin() + index + erased);
            // Subtracts only the covered positions that were removed. With 6 covered, deleting 2
            // from 4 leaves 4.
            covered -= std::max<int64_t>(0, std::min(covered, index + erased) - index);
            break;
          }
        }
        const std::string where = std::string(dimension.name) + " seed " + std::to_string(seed) +
                                  " step " + std::to_string(step);
        ASSERT_EQ(dimension.count(table), static_cast<int64_t>(expected.size())) << where;
        // The sizes cover the whole table or nothing. Deleting every position empties the list,
        // and later inserts leave it empty until a set step covers the table again.
        ASSERT_TRUE(covered == 0 || covered == static_cast<int64_t>(expected.size())) << where;
        std::vector<std::pair<int64_t, Size>> runs;
        for (int64_t at = 0; at < covered; ++at) {
          // Skips a position whose successor holds the same value, so only the last of each run is
          // recorded: 10, 10, 20 gives (1, 10) and (2, 20). Two missing sizes compare equal and
          // form a run as well.
          if (at + 1 < covered && expected[at + 1] == expected[at]) continue;
          runs.emplace_back(at, expected[at]);
        }
        // Comparing the entries themselves catches a run split in two, which the lookups below
        // would not notice since they would return the same sizes.
        ASSERT_EQ(dimension.entries(table), runs) << where;
        for (int64_t at = 0; at < static_cast<int64_t>(expected.size()); ++at) {
          const ErrorOr<double> size = dimension.get(table, at);
          // A lookup must fail for each position when the list is empty, and succeed for a covered
          // one even if its entry has no size.
          ASSERT_EQ(size.ok(), at < covered) << where << " at " << at;
          if (size.ok()) ASSERT_EQ(*size, expected[at].value_or(0.0)) << where << " at " << at;
        }
      }
    }
  }
}

}  // namespace
}  // namespace brevane::docs::core::slide
