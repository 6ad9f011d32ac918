/*
 * Builds small one-sheet workbooks in memory, turns the sheet into a set-range mutation and
 * follows the ids in its cells to the records they name. Those ids point into the mutation's own
 * value and format tables, not into the workbook's stores, so the tests look values up there. The
 * same builder has two outputs, messages inside the mutation or bytes in a `SetRangeTail`, and
 * several tests run both and hold them to the same result. The sheet must be inserted and loaded
 * before cells are set, and the command must outlive the references taken into its mutation.
 */
#include "collab/api/sheet/fetch/file_data_cells.h"

#include <google/protobuf/text_format.h>
#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "collab/core/sheet/mutation/cell/cell_mutations.h"
#include "collab/core/sheet/object/workbook_range.h"
#include "collab/core/sheet/workbook/workbook.h"

namespace brevane::docs::api::sheet::collab {
namespace {

// The worksheet s1 of `workbook`, made and loaded.
core::sheet::Worksheet& AddSheet(core::sheet::Workbook& workbook, int32_t rows, int32_t cols) {
  // The insert comes first because the two calls after it find the sheet by the id it gives. The
  // result is a reference into the workbook, so a caller must keep the workbook alive while using
  // it.
  core::sheet::SheetManager& sheets = workbook.mutable_sheet_manager();
  sheets.InsertWorksheet(0, "s1", u"Sheet1", rows, cols);
  sheets.InitWorksheetFromTemporary("s1");
  return *sheets.GetWorksheetById("s1");
}

// Stores three cells out of order and expects two entries, sorted by row, whose ids lead to the
// right number, text and font in the mutation's own tables.
TEST(FileDataCells, CellsCarryTheirOwnValuesAndFormats) {
  core::sheet::Workbook workbook;
  core::sheet::Worksheet& sheet = AddSheet(workbook, 100, 26);
  core::sheet::ValueStore& values = workbook.mutable_value_store();
  // Takes a place in the workbook's store ahead of "hello". The mutation holds only used values,
  // so an id copied over unchanged would not lead to "hello" in its table.
  values.SetString("unused");
  const int32_t hello = values.SetString("hello");
  model::CTFontSml bold;
  bold.mutable_b()->set_value(true);
  model::CTXf xf;
  xf.mutable_font_id()->set_value(workbook.mutable_xf_store().SetFont(bold));
  const int32_t styled = workbook.mutable_xf_store().SetXf(xf);
  // Set before the cells of row 0, yet expected as the second entry: entries follow the position
  // in the sheet, not the order of the calls.
  sheet.SetCellData(4, 2, {model::STCellType_string, hello, styled});
  sheet.SetCellData(0, 0, {model::STCellType_number, values.numbers.Add(0.1 + 0.2), 0});
  sheet.SetCellData(0, 1, {model::STCellType_string, 9999, 0});  // Names no text: no value.

  core::sheet::SheetCommand command;
  SerializeAndProcessSetRangeMutation(sheet, FileDataContext({}), nullptr, command);
  ASSERT_EQ(command.mutations().size(), 1u);
  const auto& mutation = static_cast<const core::sheet::SetRangeMutation&>(*command.mutations()[0]);
  // The range is the box around the stored cells, not the 100 by 26 sheet: row 4 and column 2 come
  // from the "hello" cell.
  EXPECT_EQ(mutation.range().rect, (core::sheet::Rect{{0, 0}, {4, 2}}));
  // Two entries for three stored cells: the one at (0, 1) has neither a value that can be found
  // nor a format, so nothing is left to write for it.
  ASSERT_EQ(mutation.positions().size(), 2);
  const auto& number = mutation.positions()[0];
  EXPECT_EQ(number.row_index(), 0);
  const int32_t number_id = number.cell_delta().value_id().value();
  // Ids of stored numbers begin at 129, so id 129 is `numbers(0)`. The sum is 0.30000000000000004
  // as a double, and the exact comparison would fail if the number had been rounded to 0.3 on the
  // way.
  EXPECT_EQ(mutation.value_delta().numbers(number_id - 129).value(), 0.1 + 0.2);
  const auto& text = mutation.positions()[1];
  EXPECT_EQ(text.row_index(), 4);
  EXPECT_EQ(text.col_index(), 2);
  EXPECT_EQ(mutation.value_delta().strings(text.cell_delta().value_id().value()).value(), "hello");
  // Two steps through the mutation's tables: the cell's format id finds the format, and that
  // format's font id finds the font. Both ids have to be renumbered for the bold flag to turn up.
  const model::CTXf& written = mutation.xf_delta().xfs(text.cell_delta().xf_id().value());
  EXPECT_TRUE(mutation.xf_delta().fonts(written.font_id().value()).b().value());
}

// A conditional format's result names its format as the pool of the mutation holds it, as every
// other format of a cell does, also on a cell that holds nothing else.
TEST(FileDataCells, ConditionalFormatResultsNameTheirFormatInThePool) {
  core::sheet::Workbook workbook;
  core::sheet::Worksheet& sheet = AddSheet(workbook, 10, 10);
  core::sheet::XfStore& styles = workbook.mutable_xf_store();
  model::CTFillSml fill;
  fill.mutable_pattern_fill()->set_pattern_type(model::STPatternType_solid);
  model::CTXf filled;
  filled.mutable_fill_id()->set_value(styles.SetFill(fill));
  // The cell's own format has a fill and no font, while the result's has a font and no fill, so
  // the checks below can tell if one id was written in place of the other.
  const int32_t cell_style = styles.SetXf(filled);
  model::CTFontSml bold;
  bold.mutable_b()->set_value(true);
  model::CTXf emphasis;
  emphasis.mutable_font_id()->set_value(styles.SetFont(bold));
  model::CTConditionalFormattingResult result;
  result.mutable_xf_id()->set_value(styles.SetXf(emphasis));
  sheet.SetCellData(1, 1, {model::STCellType_number, 7, cell_style});
  sheet.SetCfResult(1, 1, result);
  // No cell data is set at (3, 2), so its entry exists only because of the result.
  sheet.SetCfResult(3, 2, result);

  core::sheet::SheetCommand command;
  SerializeAndProcessSetRangeMutation(sheet, FileDataContext({}), nullptr, command);
  ASSERT_EQ(command.mutations().size(), 1u);
  const auto& mutation = static_cast<const core::sheet::SetRangeMutation&>(*command.mutations()[0]);
  ASSERT_EQ(mutation.positions().size(), 2);
  EXPECT_EQ(mutation.positions()[1].row_index(), 3);
  EXPECT_EQ(mutation.positions()[1].col_index(), 2);
  for (const auto& position : mutation.positions()) {
    const int32_t at = position.cell_delta().conditional_formatting_result().xf_id().value();
    // Stops the test before an id that is still the workbook's could index past the end of the
    // mutation's format table.
    ASSERT_LT(at, mutation.xf_delta().xfs_size());
    const model::CTXf& written = mutation.xf_delta().xfs(at);
    ASSERT_TRUE(written.has_font_id());
    EXPECT_TRUE(mutation.xf_delta().fonts(written.font_id().value()).b().value());
  }
}

// The switches that filter the model for one user: other users' private cells are masked, kinds
// that the readers cannot show get a fixed text or lose their kind, mentions become plain text and
// cells that external data fills keep their results alone.
TEST(FileDataCells, FilterSwitchesMaskAndReplaceCells) {
  core::sheet::Workbook workbook;
  core::sheet::Worksheet& sheet = AddSheet(workbook, 20, 10);
  // The private range covers rows 0 and 1 and columns 0 and 1: the cells at (0, 0) and (1, 1) lie
  // inside it, the one at (5, 0) outside.
  workbook.mutable_workbook_range_manager().Set(std::make_shared<core::sheet::WorkbookRange>(
      "p1", core::sheet::GridRange("s1", {0, 0}, {1, 1}), model::STWorkbookRangeType_private));
  core::sheet::ValueStore& values = workbook.mutable_value_store();
  model::CTFontSml bold;
  bold.mutable_b()->set_value(true);
  model::CTFillSml fill;
  fill.mutable_pattern_fill()->set_pattern_type(model::STPatternType_solid);
  model::CTXf xf;
  xf.mutable_font_id()->set_value(workbook.mutable_xf_store().SetFont(bold));
  xf.mutable_fill_id()->set_value(workbook.mutable_xf_store().SetFill(fill));
  const int32_t styled = workbook.mutable_xf_store().SetXf(xf);
  // Three cells share this one text id, so masking has to act on the cell: changing the shared
  // text would also alter the two cells that must stay readable.
  const int32_t secret = values.SetString("secret");
  // Another user's cell in the private range, with a link; the user's own; one outside.
  sheet.SetCellData(0, 0, {model::STCellType_string, secret, styled});
  sheet.SetTxData(0, 0, {.author = "7"});
  core::sheet::SupportData linked;
  // Gives the masked cell something besides its value and format to lose.
  linked.hyperlink.emplace().mutable_location()->set_value("A9");
  sheet.SetSupportData(0, 0, linked);
  sheet.SetCellData(1, 1, {model::STCellType_string, secret, 0});
  sheet.SetTxData(1, 1, {.author = "42"});
  sheet.SetCellData(5, 0, {model::STCellType_string, secret, 0});
  sheet.SetTxData(5, 0, {.author = "7"});
  // A to-do keeps its value and loses its kind; a meeting card gets the fixed text.
  sheet.SetCellData(6, 0, {model::STCellType_string, values.SetString("buy"), 0});
  sheet.SetTxData(6, 0, {.ext_type = model::STCellExtType_todo, .ext_value = "{}"});
  // This cell has a kind but no stored value, so its text in the result can come only from the
  // replacement.
  sheet.SetTxData(7, 0, {.ext_type = model::STCellExtType_meeting, .ext_value = "{}"});
  model::CTRst rich;
  rich.mutable_t()->set_value("hi ");
  model::CTRElt& run = *rich.add_r();
  run.mutable_t()->set_value("@ann");
  // Creates an empty mention on the run. Its presence alone makes the rich text count as one with
  // a mention, and the plain text is then the runs joined to the leading text: "hi " and "@ann"
  // give "hi @ann".
  run.mutable_mention();
  sheet.SetCellData(8, 0, {model::STCellType_richString, values.AddRichString(rich), 0});
  model::CTFormulaCalcData calc;
  calc.mutable_formula_pr()->mutable_character_data()->set_value("IMPORT()");
  model::CTCellFormulaZuds formula;
  formula.mutable_formula_calc_data_id()->set_value(values.formula_calc_datas.Set(calc));
  formula.mutable_formula_result()->set_type(model::STCellValueType_number);
  // The formula has both calculation data and a stored result, so the test can see the first go
  // while the second stays.
  formula.mutable_formula_result()->mutable_value_id()->set_value(values.numbers.Add(3.5));
  sheet.SetCellData(9, 0, {model::STCellType_formula, values.formulas.Set(formula), 0});

  FileDataContext context(FileDataOptions{.private_data = true,
                                          .extended_data = true,
                                          .uid = 42,
                                          .mention = true,
                                          .formula_external_data = true});
  // Added after construction because the options have no field for it; the context starts with no
  // such ranges. Row 9, columns 0 to 3, takes in the formula cell.
  context.external_data_ranges.emplace_back("s1", core::sheet::Rect{{9, 0}, {9, 3}});
  core::sheet::SheetCommand command;
  SerializeAndProcessSetRangeMutation(sheet, context, nullptr, command);
  ASSERT_EQ(command.mutations().size(), 1u);
  const auto& mutation = static_cast<const core::sheet::SetRangeMutation&>(*command.mutations()[0]);
  const auto& table = mutation.value_delta();
  // Indexes the entries by row and column so that the checks need not rely on their order. The
  // pointers lead into the mutation that `command` holds and are good only as long as it is.
  std::map<std::pair<int32_t, int32_t>, const core::sheet::mutation::pb::CellDelta*> cells;
  for (const auto& position : mutation.positions()) {
    cells[{position.row_index(), position.col_index()}] = &position.cell_delta();
  }
  // Resolves a cell's text through the mutation's table. A cell without an entry makes `at` throw,
  // which fails the test, and the type check catches a rich text that was not turned into a plain
  // one.
  const auto text = [&](int32_t row, int32_t col) {
    const auto& delta = *cells.at({row, col});
    EXPECT_EQ(delta.type(), model::STCellType_string) << row;
    return table.strings(delta.value_id().value()).value();
  };
  // Eight bullets stand for the six letters of "secret", so the mask does not show the length of
  // the text.
  const std::string bullets = "\u2022\u2022\u2022\u2022\u2022\u2022\u2022\u2022";
  EXPECT_EQ(text(0, 0), bullets);
  const auto& masked = *cells.at({0, 0});
  // The masked cell names the requesting user 42 as its author instead of 7, so the entry does not
  // tell who wrote it.
  EXPECT_EQ(masked.author().value(), "42");
  EXPECT_FALSE(masked.has_hyperlink());
  // The mask has a format of its own: size 12, not bold and centred both ways. Only the fill of
  // the original is carried over, so the sheet keeps its colouring.
  const model::CTXf& masked_xf = mutation.xf_delta().xfs(masked.xf_id().value());
  const model::CTFontSml& font = mutation.xf_delta().fonts(masked_xf.font_id().value());
  EXPECT_EQ(font.sz().value(), 12);
  EXPECT_FALSE(font.has_b());
  ASSERT_TRUE(masked_xf.has_fill_id());
  EXPECT_EQ(mutation.xf_delta().fills(masked_xf.fill_id().value()).pattern_fill().pattern_type(),
            model::STPatternType_solid);
  EXPECT_EQ(masked_xf.alignment().horizontal(), model::STHorizontalAlignment_center);
  EXPECT_EQ(masked_xf.alignment().vertical(), model::STVerticalAlignmentSml_center);
  // In the private range but written by user 42, so unmasked. The cell at (5, 0) is the opposite
  // case: another author, but outside the range.
  EXPECT_EQ(text(1, 1), "secret");
  EXPECT_EQ(cells.at({1, 1})->author().value(), "42");
  EXPECT_EQ(text(5, 0), "secret");
  EXPECT_EQ(text(6, 0), "buy");
  // Clearing drops the kind and its data but leaves the value "buy", whereas the meeting card
  // below has its value replaced as well.
  EXPECT_FALSE(cells.at({6, 0})->has_extended_value());
  EXPECT_EQ(cells.at({6, 0})->extended_type(), model::STCellExtType_PBDEFAULT);
  EXPECT_EQ(text(7, 0), "[\u4e0d\u652f\u6301\u7684\u5a92\u4f53\u7c7b\u578b]");
  EXPECT_FALSE(cells.at({7, 0})->has_extended_value());
  EXPECT_EQ(text(8, 0), "hi @ann");
  const auto& fed = *cells.at({9, 0});
  ASSERT_EQ(fed.type(), model::STCellType_formula);
  const model::CTCellFormulaZuds& kept = table.formulas(fed.value_id().value());
  // The record loses its link to the calculation data, and with it the formula text, while the
  // cell is still a formula with a number as its result.
  EXPECT_FALSE(kept.has_formula_calc_data_id());
  EXPECT_EQ(kept.formula_result().type(), model::STCellValueType_number);

  // Every switch off writes each cell as it is.
  core::sheet::SheetCommand plain;
  // Running the same sheet again also shows that the filtered run worked on copies: the link, the
  // meeting kind, the rich text and the calculation data are all still in the workbook.
  SerializeAndProcessSetRangeMutation(sheet, FileDataContext({}), nullptr, plain);
  const auto& whole = static_cast<const core::sheet::SetRangeMutation&>(*plain.mutations()[0]);
  for (const auto& position : whole.positions()) {
    const auto& delta = position.cell_delta();
    if (position.row_index() == 0) EXPECT_TRUE(delta.has_hyperlink());
    if (position.row_index() == 7) EXPECT_EQ(delta.extended_type(), model::STCellExtType_meeting);
    if (position.row_index() == 8) EXPECT_EQ(delta.type(), model::STCellType_richString);
    if (position.row_index() == 9) {
      EXPECT_TRUE(
          whole.value_delta().formulas(delta.value_id().value()).has_formula_calc_data_id());
    }
  }
}

// A formula's record names its result's value and its calculation data in the mutation's own
// tables; a result whose value the workbook does not hold goes, and so does an unknown
// calculation data's id, and a record without a result gets none. Records of every shape, also
// those that hold more than a result and a calculation data, are written as their messages write
// them.
TEST(FileDataCells, FormulaRecordsNameTheValuesOfTheMutation) {
  core::sheet::Workbook workbook;
  core::sheet::ValueStore& values = workbook.mutable_value_store();
  model::CTFormulaCalcData calc;
  calc.mutable_formula_pr()->mutable_character_data()->set_value("A1*2");
  const int32_t calc_id = values.formula_calc_datas.Set(calc);
  // The mutation's tables number what they hold from 0.
  values.SetString("unused");
  const int32_t text = values.SetString("result");
  core::sheet::Worksheet& sheet = AddSheet(workbook, 20, 5);
  // Leaves a field out when its argument is absent. Absent and 0 are different cases here, since 0
  // is an id that can be used, as the last of the six records below shows.
  const auto formula = [&](model::STCellValueType type, std::optional<int32_t> value,
                           std::optional<int32_t> data) {
    model::CTCellFormulaZuds record;
    if (type != model::STCellValueType_PBDEFAULT) record.mutable_formula_result()->set_type(type);
    if (value) record.mutable_formula_result()->mutable_value_id()->set_value(*value);
    if (data) record.mutable_formula_calc_data_id()->set_value(*data);
    return values.formulas.Set(record);
  };
  const int32_t number = values.numbers.Add(2.5);
  const int32_t ids[] = {
      formula(model::STCellValueType_number, number, calc_id),
      formula(model::STCellValueType_string, text, calc_id),
      formula(model::STCellValueType_string, 9999, calc_id),  // Names no text.
      formula(model::STCellValueType_PBDEFAULT, std::nullopt, std::nullopt),
      formula(model::STCellValueType_bool, 1, 77),  // Names no calculation data.
      formula(model::STCellValueType_number, 0, 0),
  };
  // A result with a number format pattern and no value id: a shape beyond the plain pair of result
  // and calculation data that the six records have.
  model::CTCellFormulaZuds more;
  more.mutable_formula_result()->set_type(model::STCellValueType_error);
  more.mutable_formula_result()->mutable_num_format_pattern()->set_value("0.0");
  more.mutable_formula_calc_data_id()->set_value(calc_id);
  const int32_t with_more = values.formulas.Set(more);
  // Row n holds record n, and the mutation collects records as it walks the rows, so below the
  // index in its formula table is also the row.
  for (int32_t row = 0; row < 6; ++row) {
    sheet.SetCellData(row, 0, {model::STCellType_formula, ids[row], 0});
  }
  sheet.SetCellData(6, 0, {model::STCellType_formula, with_more, 0});

  for (const bool as_bytes : {false, true}) {
    SCOPED_TRACE(as_bytes);
    core::sheet::SheetCommand command;
    SetRangeTail tail;
    SerializeAndProcessSetRangeMutation(sheet, FileDataContext({}), nullptr, command,
                                        as_bytes ? &tail : nullptr);
    core::sheet::mutation::pb::ValueDelta table;
    if (as_bytes) {
      core::sheet::mutation::pb::SetRangeMutationData range;
      // `tail.values` is the whole field with its head, so it parses as a mutation message in
      // which only the value table is set.
      ASSERT_TRUE(range.ParseFromString(tail.values));
      table = range.value_delta();
      // Parsing accepts more than one encoding of the same table. Comparing the bytes after the
      // field's head with the parsed table written out again shows that the builder wrote them
      // just as the message does.
      EXPECT_EQ(tail.values.substr(tail.values.size() - table.ByteSizeLong()),
                table.SerializeAsString());
    } else {
      table =
          static_cast<const core::sheet::SetRangeMutation&>(*command.mutations()[0]).value_delta();
    }
    ASSERT_EQ(table.formulas_size(), 7);
    // Five of the seven records point at the calculation data, at rows 0, 1, 2, 5 and 6, yet it is
    // stored once and shared.
    ASSERT_EQ(table.formula_calc_datas_size(), 1);
    EXPECT_EQ(table.formula_calc_datas(0).formula_pr().character_data().value(), "A1*2");
    // Compares bytes, not values, so that presence counts: `value_id {}` is an id of 0 that is
    // there, which differs from no id at all though both read as 0.
    const auto expect = [&](int index, std::string_view shape) {
      model::CTCellFormulaZuds wanted;
      ASSERT_TRUE(google::protobuf::TextFormat::ParseFromString(std::string(shape), &wanted));
      EXPECT_EQ(table.formulas(index).SerializeAsString(), wanted.SerializeAsString())
          << index << ": " << table.formulas(index).ShortDebugString();
    };
    // 2.5 is the first number in the mutation's table, and 129 + 0 gives its id.
    expect(0,
           "formula_result { type: STCellValueType_number value_id { value: 129 } } "
           "formula_calc_data_id {}");
    // "result" is number 0 here although "unused" was stored before it in the workbook: texts no
    // cell uses take no place in the table.
    expect(1,
           "formula_result { type: STCellValueType_string value_id {} } "
           "formula_calc_data_id {}");
    // The result goes as a whole, type included, because text 9999 does not exist; the calculation
    // data is unaffected.
    expect(2, "formula_calc_data_id {}");
    expect(3, "");
    // A bool's value id is the value itself and is not looked up, so 1 stays 1. Only the id 77 is
    // dropped.
    expect(4, "formula_result { type: STCellValueType_bool value_id { value: 1 } }");
    // The number id 0 is below 129, so it stands for itself and is not taken as the first stored
    // number.
    expect(5,
           "formula_result { type: STCellValueType_number value_id {} } "
           "formula_calc_data_id {}");
    // A result that never had a value id stays, unlike record 2, whose id named nothing.
    expect(6,
           "formula_result { type: STCellValueType_error num_format_pattern { value: '0.0' } } "
           "formula_calc_data_id {}");
    EXPECT_EQ(table.numbers(0).value(), 2.5);
    EXPECT_EQ(table.strings(0).value(), "result");
  }
}

// The entries that go to bytes are those of the cells' messages: values of every kind, a value
// of id 0, a format of nothing but the default, and cells that hold more than a value.
TEST(FileDataCells, TheCellsAsBytesAreTheirMessagesBytes) {
  core::sheet::Workbook workbook;
  core::sheet::Worksheet& sheet = AddSheet(workbook, 200, 30);
  core::sheet::ValueStore& values = workbook.mutable_value_store();
  const int32_t first = values.SetString("first");
  const int32_t other = values.SetString("other");
  model::CTFontSml bold;
  bold.mutable_b()->set_value(true);
  model::CTXf xf;
  xf.mutable_font_id()->set_value(workbook.mutable_xf_store().SetFont(bold));
  const int32_t styled = workbook.mutable_xf_store().SetXf(xf);
  model::CTConditionalFormattingResult result;
  result.mutable_xf_id()->set_value(styled);
  sheet.SetCellData(0, 0, {model::STCellType_number, values.numbers.Add(-2.5), 0});
  sheet.SetCellData(0, 1, {model::STCellType_string, first, styled});
  sheet.SetCellData(0, 2, {model::STCellType_string, other, 0});
  // Value id 0 still has to be written as a field that is present, or the cell would read back as
  // one without a value.
  sheet.SetCellData(0, 3, {model::STCellType_bool, 0, 0});
  sheet.SetCellData(1, 0, {model::STCellType_bool, 1, styled});
  sheet.SetCellData(2, 4, {model::STCellType_string, 9999, styled});  // A format alone.
  sheet.SetCellData(3, 5, {model::STCellType_string, 9999, 0});       // Nothing at all.
  sheet.SetCellData(150, 29, {model::STCellType_number, 7, 0});
  // Set after column 29 but due before it, and with a conditional format result besides its value
  // and format.
  sheet.SetCellData(150, 28, {model::STCellType_number, 7, styled});
  sheet.SetCfResult(150, 28, result);
  // Texts and numbers of every length of their fields, and side records on cells without a value,
  // before, between and after the cells with one. The empty text is what a blank cell holds: with
  // a format, the format alone.
  sheet.SetCellData(0, 4, {model::STCellType_string, values.SetString(""), styled});
  // At 200 bytes the text's length no longer fits the single byte that a varint gives to lengths
  // up to 127, so every length around it grows too.
  sheet.SetCellData(0, 5, {model::STCellType_string, values.SetString(std::string(200, 'x')), 0});
  sheet.SetCellData(0, 6, {model::STCellType_number, values.numbers.Add(1e300), 0});
  sheet.SetCellData(0, 7, {model::STCellType_number, values.numbers.Add(-0.1), styled});
  sheet.SetCellData(0, 8, {model::STCellType_string, first, 0});
  // Numbers at the edges of their encoding, and ids that stand for themselves or name nothing.
  const double edges[] = {-0.0,
                          0.0,
                          std::numeric_limits<double>::quiet_NaN(),
                          -std::numeric_limits<double>::quiet_NaN(),
                          std::numeric_limits<double>::infinity(),
                          -std::numeric_limits<double>::infinity(),
                          std::numeric_limits<double>::denorm_min(),
                          std::numeric_limits<double>::max(),
                          std::numeric_limits<double>::lowest()};
  for (int column = 0; column < std::ssize(edges); ++column) {
    sheet.SetCellData(4, column, {model::STCellType_number, values.numbers.Add(edges[column]), 0});
  }
  // Ids on both sides of the limit: 0 and 128 stand for themselves, while 129 + 9999 asks for a
  // stored number that does not exist.
  sheet.SetCellData(5, 0, {model::STCellType_number, 0, styled});
  sheet.SetCellData(5, 1, {model::STCellType_number, 128, 0});
  sheet.SetCellData(5, 2, {model::STCellType_number, 129 + 9999, 0});  // Names no number.
  sheet.SetCellData(5, 3, {model::STCellType_number, -5, styled});
  sheet.SetCellData(5, 4, {model::STCellType_string, -1, 0});
  sheet.SetCellData(5, 5, {model::STCellType_richString, 9999, styled});
  sheet.SetCellData(5, 6, {model::STCellType_error, -7, 0});
  // The last cell of the 200 by 30 sheet, with a large id, so the row, the column and the value
  // are tried near their upper end.
  sheet.SetCellData(199, 29, {model::STCellType_date, 1 << 30, styled});
  model::CTRst rich;
  rich.add_r()->mutable_t()->set_value("run");
  rich.mutable_r(0)->mutable_r_pr()->add_eg_r_pr_elt();
  sheet.SetCellData(0, 10, {model::STCellType_richString, values.AddRichString(rich), 0});
  sheet.SetCellData(0, 11, {model::STCellType_richString, values.AddRichString({}), 0});
  // These cells have a result and no value, and are placed to test the merging of the two sources:
  // (0, 9) falls between cells with values, (1, 5) after the last one of its row and (199, 0)
  // before the only one of its row.
  sheet.SetCfResult(0, 9, result);
  sheet.SetCfResult(1, 5, result);
  sheet.SetCfResult(199, 0, result);

  core::sheet::SheetCommand messages;
  SerializeAndProcessSetRangeMutation(sheet, FileDataContext({}), nullptr, messages);
  ASSERT_EQ(messages.mutations().size(), 1u);
  const auto& mutation =
      static_cast<const core::sheet::SetRangeMutation&>(*messages.mutations()[0]);
  // Frames each entry of the message form as the wire would, which gives the bytes the tail must
  // match. Comparing bytes also works for the NaN cells, where comparing the numbers would fail.
  std::string expected;
  for (const auto& position : mutation.positions()) {
    AppendLengthDelimited(
        expected, core::sheet::mutation::pb::SetRangeMutationData::kCellDeltaAtPositionsFieldNumber,
        position.SerializeAsString());
  }
  core::sheet::SheetCommand command;
  SetRangeTail tail;
  SerializeAndProcessSetRangeMutation(sheet, FileDataContext({}), nullptr, command, &tail);
  ASSERT_EQ(command.mutations().size(), 1u);
  // 36 cells were given data or a result. Those at (3, 5), (5, 2) and (5, 4) have no format and an
  // id that names nothing, so they get no entry, which leaves 33.
  EXPECT_EQ(mutation.positions().size(), 33);
  EXPECT_EQ(tail.cells, expected);
  std::string expected_values;
  AppendLengthDelimited(expected_values,
                        core::sheet::mutation::pb::SetRangeMutationData::kValueDeltaFieldNumber,
                        mutation.value_delta().SerializeAsString());
  // The expected bytes include the field's head, since `tail.values` must be ready to append to
  // the mutation as it stands.
  EXPECT_EQ(tail.values, expected_values);
  // The range is not part of the tail: it stays in the mutation and must be the same in both
  // forms.
  EXPECT_EQ(static_cast<const core::sheet::SetRangeMutation&>(*command.mutations()[0]).range(),
            mutation.range());
}

// A cell that the user may not view keeps its fill alone; one without a fill is left out.
TEST(FileDataCells, CellsTheUserMayNotViewKeepOnlyTheirFill) {
  // Shared, unlike in the other tests, because the permission object below takes the workbook as a
  // shared pointer.
  auto workbook = std::make_shared<core::sheet::Workbook>();
  core::sheet::Worksheet& sheet = AddSheet(*workbook, 10, 5);
  workbook->mutable_workbook_range_manager().Set(std::make_shared<core::sheet::WorkbookRange>(
      "no_view", core::sheet::GridRange("s1", {0, 0}, {1, 4}),
      model::STWorkbookRangeType_protected));
  model::CTFillSml fill;
  fill.mutable_pattern_fill()->set_pattern_type(model::STPatternType_solid);
  model::CTFontSml bold;
  bold.mutable_b()->set_value(true);
  core::sheet::XfStore& formats = workbook->mutable_xf_store();
  model::CTXf filled;
  filled.mutable_fill_id()->set_value(formats.SetFill(fill));
  // The font is there to be lost: without it the test could not tell a format cut down to its fill
  // from one copied whole.
  filled.mutable_font_id()->set_value(formats.SetFont(bold));
  const int32_t filled_id = formats.SetXf(filled);
  model::CTXf plain;
  plain.mutable_font_id()->set_value(formats.SetFont(bold));
  const int32_t plain_id = formats.SetXf(plain);
  const int32_t text = workbook->mutable_value_store().SetString("secret");
  // Of the three cells in the hidden rows 0 and 1, the first has a fill and stays as that fill,
  // the second has only a font and the third no format, so both are left out. Row 2 is outside the
  // range and is written in full.
  sheet.SetCellData(0, 0, {model::STCellType_string, text, filled_id});
  sheet.SetCellData(0, 1, {model::STCellType_string, text, plain_id});
  sheet.SetCellData(1, 2, {model::STCellType_string, text, 0});
  sheet.SetCellData(2, 0, {model::STCellType_string, text, plain_id});
  core::permission::pb::PermissionInfo info;
  info.set_file_permission(3);
  // Must be the id the range was stored under above, as that is what ties the permission to the
  // cells.
  info.add_not_viewable_range_ids("no_view");
  const auto viewer = std::make_shared<core::sheet::SheetPermission>(info, workbook);
  for (const bool tail : {false, true}) {
    SCOPED_TRACE(tail);
    core::sheet::SheetCommand command;
    SetRangeTail cells;
    SerializeAndProcessSetRangeMutation(
        sheet, FileDataContext({.permission = viewer, .not_viewable_range = true}), nullptr,
        command, tail ? &cells : nullptr);
    ASSERT_EQ(command.mutations().size(), 1u);
    const auto& mutation =
        static_cast<const core::sheet::SetRangeMutation&>(*command.mutations()[0]);
    // Brings both forms to one message so that the same checks serve them: the tail's cells are
    // entries of the repeated field and parse as a mutation with nothing else set.
    core::sheet::mutation::pb::SetRangeMutationData data;
    if (tail) {
      ASSERT_TRUE(data.ParseFromString(cells.cells));
    } else {
      *data.mutable_cell_delta_at_positions() = mutation.positions();
    }
    ASSERT_EQ(data.cell_delta_at_positions_size(), 2);
    const auto& hidden = data.cell_delta_at_positions(0);
    EXPECT_EQ(std::pair(hidden.row_index(), hidden.col_index()), std::pair(0, 0));
    EXPECT_FALSE(hidden.cell_delta().has_value_id());
    // Formats are looked up in the mutation in both runs, since only the value table and the cells
    // move to the tail.
    const model::CTXf& kept = mutation.xf_delta().xfs(hidden.cell_delta().xf_id().value());
    EXPECT_TRUE(kept.has_fill_id());
    EXPECT_FALSE(kept.has_font_id());
    const auto& shown = data.cell_delta_at_positions(1);
    EXPECT_EQ(std::pair(shown.row_index(), shown.col_index()), std::pair(2, 0));
    EXPECT_TRUE(shown.cell_delta().has_value_id());
  }
}

// With no stored cell there is no range to name, so the command gets no mutation at all instead of
// an empty one.
TEST(FileDataCells, AnEmptySheetAddsNothing) {
  core::sheet::Workbook workbook;
  core::sheet::SheetCommand command;
  SerializeAndProcessSetRangeMutation(AddSheet(workbook, 10, 10), FileDataContext({}), nullptr,
                                      command);
  EXPECT_TRUE(command.mutations().empty());
}

}  // namespace
}  // namespace brevane::docs::api::sheet::collab
