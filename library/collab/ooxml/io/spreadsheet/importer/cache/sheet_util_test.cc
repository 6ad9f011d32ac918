#include "collab/ooxml/io/spreadsheet/importer/cache/sheet_util.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <utility>

namespace brevane::docs::ooxml::importer::sheet {
namespace {

constexpr int64_t kOpen = 2147483647;

struct RefCase {
  std::string ref;
  int64_t r1, c1, r2, c2;
};

TEST(SheetUtilTest, ReadsReferencesOfCellsAreasRowsAndColumns) {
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
    ASSERT_TRUE(range.ok()) << test.ref;
    EXPECT_EQ(range->sheet_id, "S");
    EXPECT_EQ(std::tie(range->rect.start.row, range->rect.start.col, range->rect.end.row,
                       range->rect.end.col),
              std::tie(test.r1, test.c1, test.r2, test.c2))
        << test.ref;
  }
  for (const std::string bad : {"", "A1:B2:C3", "Sheet1!A1"}) {
    EXPECT_EQ(RefToGridRange("S", bad).code(), 22) << bad;
  }
  EXPECT_EQ(RefToGridRange("S", "A1 B2").error->message, "Parse ref: A1 B2 error");
  EXPECT_EQ(SqrefToGridRanges("S", "A1:B2 D4").size(), 2);
  EXPECT_EQ(SqrefToGridRanges("S", "A1:B2  D4").size(), 2);
}

TEST(SheetUtilTest, SplitsSheetQualifiedReferences) {
  using Parts = std::tuple<std::string, std::string>;
  EXPECT_EQ(*ConvertToNameAndRef("'My Sheet'!A1:B2"), Parts("My Sheet", "A1:B2"));
  EXPECT_EQ(*ConvertToNameAndRef("Sheet1!#REF!"), Parts("Sheet1", "#REF!"));
  EXPECT_EQ(*ConvertToNameAndRef("'It''s'!A1"), Parts("It's", "A1"));
  EXPECT_EQ(*ConvertToNameAndRef("'Bob''s ''x'''' y'!A1"), Parts("Bob's 'x'' y", "A1"));
  EXPECT_EQ(ConvertToNameAndRef("A1").error->message, "Parse sheet ref:A1 error");
  EXPECT_EQ(ConvertToNameAndRef("My'Sheet!A1").error->message, "Parse sheet name:My'Sheet error");
  const ErrorOr<core::sheet::GridRange> range = ConvertSheetRef("Data!$A$1:$A$5");
  ASSERT_TRUE(range.ok());
  EXPECT_EQ(range->sheet_id, "Data");
  EXPECT_EQ(range->rect.end.row, 4);
}

TEST(SheetUtilTest, ConvertsNamesValuesAndSizes) {
  EXPECT_EQ(TansformCellName(28, 5), "AB5");
  EXPECT_EQ(TansformCellName(703, 1), "AAA1");
  EXPECT_EQ(TansformCellName(0, 5), "5");
  EXPECT_EQ(GenerateGuid2UnderlineFmt("{12345678-1234-1234-1234-123456789ABC}"),
            "12345678_1234_1234_1234_123456789ABC");
  EXPECT_EQ(GenerateGuid2UnderlineFmt("12345678-1234-1234-1234-123456789ABC"),
            "12345678-1234-1234-1234-123456789ABC");
  for (const std::string truthy : {"TRUE", "True", "1", "2"}) {
    EXPECT_TRUE(ConvertBoolByCellValue(truthy)) << truthy;
  }
  for (const std::string falsy : {"False", "0", "yes"}) {
    EXPECT_FALSE(ConvertBoolByCellValue(falsy)) << falsy;
  }
  EXPECT_EQ(ConvertErrorByCellValue("#N/A"), 8);
  EXPECT_EQ(ConvertErrorByCellValue("#n/a"), 1);
  EXPECT_EQ(ColWidthToPx(9.140625), 64);
  EXPECT_EQ(ColWidthToPx(8.43), 59);
  EXPECT_EQ(ColWidthToPx(10), 70);
  EXPECT_EQ(RowHeightToPx(15), 20);
  EXPECT_EQ(RowHeightToPx(14.25), 19);
}

TEST(SheetUtilTest, MovesTheRelativeReferencesOfAFormula) {
  const std::tuple<std::string, int, int, std::string> cases[] = {
      {"SUMIF($B$19:$B$82,$B4,H$19:H$82)", 1, 1, "SUMIF($B$19:$B$82,$B5,I$19:I$82)"},
      {"A1+Sheet1!B2*'My Sheet'!C3", 2, 0, "A3+Sheet1!B4*'My Sheet'!C5"},
      {"VLOOKUP(A6,$D:$E,2,0)+SUM(C:C)+SUM(3:4)", 1, 1, "VLOOKUP(B7,$D:$E,2,0)+SUM(D:D)+SUM(4:5)"},
      {R"(CONCAT("A1",LOG10(A1),Table1[A1],1.5,TRUE))", 1, 0,
       R"(CONCAT("A1",LOG10(A2),Table1[A1],1.5,TRUE))"},
      {"A1+B1", -1, 0, "#REF!+#REF!"},
      {"XFD1", 0, 1, "#REF!"},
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
  for (const auto& [text, date1904, serial, time] : cases) {
    bool has_time = false;
    const std::optional<double> read = IsoDateToSerial(text, date1904, has_time);
    ASSERT_EQ(read.has_value(), serial.has_value()) << text;
    if (!read) continue;
    EXPECT_DOUBLE_EQ(*read, *serial) << text;
    EXPECT_EQ(has_time, time) << text;
  }
}

TEST(SheetUtilTest, RemovesFunctionPrefixesOnlyBeforeFunctionNames) {
  const std::pair<std::string, std::string> cases[] = {
      {"_xlfn.CONCAT(A1,B1)", "=CONCAT(A1,B1)"},
      {"_xlfn._xlws.SORT(A1:A5)", "=SORT(A1:A5)"},
      {"_xludf.MYFUNC(1)", "=MYFUNC(1)"},
      {"=SUM(1)", "=SUM(1)"},
      {"", "="},
      {R"(CONCAT("_xlfn.X(",'_xlfn.Y('!A1))", R"(=CONCAT("_xlfn.X(",'_xlfn.Y('!A1))"},
      {"a_xlfn.B(1)", "=a_xlfn.B(1)"},
  };
  for (const auto& [text, formula] : cases) {
    const model::CTFormulaModel model = String2FormulaModelForImporter(text, 0, 0, "S", nullptr, 0);
    ASSERT_EQ(model.formula_part_list_size(), 1) << text;
    EXPECT_EQ(model.formula_part_list(0).part_str().value(), formula) << text;
  }
}

TEST(SheetUtilTest, TurnsAListValidationIntoAFormula) {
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
  EXPECT_EQ(SplitSqref("A1:B2 C3 $D$4:E5 xF6:G7 (H8:I9)Z10:AA11; B2:C"),
            (std::vector<std::string>{"A1:B2", "H8:I9", "Z10:AA11"}));
  const core::sheet::Location expanded = ExpandLocation({2, 7}, {5, 1});
  EXPECT_EQ(std::make_pair(expanded.row, expanded.col), std::make_pair(int64_t{5}, int64_t{7}));
  using core::sheet::GridRange;
  const auto union_of = [](const GridRange& a, const GridRange& b) {
    const GridRange joined = GridRangeUnion(a, b);
    return std::make_tuple(joined.sheet_id, joined.rect.start.row, joined.rect.start.col,
                           joined.rect.end.row, joined.rect.end.col);
  };
  EXPECT_EQ(union_of(GridRange("s", {1, 4}, {2, 5}), GridRange("s", {3, 0}, {6, 1})),
            std::make_tuple(std::string("s"), 1, 0, 6, 5));
  EXPECT_EQ(union_of(GridRange("s", {1, 4}, {2, 5}), GridRange("t", {3, 0}, {6, 1})),
            std::make_tuple(std::string(), 0, 0, 0, 0));

  model::CTRowSml row;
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
