/*
 * Checks the answers of WorkbookData against a small workbook built in memory, with expected
 * values written out by hand or computed beside the call. The fixture owns the workbook and the
 * value cache; a test writes cells straight into the worksheet and its value store, then asks a
 * data source made over both. The source reads the workbook and the cache at the time of each
 * call, so several tests change a setting or a cached result after the source exists and expect
 * the next read to follow. Calculated values take precedence over stored cells, and displayed rows
 * over stored rows once a sorted view is active.
 */
#include "collab/core/sheet/formula/source/workbook_data.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace brevane::docs::core::sheet::formula {
namespace {

// Sheet "s1" (Data) with a few typed cells, a chart-like sheet "g1" also named Data after it, and
// sheet "s2" (data).
class WorkbookDataTest : public ::testing::Test {
 protected:
  // Sheet order is s1, g1, s2. The names Data and data differ only in case, which lets a test tell
  // exact name matching from loose matching; g1 is not a grid sheet and so has no cells to read.
  WorkbookDataTest() {
    SheetManager& sheets = workbook_->mutable_sheet_manager();
    sheets.InsertWorksheet(0, "s1", u"Data", 200, 60);
    sheets.InitWorksheetFromTemporary("s1");
    sheets.InsertGridmere(1, "g1", u"Other");
    sheets.InsertWorksheet(2, "s2", u"data", 10, 10);
    sheets.InitWorksheetFromTemporary("s2");
  }

  // Returns the live worksheet, so a write through it is visible to sources that were made
  // earlier.
  Worksheet& sheet() { return *workbook_->sheet_manager().GetWorksheetById("s1"); }
  ValueStore& store() { return workbook_->mutable_value_store(); }
  // The cell holds the id that the string store returned, not the text itself; the last field is
  // the format index, 0 here.
  void Text(int row, int col, const std::string& text) {
    sheet().SetCellData(row, col, {model::STCellType_string, store().SetString(text), 0});
  }
  void Number(int row, int col, double value, int32_t xf = 0) {
    sheet().SetCellData(row, col, {model::STCellType_number, store().numbers.Add(value), xf});
  }
  // Yields the index of a format record in which only the number format id is set; Number takes it
  // as `xf`.
  int32_t FormatXf(int32_t num_fmt_id) {
    model::CTXf xf;
    xf.mutable_num_fmt_id()->set_value(num_fmt_id);
    return workbook_->mutable_xf_store().SetXf(xf);
  }
  // A WorkbookData holds mutexes and can be neither copied nor moved; returning it as a temporary
  // works because it is built directly in the caller's variable. Each call gives a new source over
  // the same workbook and cache.
  WorkbookData Source() { return WorkbookData(workbook_, &cache_); }
  // Null has its own text, so a comparison with an expected string fails readably instead of
  // dereferencing null.
  static std::string Debug(const ResultPtr& result) {
    return result == nullptr ? "null" : result->ShortDebugString();
  }

