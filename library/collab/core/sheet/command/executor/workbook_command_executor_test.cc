#include "collab/core/sheet/command/executor/workbook_command_executor.h"

#include <google/protobuf/text_format.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "collab/core/sheet/command/base/sheet_command.h"
#include "collab/core/sheet/mutation/pb/error.pb.h"
#include "collab/core/sheet/workbook/workbook.h"

namespace brevane::docs::core::sheet {
namespace {

SheetCommand Command(const std::string& text) {
  command::pb::Command message;
  EXPECT_TRUE(google::protobuf::TextFormat::ParseFromString(text, &message)) << text;
  ErrorOr<SheetCommand> command = SheetCommand::FromMessage(std::move(message));
  EXPECT_TRUE(command.ok()) << command.ToString();
  return std::move(command).Take();
}

constexpr char kInsertSheet[] = R"(
    mutations { type: Type_insert_sheet insert_sheet {
      id { value: "sheet1" } index { value: 0 } name { value: "Sheet1" }
      sheet_type: STSheetType_grid row_count { value: 10 } col_count { value: 5 } } })";

constexpr char kSetRowHeight[] = R"(
    mutations { type: Type_set_dimension_properties set_dimension_properties {
      sheet_id { value: "sheet1" }
      dimensions { type: STDimensionType_row range { start_index: 2 end_index: 3 }
                   row { ht { value: 30 } } } } })";

constexpr char kSetOneCell[] = R"(
    mutations { type: Type_set_range set_range {
      grid_range_data { sheet_id: "sheet1" end_row_index: 0 end_col_index: 0 }
      value_delta { strings { value: "hello" } }
      cell_delta_at_positions { row_index: 0 col_index: 0 cell_delta {
        type: STCellType_string value_id { value: 0 } } } } })";

// The height of a row, or -1 for a row without one.
double HeightOf(const Workbook& workbook, int32_t row) {
  const std::shared_ptr<Worksheet> sheet = workbook.sheet_manager().GetWorksheetById("sheet1");
  if (sheet == nullptr) return -2;
  const auto properties = sheet->dimension().GetRowProperty(row);
  return properties == nullptr ? -1 : properties->ht().value();
}

TEST(WorkbookCommandExecutor, MakesASheetAndChangesIt) {
  Workbook workbook;
  WorkbookCommandExecutor executor;
  SheetCommand insert = Command(kInsertSheet);
  ASSERT_TRUE(executor.ExecuteCommand(workbook, insert).ok());
  const std::shared_ptr<Sheet> sheet = workbook.sheet_manager().GetSheetById("sheet1");
  ASSERT_NE(sheet, nullptr);
  EXPECT_TRUE(sheet->HasLoaded());
  EXPECT_EQ(sheet->row_count(), 10);

  SheetCommand rows = Command(kSetRowHeight);
  const ErrorOr<CommandExecuteResult> result = executor.ExecuteCommand(workbook, rows);
  ASSERT_TRUE(result.ok()) << result.ToString();
  EXPECT_EQ(HeightOf(workbook, 3), 30);
  EXPECT_EQ(HeightOf(workbook, 4), -1);

  SheetCommand cell = Command(kSetOneCell);
  ASSERT_TRUE(executor.ExecuteCommand(workbook, cell).ok());
  const auto data = workbook.sheet_manager().GetWorksheetById("sheet1")->GetCellDataOrNull(0, 0);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(workbook.value_store().GetString(data->value_id), "hello");
}

// A failing command leaves nothing behind with rollback, and its earlier mutations without.
TEST(WorkbookCommandExecutor, RestoresTheWorkbookWhenACommandFails) {
  for (const bool rollback : {true, false}) {
    SCOPED_TRACE(rollback);
    Workbook workbook;
    WorkbookCommandExecutor executor;
    executor.options().rollback_enabled = rollback;
    SheetCommand insert = Command(kInsertSheet);
    ASSERT_TRUE(executor.ExecuteCommand(workbook, insert).ok());

    // The rows change, then a second sheet with the same id is refused.
    SheetCommand failing = Command(std::string(kSetRowHeight) + kInsertSheet);
    const ErrorOr<CommandExecuteResult> result = executor.ExecuteCommand(workbook, failing);
    EXPECT_EQ(result.code(), mutation::pb::SHEET_ERROR_MUT_REPEAT_SHEET_ID_ERROR);
    EXPECT_EQ(HeightOf(workbook, 2), rollback ? -1 : 30);
    EXPECT_EQ(workbook.sheet_manager().size(), 1u);
  }
}

TEST(WorkbookCommandExecutor, ChecksOnlyWhenAsked) {
  Workbook workbook;
  WorkbookCommandExecutor executor;
  SheetCommand insert = Command(kInsertSheet);
  ASSERT_TRUE(executor.ExecuteCommand(workbook, insert).ok());
  const std::string outside = R"(
      mutations { type: Type_set_dimension_properties set_dimension_properties {
        sheet_id { value: "sheet1" }
        dimensions { type: STDimensionType_row range { start_index: 20 end_index: 20 }
                     row { ht { value: 12 } } } } })";
  SheetCommand checked = Command(outside);
  EXPECT_EQ(executor.ExecuteCommand(workbook, checked).code(),
            mutation::pb::SHEET_ERROR_MUT_OUT_OF_RANGE);

  executor.options().check_mutations = false;
  SheetCommand unchecked = Command(outside);
  EXPECT_TRUE(executor.ExecuteCommand(workbook, unchecked).ok());
  EXPECT_EQ(HeightOf(workbook, 20), 12);
}

TEST(WorkbookCommandExecutor, RefusesACommandOverSheetsOfTwoKinds) {
  Workbook workbook;
  WorkbookCommandExecutor executor;
  SheetCommand insert = Command(kInsertSheet);
  ASSERT_TRUE(executor.ExecuteCommand(workbook, insert).ok());
  const std::string mixed = std::string(kSetRowHeight) + R"(
      mutations { type: Type_insert_sheet insert_sheet {
        id { value: "qg_abcdef" } index { value: 1 } name { value: "Table" }
        sheet_type: STSheetType_gridmere } })";
  SheetCommand refused = Command(mixed);
  EXPECT_EQ(executor.ExecuteCommand(workbook, refused).code(),
            mutation::pb::SHEET_ERROR_MUT_INVALID_ARGUMENT);
  EXPECT_EQ(workbook.sheet_manager().size(), 1u);
  EXPECT_EQ(HeightOf(workbook, 2), -1);

  executor.options().check_mutations = false;
  SheetCommand unchecked = Command(mixed);
  EXPECT_TRUE(executor.ExecuteCommand(workbook, unchecked).ok());
  EXPECT_EQ(workbook.sheet_manager().size(), 2u);
}

TEST(WorkbookCommandExecutor, TriesASliceWithoutKeepingIt) {
  Workbook workbook;
  WorkbookCommandExecutor executor;
  SheetCommand insert = Command(kInsertSheet);
  ASSERT_TRUE(executor.ExecuteCommand(workbook, insert).ok());
  SheetCommand rows = Command(kSetRowHeight);
  EXPECT_TRUE(executor.TryExecuteSlicePasteWithRollback(workbook, rows).ok());
  EXPECT_EQ(HeightOf(workbook, 2), -1);
  SheetCommand again = Command(kInsertSheet);
  EXPECT_EQ(executor.TryExecuteSlicePasteWithRollback(workbook, again).code(),
            mutation::pb::SHEET_ERROR_MUT_REPEAT_SHEET_ID_ERROR);
}

}  // namespace
}  // namespace brevane::docs::core::sheet
