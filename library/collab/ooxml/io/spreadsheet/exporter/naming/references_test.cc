/*
 * Pins the exact texts and numbers of the reference helpers, mostly at the values where the code
 * changes path. The in-place writers are checked against CellToRef, whose own results are first
 * fixed by literal strings. Sheet names, source ids, error texts, widths and the default namespace
 * follow, each in its own test.
 */
#include "collab/ooxml/io/spreadsheet/exporter/naming/references.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <utility>

namespace brevane::docs::ooxml::exporter::sheet {
namespace {

TEST(References, NamesColumnsCellsAndRanges) {
  // 26 and 27, and 702 and 703, are the steps at which a letter is added; numbers below 1 have no
  // letters.
  const std::pair<int, std::string> columns[] = {
      {0, ""},    {-5, ""},   {1, "A"},    {26, "Z"},    {27, "AA"},
      {52, "AZ"}, {53, "BA"}, {702, "ZZ"}, {703, "AAA"}, {16384, "XFD"}};
  for (const auto& [column, letters] : columns) EXPECT_EQ(GenerateColName(column), letters);
  EXPECT_EQ(CellToRef(0, 0), "A1");
  EXPECT_EQ(CellToRef(9, 27), "AB10");
  EXPECT_EQ(CellToRef(9, 27, true), "$AB$10");
  EXPECT_EQ(CellToRef(kSheetEnd, kSheetEnd, true), "$XFD$1048576");
  // Written in place, in the room that the longest reference takes.
  for (const auto& [row, column] : {std::pair<int64_t, int64_t>{9, 27},
                                    {kSheetEnd, kSheetEnd},
                                    {0, 16383},
                                    {1048575, 16384},
                                    {0, 2147483646},
                                    {0, int64_t{1} << 32},
                                    {std::numeric_limits<int64_t>::min(), kSheetEnd - 1}}) {
    // Exactly the 27 bytes promised by the header. The last case fills them all: column number
    // 2147483647 takes seven letters, and the lowest row plus one takes nineteen digits and a
    // sign.
    char room[kMaxColumnRefSize + kMaxRowRefSize];
    // WriteColumnRef returns where the row number must begin, and WriteRowRef the end of the whole
    // text, which has no terminator. Column 2^32 becomes number 2^32 + 1, which narrows to 1 on
    // both sides and gives "A".
    EXPECT_EQ(std::string(room, WriteRowRef(row, WriteColumnRef(column, room))),
              CellToRef(row, column));
  }
  // Used as row and column alike, the index covers the numbers -1 to 800, and with them no
  // letters, one, two and three.
  for (int64_t column = -2; column < 800; ++column) {
    char room[kMaxColumnRefSize + kMaxRowRefSize];
    EXPECT_EQ(std::string(room, WriteRowRef(column, WriteColumnRef(column, room))),
              CellToRef(column, column));
  }
  EXPECT_EQ(RectToRef(2, 1, 2, 1), "B3");
  EXPECT_EQ(RectToRef(0, 0, 1, 0), "A1:A2");
  // Only the end marker is resolved: the range keeps its first corner and runs to the last row.
  EXPECT_EQ(RectToRef(0, 0, kSheetEnd, 0), "A1:A1048576");
  EXPECT_EQ(RectToRef(2, 0, 2, kSheetEnd), "A3:XFD3");
  EXPECT_EQ(RectToRef(0, 0, 4, 2, true), "$A$1:$C$5");
}

TEST(References, QuotesEverySheetName) {
  // Trailing apostrophes are dropped before the doubling, so "Q1''" ends clean, while a leading
  // one stays and is doubled. A name of nothing else leaves just the two quotes.
  const std::pair<std::string, std::string> names[] = {
      {"Sheet1", "'Sheet1'"}, {"Q1''", "'Q1'"},    {"", "''"},      {"'", "''"},
      {"Q 1", "'Q 1'"},       {"It's", "'It''s'"}, {"'a", "'''a'"},
  };
  for (const auto& [name, quoted] : names) EXPECT_EQ(FormatWorksheetNameRef(name), quoted);
  // A lone surrogate has no UTF-8 form, so the whole name counts as empty, including the "x" after
  // it.
  EXPECT_EQ(FormatWorksheetNameRef(std::u16string(u"\xD800x")), "''");
  EXPECT_EQ(FormatWorksheetNameRef(std::u16string(u"表\U0001F600")), "'表\U0001F600'");
  EXPECT_EQ(CombineNameAndRef("Sheet1", "$A$1:$A$5"), "'Sheet1'!$A$1:$A$5");
  EXPECT_EQ(CombineNameAndRef(u"It's", ""), "'It''s'!");
}

TEST(References, JoinsAndSplitsSourceIds) {
  EXPECT_EQ(CombineSrcId("s1", kDrawingTag), "s1:_drawing_tag");
  EXPECT_EQ(SplitSrcId("s1:_drawing_tag", kDrawingTag), "s1");
  EXPECT_EQ(SplitSrcId("s1", kDrawingTag), "s1");
  // One call takes off one tag, so an id tagged twice needs two calls.
  EXPECT_EQ(SplitSrcId("a:_drawing_tag:_drawing_tag", kDrawingTag), "a:_drawing_tag");
  EXPECT_EQ(SplitSrcId("a", ""), "a");
}

TEST(References, WritesErrorsCellTypesAndWidths) {
  EXPECT_EQ(ZuDocsSheetErrorToString(2), "#NULL!");
  EXPECT_EQ(ZuDocsSheetErrorToString(11), "#GETTING_DATA");
  // Codes on both sides of 11 are included to show that they fall back to "#VALUE!" rather than to
  // a neighbour's text.
  for (int code : {0, 1, 9, 10, 12}) EXPECT_EQ(ZuDocsSheetErrorToString(code), "#VALUE!");
  EXPECT_EQ(ConvertToSTCellType(model::STCellValueType_string), model::STCellType_string);
  EXPECT_EQ(ConvertToSTCellType(model::STCellValueType_bool), model::STCellType_bool);
  EXPECT_EQ(ConvertToSTCellType(model::STCellValueType_PBDEFAULT), model::STCellType_PBDEFAULT);
  // The padding adds 18 * 7 / 256, about 0.49 pixels, before the floor: 2.5 gives 17.99 and so 17,
  // and 0.1 gives 1.19 and so 1.
  const std::pair<double, double> widths[] = {{0, 0},   {1, 7},    {8.43, 59}, {9, 63},
                                              {10, 70}, {2.5, 17}, {-1, -7},   {0.1, 1}};
  for (const auto& [width, pixels] : widths) EXPECT_EQ(ColWidthToPx(width), pixels) << width;
}

TEST(References, RootsDefaultToTheSpreadsheetNamespace) {
  TreeNodePtr first = CreateTreeNodeWithDefaultNsMap();
  TreeNodePtr second = CreateTreeNodeWithDefaultNsMap();
  ASSERT_NE(first->namespaces, nullptr);
  // Each root gets a namespace map of its own.
  EXPECT_NE(first->namespaces, second->namespaces);
  const NamespaceBinding* binding = first->namespaces->Find("");
  ASSERT_NE(binding, nullptr);
  EXPECT_EQ(binding->uri, kDefaultSheetNs);
  for (const NamespaceBinding& other : *first->namespaces) {
    // The main namespace must be reachable through the empty prefix alone.
    if (!other.prefix.empty()) EXPECT_NE(other.uri, kDefaultSheetNs) << other.prefix;
  }
  EXPECT_TRUE(first->name.empty());
  EXPECT_TRUE(first->children.empty());
}

}  // namespace
}  // namespace brevane::docs::ooxml::exporter::sheet