  std::shared_ptr<Workbook> workbook_ = std::make_shared<Workbook>();
  // Sources keep a plain pointer to this cache. As a fixture member it outlives the sources, which
  // are locals of the test bodies.
  CalcValueCache cache_;
};

TEST_F(WorkbookDataTest, ReadsStoredCellsByKind) {
  Text(0, 0, "");
  Number(0, 1, 0);
  Number(0, 2, 128);
  Number(0, 3, 129.5);
  // A boolean and an error carry their value in the cell's second field; unlike text and numbers,
  // nothing is added to the value store for them.
  sheet().SetCellData(0, 4, {model::STCellType_bool, 1, 0});
  sheet().SetCellData(0, 5, {model::STCellType_error, 7, 0});
  model::CTRst rich;
  rich.mutable_t()->set_value("ab");
  // The rich text's own text and its run are joined when read: "ab" and "cd" give "abcd".
  rich.add_r()->mutable_t()->set_value("cd");
  sheet().SetCellData(0, 6, {model::STCellType_richString, store().AddRichString(rich), 0});
  const WorkbookData source = Source();
  const struct {
    int col;
    std::string value;
    bool empty;
    // A missing cell reads as the empty text, just like column 0, but its type is 0; the type is
    // what tells the two apart. The number 0 in column 1 does not count as empty.
    int32_t type;
  } cases[] = {
      {0, "String:", true, model::STCellType_string},
      {1, "Number:0", false, model::STCellType_number},
      {2, "Number:128", false, model::STCellType_number},
      {3, "Number:129.5", false, model::STCellType_number},
      {4, "Bool:true", false, model::STCellType_bool},
      {5, "Error:" + std::to_string(static_cast<int>(ConvertToFormulaError(STErrorCode{7}))), false,
       model::STCellType_error},
      {6, "String:abcd", false, model::STCellType_richString},
      {9, "String:", true, 0},  // no cell
  };
  for (const auto& c : cases) {
    const ResultPtr value = source.GetCellValue(0, c.col, "s1");
    EXPECT_EQ(Debug(value), c.value) << c.col;
    EXPECT_EQ(source.IsCellEmpty(0, c.col, "s1"), c.empty) << c.col;
    EXPECT_EQ(source.GetCellType(0, c.col, "s1"), c.type) << c.col;
    // Must stop the test here, since the next check dereferences the value.
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->format.type, FormulaNumberFormatType::kFormatGeneral) << c.col;
  }
  // Only loaded grid sheets have cells.
  EXPECT_EQ(source.GetCellValue(0, 0, "g1"), nullptr);
  // An unknown sheet id gives the same null as a sheet without cells. IsCellEmpty has no third
  // answer and reports such a cell as empty.
  EXPECT_EQ(source.GetCellValue(0, 0, "nowhere"), nullptr);
  EXPECT_TRUE(source.IsCellEmpty(0, 1, "g1"));
}

TEST_F(WorkbookDataTest, FormulaResultsAndTheValueCache) {
  model::CTCellFormulaZuds formula;
  model::CTCellFormulaResult& result = *formula.mutable_formula_result();
  result.set_type(model::STCellValueType_error);
  result.mutable_value_id()->set_value(7);
  // Message arguments are kept as string ids; the source has to resolve them to text, here "A1".
  result.add_error_message_arg_ids()->set_value(store().SetString("A1"));
  sheet().SetCellData(1, 0, {model::STCellType_formula, store().formulas.Set(formula), 0});
  Number(1, 1, 5);
  Number(1, 2, 6);
  WorkbookData source = Source();
  const ResultPtr error = source.GetCellValue(1, 0, "s1");
  ASSERT_NE(error, nullptr);
  ASSERT_EQ(error->type(), CalculateResultType::kResultError);
  EXPECT_EQ(static_cast<const ErrorResult&>(*error).args, std::vector<std::string>{"A1"});
  EXPECT_TRUE(source.IsCellHasFormulaResult(1, 0, "s1", CustomNodeType::kFormula));
  EXPECT_FALSE(source.IsCellHasFormulaResult(1, 1, "s1", CustomNodeType::kFormula));

  // A calculated value is answered itself; a cleared cell reads empty whatever it stores.
  auto calculated = std::make_shared<NumberResult>(42);
  calculated->format = {FormulaNumberFormatType::kFormatPercent, "0%"};
  // Cell (1, 1) stores 5 but has a calculated 42, and cell (1, 2) stores 6 but is marked as
  // cleared. Neither stored cell is touched.
  cache_.SetResult(1, 1, "s1", CellAndCustomNodeValueResult{.result = calculated});
  cache_.RemoveCellContent(1, 2, "s1");
  // Compares pointers: the cached object itself must come back, not an equal copy. Its format
  // comes along, hence the "0%" pattern although the stored cell has format index 0.
  EXPECT_EQ(source.GetCellValue(1, 1, "s1"), calculated);
  EXPECT_EQ(source.GetCellNumberFormat(1, 1, "s1").pattern, "0%");
  EXPECT_EQ(Debug(source.GetCellValue(1, 2, "s1")), "String:");
  EXPECT_TRUE(source.IsCellEmpty(1, 2, "s1"));
  EXPECT_EQ(source.GetCellType(1, 2, "s1"), 0);
}

