#include "collab/api/sheet/fetch/file_data_cells.h"

#include <gtest/gtest.h>

#include <memory>

#include "collab/core/sheet/mutation/cell/cell_mutations.h"
#include "collab/core/sheet/workbook/workbook.h"

namespace brevane::docs::api::sheet::collab {
namespace {

// The worksheet s1 of `workbook`, made and loaded.
core::sheet::Worksheet& AddSheet(core::sheet::Workbook& workbook, int32_t rows, int32_t cols) {
  core::sheet::SheetManager& sheets = workbook.mutable_sheet_manager();
  sheets.InsertWorksheet(0, "s1", u"Sheet1", rows, cols);
  sheets.InitWorksheetFromTemporary("s1");
  return *sheets.GetWorksheetById("s1");
}

TEST(FileDataCells, CellsCarryTheirOwnValuesAndFormats) {
  core::sheet::Workbook workbook;
  core::sheet::Worksheet& sheet = AddSheet(workbook, 100, 26);
  core::sheet::ValueStore& values = workbook.mutable_value_store();
  values.SetString("unused");
  const int32_t hello = values.SetString("hello");
  model::CTFontSml bold;
  bold.mutable_b()->set_value(true);
  model::CTXf xf;
  xf.mutable_font_id()->set_value(workbook.mutable_xf_store().SetFont(bold));
  const int32_t styled = workbook.mutable_xf_store().SetXf(xf);
  sheet.SetCellData(4, 2, {model::STCellType_string, hello, styled});
  sheet.SetCellData(0, 0, {model::STCellType_number, values.numbers.Add(0.1 + 0.2), 0});
  sheet.SetCellData(0, 1, {model::STCellType_string, 9999, 0});  // Names no text: no value.

  core::sheet::SheetCommand command;
  SerializeAndProcessSetRangeMutation(sheet, FileDataContext({}), nullptr, command);
  ASSERT_EQ(command.mutations().size(), 1u);
  const auto& mutation = static_cast<const core::sheet::SetRangeMutation&>(*command.mutations()[0]);
  EXPECT_EQ(mutation.range().rect, (core::sheet::Rect{{0, 0}, {4, 2}}));
  ASSERT_EQ(mutation.positions().size(), 2);
  const auto& number = mutation.positions()[0];
  EXPECT_EQ(number.row_index(), 0);
  const int32_t number_id = number.cell_delta().value_id().value();
  EXPECT_EQ(mutation.value_delta().numbers(number_id - 129).value(), 0.1 + 0.2);
  const auto& text = mutation.positions()[1];
  EXPECT_EQ(text.row_index(), 4);
  EXPECT_EQ(text.col_index(), 2);
  EXPECT_EQ(mutation.value_delta().strings(text.cell_delta().value_id().value()).value(), "hello");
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
  const int32_t cell_style = styles.SetXf(filled);
  model::CTFontSml bold;
  bold.mutable_b()->set_value(true);
  model::CTXf emphasis;
  emphasis.mutable_font_id()->set_value(styles.SetFont(bold));
  model::CTConditionalFormattingResult result;
  result.mutable_xf_id()->set_value(styles.SetXf(emphasis));
  sheet.SetCellData(1, 1, {model::STCellType_number, 7, cell_style});
  sheet.SetCfResult(1, 1, result);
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
    ASSERT_LT(at, mutation.xf_delta().xfs_size());
    const model::CTXf& written = mutation.xf_delta().xfs(at);
    ASSERT_TRUE(written.has_font_id());
    EXPECT_TRUE(mutation.xf_delta().fonts(written.font_id().value()).b().value());
  }
}

TEST(FileDataCells, AnEmptySheetAddsNothing) {
  core::sheet::Workbook workbook;
  core::sheet::SheetCommand command;
  SerializeAndProcessSetRangeMutation(AddSheet(workbook, 10, 10), FileDataContext({}), nullptr,
                                      command);
  EXPECT_TRUE(command.mutations().empty());
}

}  // namespace
}  // namespace brevane::docs::api::sheet::collab
