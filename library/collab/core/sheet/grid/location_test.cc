/*
 * Pins how blocks shift, intersect and subtract, the byte layout of range keys, and A1 text.
 * Shifts and cell names run through case tables whose failure messages carry the input. Each cell
 * name goes through both ParseLocation and FindLocation, which must accept the same texts and give
 * the same cell.
 */
#include "collab/core/sheet/grid/location.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "collab/core/sheet/grid/find_location.h"

namespace brevane::docs::core::sheet {
namespace {

Rect Rows(int64_t r1, int64_t r2) { return {{r1, 0}, {r2, 9}}; }

TEST(RectTest, InsertAndDeleteRows) {
  struct Case {
    bool insert;
    int64_t pos, count;
    Rect before, after;
  };
  // Inserting at the first row moves the whole block, while inserting at 6 only stretches it. Row
  // 2147483645 plus 10 would pass kOpenBound, so the end stops there. Deleting rows 3 to 6 takes 5
  // and 6 from the block, and the survivors 7 to 10 land on 3 to 6. Deleting 5 to 10 leaves end 4
  // before start 5, an invalid block.
  const Case cases[] = {
      {true, 5, 2, Rows(5, 10), Rows(7, 12)},
      {true, 6, 2, Rows(5, 10), Rows(5, 12)},
      {true, 11, 2, Rows(5, 10), Rows(5, 10)},
      {true, 3, 10, Rows(5, 2147483645), Rows(15, kOpenBound)},
      {false, 3, 4, Rows(5, 10), Rows(3, 6)},
      {false, 8, 5, Rows(5, 10), Rows(5, 7)},
      {false, 5, 6, Rows(5, 10), Rows(5, 4)},
      {false, 0, 10, Rows(3, kOpenBound), Rows(0, kOpenBound)},
  };
  for (const Case& c : cases) {
    Rect rect = c.before;
    c.insert ? rect.InsertHorizontally(c.pos, c.count) : rect.DeleteHorizontally(c.pos, c.count);
    EXPECT_EQ(rect, c.after) << c.pos << " " << c.count;
  }
}

TEST(GridRangeTest, ShapesAndShifts) {
  EXPECT_TRUE(MakeAllOfGridRange("s").IsRow());
  EXPECT_TRUE(MakeAllOfGridRange("s").IsCol());
  EXPECT_TRUE(MakeRowOfGridRange("s", 2, 4).IsRow());
  EXPECT_FALSE(MakeRowOfGridRange("s", 2, 4).IsCol());
  GridRange column = MakeColOfGridRange("s", 1, 1);
  // An ordinary block starting at row 0 would move down to row 5 here.
  column.InsertRow(0, 5);
  EXPECT_EQ(column, MakeColOfGridRange("s", 1, 1));
  GridRange block("s", {5, 5}, {10, 10});
  block.Insert(0, 3, model::STDimensionType_PBDEFAULT);
  EXPECT_EQ(block, GridRange("s", {5, 5}, {10, 10}));
  block.InsertCol(5, 2);
  EXPECT_EQ(block, GridRange("s", {5, 7}, {10, 12}));
}

TEST(GridRangeTest, IntersectAndSubtract) {
  EXPECT_EQ(Intersect({{0, 0}, {2, 2}}, {{2, 2}, {4, 4}}), Rect({2, 2}, {2, 2}));
  EXPECT_EQ(Intersect({{0, 0}, {1, 1}}, {{2, 2}, {4, 4}}), Rect::Empty());
  EXPECT_EQ(GetIntersects(GridRange("a", {0, 0}, {1, 1}), GridRange("b", {0, 0}, {1, 1})),
            GridRange("a", Rect::Empty()));
  // The left and right pieces span only rows 3 to 5, so no cell appears twice: 30 + 6 + 15 + 40 is
  // 100 less the 9 cut out.
  const std::vector<Rect> pieces = Subtract(Rect({0, 0}, {9, 9}), Rect({3, 2}, {5, 4}));
  const std::vector<Rect> expected = {
      {{0, 0}, {2, 9}}, {{3, 0}, {5, 1}}, {{3, 5}, {5, 9}}, {{6, 0}, {9, 9}}};
  EXPECT_EQ(pieces, expected);
  EXPECT_TRUE(Subtract(Rect({1, 1}, {2, 2}), Rect({0, 0}, {9, 9})).empty());
  const GridRange a("a", {0, 0}, {1, 1});
  EXPECT_EQ(Subtract(a, GridRange("b", {0, 0}, {1, 1})), std::vector<GridRange>{a});
}

TEST(GridRangeTest, Key) {
  const std::string key = GridRangeToId(GridRange("s1", {1, 3}, {2, 4}));
  // The explicit length, 2 id bytes plus four 4-byte numbers, keeps the literal from ending at its
  // first zero byte.
  EXPECT_EQ(key, std::string("s1\1\0\0\0\2\0\0\0\3\0\0\0\4\0\0\0", 18));
}

TEST(A1Test, Locations) {
  struct Case {
    std::string text;
    int64_t row, col;  // -1: an error.
  };
  // Row 1048576 lies just past the sheet's edge and still parses; the last two texts overflow 64
  // bits.
  const Case cases[] = {
      {"a1", 0, 0},
      {"$A$1", 0, 0},
      {"XFD1048576", 1048575, 16383},
      {"A1048577", 1048576, 0},
      {"A0", -1, -1},
      {"1A", -1, -1},
      {"A1B", -1, -1},
      {"A1$", -1, -1},
      {"A 1", -1, -1},
      {"A", -1, -1},
      {"1", -1, -1},
      {"", -1, -1},
      {"A$B1", -1, -1},
      {"$$A1", -1, -1},
      {std::string(30, 'A') + "1", -1, -1},
      {"A" + std::string(25, '9'), -1, -1},
  };
  for (const Case& c : cases) {
    const ErrorOr<Location> loc = ParseLocation(c.text);
    const std::optional<Location> found = FindLocation(c.text);
    if (c.row < 0) {
      ASSERT_FALSE(loc.ok()) << c.text;
      EXPECT_EQ(loc.error->message, "Invalid location: " + c.text);
      EXPECT_EQ(loc.code(), 22);
      EXPECT_FALSE(found) << c.text;
    } else {
      ASSERT_TRUE(loc.ok()) << c.text;
      EXPECT_EQ(*loc, (Location{c.row, c.col})) << c.text;
      EXPECT_EQ(found, *loc) << c.text;
    }
  }
}

TEST(A1Test, RowsColumnsAndNames) {
  EXPECT_EQ(*ParseRow("$3"), 2);
  EXPECT_EQ(ParseRow("0").error->message, "Invalid Row: 0");
  EXPECT_FALSE(ParseRow("3$").ok());
  EXPECT_EQ(*ParseCol("$C"), 2);
  EXPECT_EQ(ParseCol("C$").error->message, "Invalid Col: C$");
  EXPECT_FALSE(ParseCol("C3").ok());
  EXPECT_EQ(GenerateColName(0), "");
  // 27 is 26 + 1 and 703 is 676 + 26 + 1, the first numbers to need two and three letters.
  EXPECT_EQ(GenerateColName(27), "AA");
  EXPECT_EQ(GenerateColName(703), "AAA");
  EXPECT_EQ(FormatLocation({0, 16383}), "XFD1");
  EXPECT_EQ(FormatLocation({2, 27}), "AB3");
  for (int64_t col = 0; col < kSheetCols; ++col) {
    // Names count from 1, parsed columns from 0.
    ASSERT_EQ(*ParseCol(GenerateColName(col + 1)), col);
  }
}

}  // namespace
}  // namespace brevane::docs::core::sheet