// A formula cell stores its error as the model's code and message id; every error reads back as
// one of the same code and message.
TEST_F(WorkbookDataTest, EveryFormulaErrorReadsBackFromItsCellFields) {
  // Every round overwrites the same cell. The check compares code and message id instead of the
  // error value, because those two fields are what the cell stores.
  for (int32_t error = 1; error <= kLastFormulaError; ++error) {
    const FormulaError kind{error};
    model::CTCellFormulaZuds formula;
    model::CTCellFormulaResult& result = *formula.mutable_formula_result();
    result.set_type(model::STCellValueType_error);
    result.mutable_value_id()->set_value(GetSTErrorCode(kind));
    result.set_error_message_id(GetSTErrorHelperMessageId(kind));
    sheet().SetCellData(2, 0, {model::STCellType_formula, store().formulas.Set(formula), 0});
    const ResultPtr back = Source().GetCellValue(2, 0, "s1");
    ASSERT_NE(back, nullptr) << error;
    ASSERT_EQ(back->type(), CalculateResultType::kResultError) << error;
    const FormulaError read = static_cast<const ErrorResult&>(*back).error;
    EXPECT_EQ(GetSTErrorCode(read), GetSTErrorCode(kind)) << error;
    EXPECT_EQ(GetSTErrorHelperMessageId(read), GetSTErrorHelperMessageId(kind)) << error;
  }
}

// With format "0.00", 1.23456 reads as 1.23 only when full precision is explicitly false; an
// absent setting behaves like true.
TEST_F(WorkbookDataTest, NumbersRoundToTheirFormatOnlyWithoutFullPrecision) {
  Number(2, 0, 1.23456, FormatXf(2));  // 0.00
  const WorkbookData source = Source();
  EXPECT_EQ(source.GetCellNumberFormat(2, 0, "s1").pattern, "0.00");
  const struct {
    std::optional<bool> full_precision;
    std::string value;
  } cases[] = {{std::nullopt, "Number:1.23456"}, {true, "Number:1.23456"}, {false, "Number:1.23"}};
  for (const auto& c : cases) {
    model::CTCalcPr& calc = workbook_->mutable_calc_pr();
    // Clearing first makes the nullopt case test a truly absent setting, not one left by another
    // round.
    calc.clear_full_precision();
    if (c.full_precision) calc.mutable_full_precision()->set_value(*c.full_precision);
    EXPECT_EQ(Debug(source.GetCellValue(2, 0, "s1")), c.value);
  }
}

// Masked, every number read is the next value of the process's pseudo-random sequence; other
// values and the stored number stay.
TEST_F(WorkbookDataTest, MaskedNumbersReadAsPseudoRandomIntegers) {
  Number(0, 0, 12.5);
  Text(0, 1, "kept");
  const WorkbookData source = Source();
  store().mask_numbers = true;
  std::srand(7);
  // The remainder keeps the expected value between 0 and 2147483646, and the two draws must be
  // made in the order in which the reads will happen.
  const int first = std::rand() % 2147483647;
  const int second = std::rand() % 2147483647;
  // Restarts the sequence so that the source's first draw equals `first`. Nothing else may call
  // std::rand between here and the reads, or the expected values shift.
  std::srand(7);
  EXPECT_EQ(Debug(source.GetCellValue(0, 0, "s1")), "Number:" + std::to_string(first));
  EXPECT_EQ(Debug(source.GetCellValue(0, 0, "s1")), "Number:" + std::to_string(second));
  EXPECT_EQ(Debug(source.GetCellValue(0, 1, "s1")), "String:kept");
  store().mask_numbers = false;
  EXPECT_EQ(Debug(source.GetCellValue(0, 0, "s1")), "Number:12.5");
}

