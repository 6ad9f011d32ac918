/*
 * Runs the importer's text conversions on short literal inputs and compares the results with fixed
 * values, mostly through tables of cases whose failure messages name the text at fault.
 * Conversions of plain text are called directly. Formula tests go through a fixture that parses a
 * text against a small in-memory workbook and prints the model back, so the cell used for parsing
 * and the one used for printing have to agree. Sheet ids differ from sheet names in these
 * workbooks, which exposes a lookup that confuses the two.
 */
#include "collab/ooxml/io/spreadsheet/importer/cache/sheet_util.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "collab/core/sheet/formula/formula_model/formula_model_util.h"
#include "collab/ooxml/io/spreadsheet/importer/cache/formula_parse_data_source.h"

namespace brevane::docs::ooxml::importer::sheet {
namespace {

using core::sheet::formula::ParseType;

// The largest 32-bit signed integer, which stands for an end without a limit. It also replaces the
// last row or column when an area runs the whole way from the first one, as A1:XFD1048576 does.
constexpr int64_t kOpen = 2147483647;

// Rows and columns count from 0 and the end is inclusive, so $B$2:$C$3 is 1, 1, 2, 2.
struct RefCase {
  std::string ref;
  int64_t r1, c1, r2, c2;
};

TEST(SheetUtilTest, ReadsReferencesOfCellsAreasRowsAndColumns) {
  // XFD is the 16384th column, index 16383. It turns into an open end in A1:XFD1048576, which
  // starts at column A, but stays 16383 in XFD1:XFD2, where the area covers that one column.
  const RefCase cases[] = {
      {"A1", 0, 0, 0, 0},
      {"$B$2:$C$3", 1, 1, 2, 2},
      {"A:A", 0, 0, kOpen, 0},
      {"1:1", 0, 0, 0, kOpen},
      {"A1:XFD1048576", 0, 0, kOpen, kOpen},
      {"XFD1:XFD2", 0, 16383, 1, 16383},
  };
  for (const RefCase& test : cases) {
    const ErrorOr<core::sheet::GridRange> range = RefToGridRange("S", test.ref);
    // Stops the test here on a failure, since the lines below read through `range` and need a
    // value in it.
    ASSERT_TRUE(range.ok()) << test.ref;
    EXPECT_EQ(range->sheet_id, "S");
    EXPECT_EQ(std::tie(range->rect.start.row, range->rect.start.col, range->rect.end.row,
                       range->rect.end.col),
              std::tie(test.r1, test.c1, test.r2, test.c2))
        << test.ref;
  }
  // A sheet-qualified text fails here because the sheet comes from the first argument;
  // ConvertSheetRef takes the qualified form.
  for (const std::string bad : {"", "A1:B2:C3", "Sheet1!A1"}) {
    EXPECT_EQ(RefToGridRange("S", bad).code(), 22) << bad;
  }
  EXPECT_EQ(RefToGridRange("S", "A1 B2").error->message, "Parse ref: A1 B2 error");
  // The space that makes a single reference invalid above separates two blocks here. Two spaces in
  // a row must not yield an empty block between them.
  EXPECT_EQ(SqrefToGridRanges("S", "A1:B2 D4").size(), 2);
  EXPECT_EQ(SqrefToGridRanges("S", "A1:B2  D4").size(), 2);
  // A block that names no cell costs that block alone; a reversed one is turned round.
  const std::vector<core::sheet::GridRange> kept = SqrefToGridRanges("S", "ZZZZ1 C3:B2 D:C");
  // ZZZZ1 lies beyond the last column and drops out, which leaves two of three. The indexing below
  // depends on this count.
  ASSERT_EQ(kept.size(), 2);
  EXPECT_TRUE(kept[0].rect == core::sheet::Rect({1, 1}, {2, 2}));
  // D:C becomes columns 2 to 3. Its rows run from 0 to the open end, so turning it round must swap
  // the columns and leave the rows in order.
  EXPECT_TRUE(kept[1].rect == core::sheet::Rect({0, 2}, {kOpen, 3}));
}

TEST(SheetUtilTest, SplitsSheetQualifiedReferences) {
  using Parts = std::tuple<std::string, std::string>;
  EXPECT_EQ(*ConvertToNameAndRef("'My Sheet'!A1:B2"), Parts("My Sheet", "A1:B2"));
  EXPECT_EQ(*ConvertToNameAndRef("Sheet1!#REF!"), Parts("Sheet1", "#REF!"));
  EXPECT_EQ(*ConvertToNameAndRef("'It''s'!A1"), Parts("It's", "A1"));
  // Apostrophes are read in pairs: the four after x become two, and the pair before x becomes one.
  EXPECT_EQ(*ConvertToNameAndRef("'Bob''s ''x'''' y'!A1"), Parts("Bob's 'x'' y", "A1"));
  EXPECT_EQ(ConvertToNameAndRef("A1").error->message, "Parse sheet ref:A1 error");
  // An apostrophe inside an unquoted name fails with a message about the name, unlike a text
  // without a sheet part, whose message quotes the whole text.
  EXPECT_EQ(ConvertToNameAndRef("My'Sheet!A1").error->message, "Parse sheet name:My'Sheet error");
  const ErrorOr<core::sheet::GridRange> range = ConvertSheetRef("Data!$A$1:$A$5");
  ASSERT_TRUE(range.ok());
  // The field holds the name "Data", not an id, so the name still has to be resolved before the
  // range can be matched against ids.
  EXPECT_EQ(range->sheet_id, "Data");
  EXPECT_EQ(range->rect.end.row, 4);
}

TEST(SheetUtilTest, ConvertsNamesValuesAndSizes) {
  // Column letters are base 26 without a zero digit: 28 is 1*26 + 2, hence AB, and 703 is 676 + 26
  // + 1, hence AAA.
  EXPECT_EQ(TansformCellName(28, 5), "AB5");
  EXPECT_EQ(TansformCellName(703, 1), "AAA1");
  EXPECT_EQ(TansformCellName(0, 5), "5");
  EXPECT_EQ(GenerateGuid2UnderlineFmt("{12345678-1234-1234-1234-123456789ABC}"),
            "12345678_1234_1234_1234_123456789ABC");
  // Without the braces the text is not taken for a GUID to rewrite, so its hyphens stay.
  EXPECT_EQ(GenerateGuid2UnderlineFmt("12345678-1234-1234-1234-123456789ABC"),
            "12345678-1234-1234-1234-123456789ABC");
  for (const std::string truthy : {"TRUE", "True", "1", "2"}) {
    EXPECT_TRUE(ConvertBoolByCellValue(truthy)) << truthy;
  }
  for (const std::string falsy : {"False", "0", "yes"}) {
    EXPECT_FALSE(ConvertBoolByCellValue(falsy)) << falsy;
  }
  EXPECT_EQ(ConvertErrorByCellValue("#N/A"), 8);
  // Error texts match by exact case, so the lower-case form falls back to code 1.
  EXPECT_EQ(ConvertErrorByCellValue("#n/a"), 1);
  // 9.140625 * 7 is 63.98, which gives 64 by rounding to the nearest pixel; cutting off the
  // fraction would give 63. 8.43 * 7 is 59.01 and gives 59.
  EXPECT_EQ(ColWidthToPx(9.140625), 64);
  EXPECT_EQ(ColWidthToPx(8.43), 59);
  EXPECT_EQ(ColWidthToPx(10), 70);
  // A point is 4/3 of a pixel at 96 pixels per inch: 15 * 4/3 is 20 and 14.25 * 4/3 is 19.
  EXPECT_EQ(RowHeightToPx(15), 20);
  EXPECT_EQ(RowHeightToPx(14.25), 19);
}

TEST(SheetUtilTest, MovesTheRelativeReferencesOfAFormula) {
  // The numbers are rows down and columns right. A "$" pins its own half alone, so $B4 moves to
  // $B5 and H$19 to I$19. Quoted text, the function name LOG10, which reads like a cell, and the
  // brackets of Table1[A1] must stay as they are. A reference pushed off the sheet becomes #REF!
  // while the rest of the formula survives.
  const std::tuple<std::string, int, int, std::string> cases[] = {
      {"SUMIF($B$19:$B$82,$B4,H$19:H$82)", 1, 1, "SUMIF($B$19:$B$82,$B5,I$19:I$82)"},
      {"A1+Sheet1!B2*'My Sheet'!C3", 2, 0, "A3+Sheet1!B4*'My Sheet'!C5"},
      {"VLOOKUP(A6,$D:$E,2,0)+SUM(C:C)+SUM(3:4)", 1, 1, "VLOOKUP(B7,$D:$E,2,0)+SUM(D:D)+SUM(4:5)"},
      {R"(CONCAT("A1",LOG10(A1),Table1[A1],1.5,TRUE))", 1, 0,
       R"(CONCAT("A1",LOG10(A2),Table1[A1],1.5,TRUE))"},
      {"A1+B1", -1, 0, "#REF!+#REF!"},
      {"XFD1", 0, 1, "#REF!"},
      // A whole span one of whose ends leaves the sheet is lost whole.
      {"SUM(1:1048576)+SUM(B:XFD)+$A$1", 1, 1, "SUM(#REF!)+SUM(#REF!)+$A$1"},
  };
  for (const auto& [text, rows, cols, moved] : cases) {
    EXPECT_EQ(ShiftFormulaText(text, rows, cols), moved) << text;
  }
}

TEST(SheetUtilTest, ReadsIsoDatesAsSerialNumbers) {
  // Judged by the 1900 date system's own numbers.
  const std::tuple<std::string, bool, std::optional<double>, bool> cases[] = {
      {"2024-03-01", false, 45352, false},
      {"1900-03-01", false, 61, false},
      {"1900-02-28", false, 59, false},
      {"1900-01-01", false, 1, false},
      {"2024-03-01T12:00:00Z", false, 45352.5, true},
      {"2024-03-01T06:00", false, 45352.25, true},
      {"2024-03-01T00:00:00.5", false, 45352 + 0.5 / 86400, true},
      {"1904-01-02", true, 1, false},
      {"2024-02-30", false, std::nullopt, false},
      {"1899-12-01", false, std::nullopt, false},
      {"2024-3-1", false, std::nullopt, false},
      {"2024-03-01 x", false, std::nullopt, false},
  };
  // The 1900 system counts a 29 February 1900 that never existed, so 28 February is 59 and 1 March
  // is 61. The 1904 system starts at 0 on 1 January 1904, which makes 2 January 1. Times add a
  // fraction of the day: 06:00 adds 0.25.
  for (const auto& [text, date1904, serial, time] : cases) {
    bool has_time = false;
    const std::optional<double> read = IsoDateToSerial(text, date1904, has_time);
    // Past this check both values are present or both are absent, so testing `read` alone is
    // enough before `*serial` is read.
    ASSERT_EQ(read.has_value(), serial.has_value()) << text;
    if (!read) continue;
    EXPECT_DOUBLE_EQ(*read, *serial) << text;
    EXPECT_EQ(has_time, time) << text;
  }
}

TEST(SheetUtilTest, ReadsIsoTimesAloneAsFractionsOfADay) {
  const std::pair<std::string, std::optional<double>> cases[] = {
      {"12:00:00", 0.5},           {"06:00", 0.25},
      {"T18:00:00Z", 0.75},        {"00:00:00.5", 0.5 / 86400},
      {"25:00:00", std::nullopt},  {"12:60", std::nullopt},
      {"12:00:00.", std::nullopt}, {"2024-03-01T12:00:00", std::nullopt},
      {"12", std::nullopt},        {"", std::nullopt},
  };
  // Hours and minutes are the least a time may hold, so "12" alone fails, and a decimal point
  // needs digits after it. A full date and time is refused as well; IsoDateToSerial reads that
  // form.
  for (const auto& [text, fraction] : cases) {
    const std::optional<double> read = IsoTimeToFraction(text);
    ASSERT_EQ(read.has_value(), fraction.has_value()) << text;
    if (read) EXPECT_DOUBLE_EQ(*read, *fraction) << text;
  }
}

// A workbook of the sheets S (id "s") and Later (id "l"), and the text of a model printed where it
// was parsed, as the export prints it.
class SheetUtilFormulaTest : public testing::Test {
 protected:
  SheetUtilFormulaTest() {
    workbook_.sheets = {{.id = "s", .name = "S"}, {.id = "l", .name = "Later"}};
  }

