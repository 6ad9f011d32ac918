/*
 * Pins down the reference text helpers with literal names and ranges, one test for each area:
 * column letters, name predicates, sheet name quoting, positions, reference text and walks.
 * Several cases sit right at a limit, such as XFD against XFE, row 1048576 against 1048577 and the
 * last column index that fits 32 bits. The quoting checks also use functions beyond the tools
 * header.
 */
#include "collab/core/sheet/formula/tools/grid_range_tools.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "collab/core/sheet/formula/formula_text.h"

namespace brevane::docs::core::sheet::formula {
namespace {

TEST(GridRangeToolsTest, ColumnLetters) {
  const struct {
    const char* letters;
    int32_t col;
  } cases[] = {{"", -1},       {"a", -1},   {"A1", -1},   {"A", 0},       {"Z", 25},
               {"AA", 26},     {"ZZ", 701}, {"AAA", 702}, {"XFD", 16383}, {"FXSHRXX", 2147483647},
               {"FXSHRXY", -1}};
  for (const auto& c : cases) {
    EXPECT_EQ(StrColToIntCol(c.letters), c.col) << c.letters;
    // Failed inputs have no column to turn back into letters, so the round trip is checked for
    // valid columns alone.
    if (c.col >= 0) EXPECT_EQ(IntColToStrCol(c.col), c.letters);
  }
  EXPECT_EQ(IntColToStrCol(-1), "");
  EXPECT_EQ(GetCellName(7, 1), "B7");
  // AnalyseCol accepts the lower-case "a" that StrColToIntCol refuses in the table above, because
  // it upper-cases first.
  EXPECT_EQ(AnalyseCol("a"), std::make_pair(false, 0));
  EXPECT_EQ(AnalyseCol("$b"), std::make_pair(true, 1));
  EXPECT_EQ(AnalyseCol(""), std::make_pair(false, -1));
  EXPECT_EQ(AnalyseRow("12"), std::make_pair(false, 11));
  EXPECT_EQ(AnalyseRow("$3"), std::make_pair(true, 2));
  EXPECT_EQ(AnalyseRow("x"), std::make_pair(false, -1));
  EXPECT_EQ(AnalyseRow("1048576"), std::make_pair(false, 1048575));
  // Past 32 bits a row is no number, where atoi would wrap it.
  EXPECT_EQ(AnalyseRow("4294967297"), std::make_pair(false, -1));
}

TEST(GridRangeToolsTest, NamePredicates) {
  for (const char* name : {"a1", "$A1", "A$1", "$A$1", "Sheet 1!B2", "XFD1048576", "A1048576"}) {
    EXPECT_TRUE(IsCellName(name)) << name;
  }
  // Each name breaks one rule, among them row zero, a leading zero, a row or column past the edge,
  // four letters, a missing row, a doubled "$" and trailing text. The long digit run must be
  // refused without overflowing.
  for (const char* name : {"A0", "A01", "A1048577", "XFE1", "AAAA1", "A", "", "1", "$$A1", "A$",
                           "A1x", "A99999999999999999999"}) {
    EXPECT_FALSE(IsCellName(name)) << name;
  }
  EXPECT_TRUE(IsRangeName("A1"));
  EXPECT_TRUE(IsRangeName("A1:B2:C3"));
  // The trailing colon leaves an empty second piece, which is no cell name.
  EXPECT_FALSE(IsRangeName("A1:"));
  EXPECT_FALSE(IsRangeName(""));
  EXPECT_TRUE(IsColRangeName("A:C"));
  EXPECT_TRUE(IsColRangeName("$A:$C"));
  EXPECT_TRUE(IsColRangeName("Sheet1!B:D"));
  // More than two pieces still pass, as long as each one is a column name.
  EXPECT_TRUE(IsColRangeName("A:B:C"));
  EXPECT_FALSE(IsColRangeName("A"));
  EXPECT_FALSE(IsColRangeName("A:XFE"));
  EXPECT_TRUE(IsRowRangeName("1:3"));
  EXPECT_TRUE(IsRowRangeName("$1:1048576"));
  EXPECT_FALSE(IsRowRangeName("5"));
  EXPECT_FALSE(IsRowRangeName("1:1048577"));
}

TEST(GridRangeToolsTest, SheetNames) {
  const struct {
    const char* name;
    // Whether the name must be quoted in a reference. "A1" and "abc123" need it although they hold
    // just letters and digits: both also read as cell names.
    bool quote;
  } cases[] = {{"", false},
               {"Sheet1", false},
               {"Data", false},
               {"Data_1.x", false},
               {"2024", true},
               {"A1", true},
               {"abc123", true},
               {"My Sheet", true},
               {"It's", true},
               {"a;b", true},
               {"Q1\xEF\xBC\x88Plan\xEF\xBC\x89", true},
               {"\xC3\xA9t\xC3\xA9", false}};
  for (const auto& c : cases) EXPECT_EQ(IsSheetNameNeedAddSingleQuote(c.name), c.quote) << c.name;
  EXPECT_EQ(QuoteSheetName("Bob's"), "'Bob''s'");
  // A leading dot calls for quotes, while the dot inside "Data_1.x" above does not.
  EXPECT_EQ(QuoteSheetName(".x"), "'.x'");
  EXPECT_EQ(QuoteSheetName("Q1\xEF\xBC\x88Plan\xEF\xBC\x89"), "'Q1\xEF\xBC\x88Plan\xEF\xBC\x89'");
  EXPECT_EQ(SplitWithNameDelimiter("'My Sheet'!A1"),
            std::make_pair(std::string("My Sheet"), std::string("A1")));
  EXPECT_EQ(SplitWithNameDelimiter("A1"), std::make_pair(std::string(), std::string("A1")));
  std::string letters;
  std::string rest;
  SplitCell("$A$1", letters, rest);
  EXPECT_EQ(letters + "|" + rest, "$A|$1");
  SplitCell("AB12", letters, rest);
  EXPECT_EQ(letters + "|" + rest, "AB|12");
  // With no character to split at, the whole name lands in the second part and the letters stay
  // empty.
  SplitCell("AB", letters, rest);
  EXPECT_EQ(letters + "|" + rest, "|AB");
  SplitCell("12", letters, rest);
  EXPECT_EQ(letters + "|" + rest, "|12");
}

TEST(GridRangeToolsTest, Positions) {
  const CellPosition b7 = GetCellPositionByCellName("B7");
  EXPECT_EQ(b7.row, 6);
  EXPECT_EQ(b7.col, 1);
  EXPECT_TRUE(b7.is_row_relative && b7.is_col_relative);
  const CellPosition a1 = GetCellPositionByCellName("$A$1");
  EXPECT_FALSE(a1.is_row_relative || a1.is_col_relative);

  // The ends are reversed on purpose: 7 carries the "$", so after ordering the absolute flag must
  // sit on the end and not on the start.
  const RowPosition rows = GetRowPositionByRowName("$7:3");
  EXPECT_EQ(rows.start, 2);
  EXPECT_TRUE(rows.is_start_relative);
  EXPECT_EQ(rows.end, 6);
  EXPECT_FALSE(rows.is_end_relative);
  EXPECT_EQ(GetRowPositionByRowName("7").start, -1);
  // Mixes a swap with lower case: "$b" becomes the start, column 1, and brings its "$" along.
  const ColPosition cols = GetColPositionByColName("D:$b");
  EXPECT_EQ(cols.start, 1);
  EXPECT_FALSE(cols.is_start_relative);
  EXPECT_EQ(cols.end, 3);

  const RangePosition range = GetRangePositionByRangeName("C4:A1");
  EXPECT_EQ(range.row_start, 0);
  EXPECT_EQ(range.row_end, 3);
  EXPECT_EQ(range.col_start, 0);
  EXPECT_EQ(range.col_end, 2);

  EXPECT_EQ(GetCellGridRange("Sheet1!B2:A1", "s"), GridRange("s", {0, 0}, {1, 1}));
  // Three pieces do not form a rectangle, so the result falls back to the first cell.
  EXPECT_EQ(GetCellGridRange("A1:B2:C3", "s"), GridRange("s", {0, 0}, {0, 0}));
  EXPECT_EQ(GetRowGridRange("Sheet1!$7:3", "s"), MakeRowOfGridRange("s", 2, 6));
  EXPECT_EQ(GetColGridRange("D:B", "s"), MakeColOfGridRange("s", 1, 3));
}

TEST(GridRangeToolsTest, ReferenceText) {
  const struct {
    GridRange range;
    const char* absolute;
    const char* relative;
  } cases[] = {
      {GridRange("s", {0, 0}, {0, 0}), "$A$1", "A1"},
      {GridRange("s", {0, 0}, {3, 2}), "$A$1:$C$4", "A1:C4"},
      {MakeRowOfGridRange("s", 2, 6), "$3:$7", "3:7"},
      {MakeColOfGridRange("s", 1, 3), "$B:$D", "B:D"},
      {MakeAllOfGridRange("s"), "$A$1:$XFD$1048576", "A1:XFD1048576"},
  };
  for (const auto& c : cases) {
    // The last row is passed as a 1-based number and the last column as a 0-based index, so 16383
    // is written as XFD. Just the whole-sheet case uses them.
    EXPECT_EQ(GridRangeToAbsoluteRefString(c.range, 1048576, 16383), c.absolute);
    EXPECT_EQ(GridRangeToRelativeRefString(c.range, 1048576, 16383), c.relative);
  }
}

TEST(GridRangeToolsTest, Walks) {
  std::vector<std::pair<int32_t, int32_t>> seen;
  auto record = [&seen](int32_t row, int32_t col) {
    seen.emplace_back(row, col);
    return true;
  };
  // Whole rows without a column count have no known width, so the walk must answer false before
  // any visit.
  EXPECT_FALSE(TraverseGridRange({.range = MakeRowOfGridRange("s", 0, 1)}, record));
  EXPECT_TRUE(seen.empty());
  EXPECT_TRUE(TraverseGridRange({.range = MakeRowOfGridRange("s", 0, 1), .col_count = 2}, record));
  EXPECT_EQ(seen, (std::vector<std::pair<int32_t, int32_t>>{{0, 0}, {0, 1}, {1, 0}, {1, 1}}));
  seen.clear();
  // Rows 5 and 6 lie past the cap of 3. An empty walk counts as complete, unlike the refused one
  // above.
  EXPECT_TRUE(TraverseGridRange({.range = GridRange("s", {5, 0}, {6, 0}), .row_count = 3}, record));
  EXPECT_TRUE(seen.empty());
  int visits = 0;
  // The visitor answers false on its third call, which must end both loops and not merely the
  // current row.
  EXPECT_FALSE(TraverseGridRange({.range = GridRange("s", {0, 0}, {9, 9})},
                                 [&visits](int32_t, int32_t) { return ++visits < 3; }));
  EXPECT_EQ(visits, 3);

  EXPECT_EQ(FixedRange(GridRange("s", {9, 9}, {0, 0}), 5, 5), GridRange("s", {0, 0}, {4, 4}));
  // Whole columns are cut to the real number of rows, so the end row becomes 99.
  EXPECT_EQ(FixedRange(MakeColOfGridRange("s", 1, 2), 100, 50), GridRange("s", {0, 1}, {99, 2}));

  const GridRange none = GetMinimalBoundingRange({});
  EXPECT_EQ(none, GridRange("", {-1, -1}, {-1, -1}));
  // The ranges name different sheets; the result keeps the first one's, "a", while the second
  // still widens the block.
  EXPECT_EQ(
      GetMinimalBoundingRange({GridRange("a", {3, 1}, {4, 2}), GridRange("b", {0, 5}, {1, 6})}),
      GridRange("a", {0, 1}, {4, 6}));
  EXPECT_EQ(ToDebugString(GridRange("s", {1, 2}, {3, 4})),
            "sheet_id=s, start_row=1, end_row=3, start_col=2, end_col=4");
  EXPECT_EQ(ReplaceAll("it's'", "'", "''"), "it''s''");
  // The replacement contains the searched text, so searching the output again would not end.
  EXPECT_EQ(ReplaceAll("aaa", "a", "aa"), "aaaaaa");
  EXPECT_EQ(ToLowerCase("AbC1"), "abc1");
}

}  // namespace
}  // namespace brevane::docs::core::sheet::formula