// A calculation that holds only one of the interfaces gets the same answers.
TEST_F(WorkbookDataTest, AnswersThroughTheCalculationsInterfaces) {
  Number(0, 0, 3);
  WorkbookData source = Source();
  // The same object is reached through its base classes, so each call below tests virtual dispatch
  // as well as the answer. With no sorted view row 4 maps to itself, and a plain number has no
  // formula model.
  SupportedCalculateDataSource& calculate = source;
  CalculationBasicDataGetterApi& basic = calculate;
  CalculationEnhancedDataGetterApi& enhanced = calculate;
  CalculationFormulaDataGetterApi& formulas = calculate;
  SupportedParseDataSource& parse = calculate;
  EXPECT_EQ(Debug(basic.GetCellValue(0, 0, "s1")), "Number:3");
  EXPECT_EQ(basic.GetSheetNameBySheetId("s2"), "data");
  EXPECT_EQ(calculate.GetSheetIdBySheetName("Data"), "s1");
  EXPECT_EQ(parse.GetSheetNames().size(), 3u);
  EXPECT_FALSE(enhanced.IsCellFiltered(0, 0, "s1"));
  EXPECT_EQ(enhanced.GetArrayFormulaResultRange(0, 0, "s1"), std::nullopt);
  EXPECT_EQ(formulas.ConvertDataRowToViewRow("s1", 4, 0), 4);
  EXPECT_EQ(formulas.GetCellFormulaModel(0, 0, "s1", std::nullopt), nullptr);
}

// The index and GetSheetNames count sheets of every kind, while the lookups between name and id
// know grid sheets only. So g1 is found at index 1 and its name is listed, yet neither name lookup
// answers for it.
TEST_F(WorkbookDataTest, SheetsByNameAndIndex) {
  WorkbookData source = Source();
  EXPECT_EQ(source.GetSheetIdBySheetName("data"), "s2");
  EXPECT_EQ(source.GetSheetIdBySheetName("Data"), "s1");
  EXPECT_EQ(source.GetSheetIdBySheetName("Other"), std::nullopt);  // not a grid sheet
  EXPECT_EQ(source.GetSheetNameBySheetId("g1"), std::nullopt);
  EXPECT_EQ(source.GetSheetNames(), (std::vector<std::string>{"Data", "Other", "data"}));
  EXPECT_EQ(source.GetSheetIdBySheetIndex(1), "g1");
  EXPECT_EQ(source.GetSheetIdBySheetIndex(-1), std::nullopt);
  EXPECT_TRUE(source.IsSheetExist("g1"));
  EXPECT_EQ(source.GetRowCountBySheetId("s1"), 200);
  EXPECT_EQ(source.GetColCountBySheetId("g1"), 0);
}

TEST_F(WorkbookDataTest, DisplayedRowsOfASortedViewMapToStoredRows) {
  // The filter covers rows 4 to 8 and columns 0 to 1, with row 4 as its header.
  workbook_->mutable_workbook_range_manager().Set(std::make_shared<WorkbookRange>(
      "f1", GridRange("s1", Rect({4, 0}, {8, 1})), model::STWorkbookRangeType_filter));
  model::CTCustomSheetView view;
  view.mutable_filter_id()->set_value("f1");
  CustomSheetViewManager& views = sheet().mutable_custom_sheet_view_manager();
  views.Add("v1", CustomSheetView(view));
  views.set_active_view_id("v1");
  // Rows 5 and 8 trade places: displayed row 5 shows stored row 8 and the reverse. The pair for
  // row 4 has no effect, as the header row is not mapped, and column 2 lies outside the range, so
  // row 8 there reads itself.
  views.ResetSort({{4, 7}, {5, 8}, {8, 5}});
  Text(4, 0, "header");
  Text(5, 0, "stored five");
  Text(8, 0, "stored eight");
  Text(8, 2, "outside");
  const WorkbookData source = Source();
  EXPECT_EQ(Debug(source.GetCellValue(4, 0, "s1")), "String:header");  // the header row stays
  EXPECT_EQ(Debug(source.GetCellValue(5, 0, "s1")), "String:stored eight");
  EXPECT_EQ(Debug(source.GetCellValue(8, 0, "s1")), "String:stored five");
  EXPECT_EQ(Debug(source.GetCellValue(8, 2, "s1")), "String:outside");
  EXPECT_EQ(source.ConvertDataRowToViewRow("s1", 8, 0), 5);
  EXPECT_EQ(source.ConvertViewRowToDataRow("s1", 4, 0), 4);
  EXPECT_EQ(source.GetActiveFilterViewRange("s1"), GridRange("s1", Rect({4, 0}, {8, 1})));
  EXPECT_EQ(source.GetActiveFilterViewRange("s2"), std::nullopt);
}