  // The position defaults to A1 of sheet S. It matters for relative references, which the model
  // stores as offsets from this cell.
  model::CTFormulaModel Parse(std::string_view text, int32_t row = 0, int32_t col = 0,
                              ParseType type = ParseType::kCell) {
    FormulaParseDataSource source(workbook_);
    return String2FormulaModelForImporter(text, row, col, "s", source, type);
  }
  // Pass the row and column given to Parse: offsets are turned back into addresses from here, so
  // another cell would print shifted references. The kXlsx form also leaves out the "@" of
  // implicit intersection.
  std::string Print(const model::CTFormulaModel& model, int64_t row = 0, int64_t col = 0) {
    return core::sheet::formula_model::FormulaModel2String(
        model, row, col,
        [this](const std::string& id) { return workbook_.FindSheetNameBySheetId(id); },
        [](const std::string&) { return nullptr; },
        core::sheet::formula_model::FormulaSerializeType::kXlsx);
  }

  WorkbookCache workbook_;
};

TEST_F(SheetUtilFormulaTest, RemovesFunctionPrefixesOnlyBeforeFunctionNames) {
  // Stacked prefixes go together, a leading "=" is not doubled, and a prefix inside a quoted
  // string is data and stays.
  const std::pair<std::string, std::string> cases[] = {
      {"_xlfn.CONCAT(A1,B1)", "=CONCAT(A1,B1)"},
      {"_xlfn._xlws.SORT(A1:A5)", "=SORT(A1:A5)"},
      {"_xludf.MYFUNC(1)", "=MYFUNC(1)"},
      {"=SUM(1)", "=SUM(1)"},
      {"", "="},
      {R"(CONCAT("_xlfn.X(",Later!A1))", R"(=CONCAT("_xlfn.X(",Later!A1))"},
  };
  for (const auto& [text, formula] : cases) EXPECT_EQ(Print(Parse(text)), formula) << text;
}

TEST_F(SheetUtilFormulaTest, ParsesReferencesRelativeToTheCellAndSheetsByName) {
  // At C3: B2 is one row and one column back; a later sheet resolves to its id.
  const model::CTFormulaModel model = Parse("B2+'Later'!$A$1:C2", 2, 2);
  // The parts are "=", the range of B2, the text "+@" and the range on Later.
  ASSERT_EQ(model.formula_part_list_size(), 4);
  EXPECT_EQ(model.formula_part_list(0).part_str().value(), "=");
  const model::CTFormulaRangeInfo& near = model.formula_part_list(1).range_info();
  EXPECT_EQ(near.start_row_index().value(), -1);
  EXPECT_EQ(near.start_col_index().value(), -1);
  EXPECT_TRUE(near.is_start_row_relative().value());
  // A reference without a sheet name keeps an empty id rather than "s", the sheet it was parsed
  // on.
  EXPECT_EQ(near.start_sheet_id().value(), "");
  // A range where one value is wanted is marked for implicit intersection, which the file's
  // form leaves unwritten.
  EXPECT_EQ(model.formula_part_list(2).part_str().value(), "+@");
  const model::CTFormulaRangeInfo& later = model.formula_part_list(3).range_info();
  EXPECT_EQ(later.start_sheet_id().value(), "l");
  EXPECT_EQ(later.end_sheet_id().value(), "l");
  EXPECT_FALSE(later.is_start_row_relative().value());
  EXPECT_EQ(Print(model, 2, 2), "=B2+Later!$A$1:C2");
  // Three-dimensional references span the sheets between their ends.
  const model::CTFormulaModel span = Parse("SUM(S:Later!A1)");
  // The one range part sits between the text before it and the text after it, and carries a
  // different sheet id at each end.
  ASSERT_EQ(span.formula_part_list_size(), 3);
  EXPECT_EQ(span.formula_part_list(1).range_info().start_sheet_id().value(), "s");
  EXPECT_EQ(span.formula_part_list(1).range_info().end_sheet_id().value(), "l");
}

TEST_F(SheetUtilFormulaTest, KeepsATextThatDoesNotParseWhole) {
  for (const std::string text : {"SUM(Table1[Col])", "[1]Sheet1!A1", "SUM((", "=1+"}) {
    const model::CTFormulaModel model = Parse(text);
    // One part means that nothing was split off: no half-read range remains beside the text, even
    // where a piece such as Sheet1!A1 would parse by itself.
    ASSERT_EQ(model.formula_part_list_size(), 1) << text;
    EXPECT_EQ(model.formula_part_list(0).part_str().value(),
              text.starts_with('=') ? text : "=" + text);
  }
}

TEST_F(SheetUtilFormulaTest, ParsesArrayAndDataTableFormulasAsFormulasOfNoSingleCell) {
  // A cell formula marks the implicit intersection of a range passed for one value; an array
  // formula takes the range whole.
  model::CTCellFormula formula;
  formula.mutable_character_data()->set_value("ABS(A1:A3)");
  FormulaParseDataSource source(workbook_);
  const auto text_of = [&](model::STCellFormulaType type) {
    formula.set_t(type);
    // The cell is E5, and the same 4, 4 is used for printing so that A1:A3 comes back unshifted.
    const std::optional<model::CTFormulaModel> model = ConventFormula(formula, {4, 4}, "s", source);
    // Printed as kModel because that form shows the "@"; in the kXlsx form the cell and array
    // cases would look alike.
    return model ? core::sheet::formula_model::FormulaModel2String(
                       *model, 4, 4, [](const std::string&) { return std::nullopt; },
                       [](const std::string&) { return nullptr; },
                       core::sheet::formula_model::FormulaSerializeType::kModel)
                 : "none";
  };
  EXPECT_EQ(text_of(model::STCellFormulaType_PBDEFAULT), "=ABS(@A1:A3)");
  EXPECT_EQ(text_of(model::STCellFormulaType_shared), "=ABS(@A1:A3)");
  EXPECT_EQ(text_of(model::STCellFormulaType_array), "=ABS(A1:A3)");
  EXPECT_EQ(text_of(model::STCellFormulaType_dataTable), "=ABS(A1:A3)");
  EXPECT_FALSE(ConventFormula(formula, {-1, 0}, "s", source));
}

TEST(FormulaParseDataSourceTest, ListsTheSheetsBetweenTwoEnds) {
  WorkbookCache workbook;
  workbook.sheets = {
      {.id = "i1", .name = "S1"}, {.id = "i2", .name = "My Sheet"}, {.id = "i3", .name = "S3"}};
  FormulaParseDataSource source(workbook);
  using Ids = std::vector<std::string>;
  // The ends may come in either order and the ids still follow the workbook's order. An unknown
  // end leaves just the known one, two unknown ends give an empty list, and the same sheet twice
  // is listed once.
  const std::tuple<std::string, std::string, Ids> cases[] = {
      {"i1", "i3", {"i1", "i2", "i3"}},
      {"i3", "i1", {"i1", "i2", "i3"}},
      {"i2", "x", {"i2"}},
      {"x", "i2", {"i2"}},
      {"x", "y", {}},
      {"i2", "i2", {"i2"}},
  };
  for (const auto& [first, second, ids] : cases) {
    EXPECT_EQ(source.GetSheetIdsAmongTwoSheets(first, second), ids) << first << " " << second;
  }
  // The name is looked up with its apostrophes still on, as a formula writes it.
  EXPECT_EQ(source.GetSheetIdBySheetName("'My Sheet'"), "i2");
  EXPECT_EQ(source.GetSheetNameBySheetId("i3"), "S3");
  EXPECT_EQ(source.GetSheetNames(), (std::vector<std::string>{"S1", "My Sheet", "S3"}));
  EXPECT_EQ(source.GetDefinedNameByName("S1"), nullptr);
}

TEST(SheetUtilTest, TurnsAListValidationIntoAFormula) {
  // EXACT compares the cell with each item, TEXTJOIN strings the results together and FIND looks
  // for a TRUE among them. With "No" in C3, the first case joins to "FALSE,TRUE", FIND returns 7
  // and the formula is true; with no match FIND fails and it is false. The blank item in a,,b must
  // survive as an item of its own.
  const std::pair<std::string, std::string> cases[] = {
      {R"("Yes,No")", R"(NOT(ISERROR(FIND("TRUE",TEXTJOIN(",",TRUE,EXACT({"Yes","No"},C3))))))"},
      {R"(="a,,b")", R"(NOT(ISERROR(FIND("TRUE",TEXTJOIN(",",TRUE,EXACT({"a","","b"},C3))))))"},
      {R"("")", R"(NOT(ISERROR(FIND("TRUE",TEXTJOIN(",",TRUE,EXACT({""},C3))))))"},
      {"=$A$1:$A$5", R"(NOT(ISERROR(FIND("TRUE",TEXTJOIN(",",TRUE,EXACT($A$1:$A$5,C3))))))"},
      {"=", "="},
  };
  for (const auto& [formula, expected] : cases) {
    EXPECT_EQ(ConvertDvFormula(formula, "C3"), expected) << formula;
  }
}

TEST(SheetUtilTest, FindsAreasAndJoinsRangesAndRows) {
  // C3 is a single cell, $D$4:E5 has "$", xF6:G7 starts in lower case and B2:C lacks a row.
  // Z10:AA11 counts although no space precedes it, since a word begins after the parenthesis.
  EXPECT_EQ(SplitSqref("A1:B2 C3 $D$4:E5 xF6:G7 (H8:I9)Z10:AA11; B2:C"),
            (std::vector<std::string>{"A1:B2", "H8:I9", "Z10:AA11"}));
  const core::sheet::Location expanded = ExpandLocation({2, 7}, {5, 1});
  // Row and column are maximised separately, so the result (5, 7) is neither of the inputs.
  EXPECT_EQ(std::make_pair(expanded.row, expanded.col), std::make_pair(int64_t{5}, int64_t{7}));
  using core::sheet::GridRange;
  const auto union_of = [](const GridRange& a, const GridRange& b) {
    const GridRange joined = GridRangeUnion(a, b);
    return std::make_tuple(joined.sheet_id, joined.rect.start.row, joined.rect.start.col,
                           joined.rect.end.row, joined.rect.end.col);
  };
  // The result is the bounding box, rows 1 to 6 and columns 0 to 5, and so takes in cells that
  // belong to neither range.
  EXPECT_EQ(union_of(GridRange("s", {1, 4}, {2, 5}), GridRange("s", {3, 0}, {6, 1})),
            std::make_tuple(std::string("s"), 1, 0, 6, 5));
  EXPECT_EQ(union_of(GridRange("s", {1, 4}, {2, 5}), GridRange("t", {3, 0}, {6, 1})),
            std::make_tuple(std::string(), 0, 0, 0, 0));

  model::CTRowSml row;
  // The row number and the cell are set on one side only, to show that they do not affect the
  // comparison.
  row.mutable_r()->set_value(3);
  row.add_c()->mutable_r()->set_value("A3");
  model::CTRowSml other;
  other.mutable_hidden()->set_value(false);  // As if absent.
  EXPECT_TRUE(CompareSheetRowAttr(row, other));
  other.mutable_ht()->set_value(20);
  EXPECT_FALSE(CompareSheetRowAttr(row, other));
}

}  // namespace
}  // namespace brevane::docs::ooxml::importer::sheet