TEST_F(WorkbookDataTest, StylesAndHyperlinks) {
  model::CTCol column;
  column.mutable_width()->set_value(20);
  sheet().SetColProperty(3, 3, column);
  Text(0, 3, "x");
  model::CTHyperlinkSml link;
  link.mutable_url()->set_value("https://example.org/a");
  sheet().SetHyperlink(0, 3, link);
  const WorkbookData source = Source();
  EXPECT_EQ(source.GetCellStyle(0, 3, "s1").width, 20);
  // The width of 20 belongs to column 3, but a position without a cell answers 101 and does not
  // take the column's width.
  EXPECT_EQ(source.GetCellStyle(1, 3, "s1").width, 101);  // no cell
  EXPECT_EQ(source.GetCellHyperlinks(0, 3, "s1"),
            std::vector<std::string>{"https://example.org/a"});
  EXPECT_TRUE(source.GetCellHyperlinks(1, 3, "s1").empty());
}

// The occupied cells of a rectangle, forward and backward, against a plain list.
TEST_F(WorkbookDataTest, IteratesTheOccupiedCellsBothWays) {
  // Listed by row, then by column, which is also the order expected of the forward walk.
  const std::vector<std::pair<int, int>> cells = {{1, 2}, {1, 40}, {3, 0}, {3, 50}, {130, 1}};
  for (const auto& [row, col] : cells)
    Text(row, col, std::to_string(row) + "," + std::to_string(col));
  Text(0, 0, "outside");
  const WorkbookData source = Source();
  const auto walk = source.GetCellValueIterator({.row = 1, .col = 0, .sheet_id = "s1"},
                                                {.row = 150, .col = 59, .sheet_id = "s1"});
  ASSERT_NE(walk, nullptr);
  std::vector<std::string> forward;
  // A null value ends the walk. The cast needs no type check because Text wrote every cell in the
  // rectangle.
  for (ResultPtr value = walk->GetFirst(); value != nullptr; value = walk->GetNext()) {
    forward.push_back(static_cast<const StringResult&>(*value).value);
  }
  std::vector<std::string> expected;
  for (const auto& [row, col] : cells)
    expected.push_back(std::to_string(row) + "," + std::to_string(col));
  EXPECT_EQ(forward, expected);
  EXPECT_TRUE(walk->IsEnd());
  // An exhausted walk stays exhausted: further calls give null and a position of row -1, while
  // GetRow rests one past the last row, 151 for a rectangle ending at 150.
  EXPECT_EQ(walk->GetNext(), nullptr);
  EXPECT_EQ(walk->GetNextPosition().row, -1);
  EXPECT_EQ(walk->GetRow(), 151);
  std::vector<std::string> backward;
  // The same iterator restarts from the far end, whatever the forward walk left behind.
  for (ResultPtr value = walk->GetReverseFirst(); value != nullptr;
       value = walk->GetReverseNext()) {
    backward.push_back(static_cast<const StringResult&>(*value).value);
  }
  EXPECT_EQ(backward, std::vector<std::string>(expected.rbegin(), expected.rend()));
  EXPECT_TRUE(walk->IsReverseEnd());
  // The first occupied cell, (1, 2), not the rectangle's corner (1, 0).
  EXPECT_EQ(walk->GetFirstPosition(), (CellAddress{.row = 1, .col = 2, .sheet_id = "s1"}));

  // No cell lies in rows 10 to 20, so both walks are empty and the position is -1, -1 without a
  // sheet. The iterator itself still exists; a null iterator means that the sheet has no
  // worksheet, as for g1.
  const auto none = source.GetCellValueIterator({.row = 20, .col = 0, .sheet_id = "s1"},
                                                {.row = 10, .col = 5, .sheet_id = "s1"});
  ASSERT_NE(none, nullptr);
  EXPECT_EQ(none->GetFirst(), nullptr);
  EXPECT_TRUE(none->IsEnd());
  EXPECT_EQ(none->GetReverseFirst(), nullptr);
  EXPECT_TRUE(none->IsReverseEnd());
  EXPECT_EQ(none->GetFirstPosition(), (CellAddress{.row = -1, .col = -1, .sheet_id = ""}));
  EXPECT_EQ(source.GetCellValueIterator({.sheet_id = "g1"}, {.sheet_id = "g1"}), nullptr);
}

}  // namespace
}  // namespace brevane::docs::core::sheet::formula
