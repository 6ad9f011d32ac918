/*
 * Drives whole commands through the executor and inspects the workbook they leave: what a command
 * changes, what a failed one leaves behind, and which checks refuse it. Commands are written as
 * protobuf text that Command parses, so joining two texts gives one command whose mutations run in
 * order. Every test starts from an empty Workbook and inserts its sheets first, since later
 * mutations name them by id. The last test adds formulas and locked ranges and runs under a
 * permission, to find where the exemption for rewritten cells begins and ends.
 */
#include "collab/core/sheet/command/executor/workbook_command_executor.h"

#include <google/protobuf/text_format.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "collab/core/sheet/applier/test_formula_cell.h"
#include "collab/core/sheet/command/base/sheet_command.h"
#include "collab/core/sheet/mutation/pb/error.pb.h"
#include "collab/core/sheet/object/workbook_range.h"
#include "collab/core/sheet/workbook/sheet_permission.h"
#include "collab/core/sheet/workbook/workbook.h"

namespace brevane::docs::core::sheet {
namespace {

SheetCommand Command(const std::string& text) {
  command::pb::Command message;
  // EXPECT and not ASSERT: gtest's fatal macros return without a value, so they do not compile in
  // a function that returns a SheetCommand.
  EXPECT_TRUE(google::protobuf::TextFormat::ParseFromString(text, &message)) << text;
  ErrorOr<SheetCommand> command = SheetCommand::FromMessage(std::move(message));
  EXPECT_TRUE(command.ok()) << command.ToString();
  return std::move(command).Take();
}

// Valid rows are 0 to 9. Run a second time on one workbook, this text repeats a sheet id, which is
// how the tests below get a command that must fail.
constexpr char kInsertSheet[] = R"(
    mutations { type: Type_insert_sheet insert_sheet {
      id { value: "sheet1" } index { value: 0 } name { value: "Sheet1" }
      sheet_type: STSheetType_grid row_count { value: 10 } col_count { value: 5 } } })";

// Both ends of the range count: rows 2 and 3 get the height, row 4 does not.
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
  // -2 keeps a missing sheet apart from a row without a height, so a test that expects -1 also
  // proves that sheet1 is still there.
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
  // The command's value_id 0 counts in the strings of its own mutation, so the cell's id is looked
  // up in the workbook's store and the text compared, not the number.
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
    // The insert is a command of its own, so that rolling back the failing one returns to a
    // workbook that holds sheet1 and not to an empty one.
    ASSERT_TRUE(executor.ExecuteCommand(workbook, insert).ok());

    // The rows change, then a second sheet with the same id is refused.
    SheetCommand failing = Command(std::string(kSetRowHeight) + kInsertSheet);
    const ErrorOr<CommandExecuteResult> result = executor.ExecuteCommand(workbook, failing);
    EXPECT_EQ(result.code(), mutation::pb::SHEET_ERROR_MUT_REPEAT_SHEET_ID_ERROR);
    // Row 2 had no height before the failing command. Rollback brings that back (-1); without it
    // the first mutation's 30 stays.
    EXPECT_EQ(HeightOf(workbook, 2), rollback ? -1 : 30);
    // One sheet in both modes, because the refused insert adds nothing. The height above is what
    // tells the modes apart.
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
  // No option has been set yet, so this also holds check_mutations to being on by default.
  EXPECT_EQ(executor.ExecuteCommand(workbook, checked).code(),
            mutation::pb::SHEET_ERROR_MUT_OUT_OF_RANGE);

  executor.options().check_mutations = false;
  SheetCommand unchecked = Command(outside);
  EXPECT_TRUE(executor.ExecuteCommand(workbook, unchecked).ok());
  // The sheet has 10 rows, yet row 20 now carries a height: the range is tested by the check and
  // not by the applying step.
  EXPECT_EQ(HeightOf(workbook, 20), 12);
}

TEST(WorkbookCommandExecutor, RefusesACommandOverSheetsOfTwoKinds) {
  Workbook workbook;
  WorkbookCommandExecutor executor;
  SheetCommand insert = Command(kInsertSheet);
  ASSERT_TRUE(executor.ExecuteCommand(workbook, insert).ok());
  // The row change is valid and stands first, so the refusal has to come from looking at the whole
  // command before its first mutation is applied.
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
  // sheet1 was inserted by ExecuteCommand and outlives the trial above, so trying the insert again
  // meets the same repeated id, and gives the same code, as executing it would.
  SheetCommand again = Command(kInsertSheet);
  EXPECT_EQ(executor.TryExecuteSlicePasteWithRollback(workbook, again).code(),
            mutation::pb::SHEET_ERROR_MUT_REPEAT_SHEET_ID_ERROR);
}

// ---- Range rights after structural changes ----

void SetFormula(Workbook& workbook, const std::string& sheet, int row, int col,
                const std::string& text) {
  // A failed ASSERT leaves only this helper; the calling test goes on.
  const ErrorRef error = SetFormulaCell(workbook, sheet, row, col, text);
  ASSERT_TRUE(error.ok()) << error->ToString();
}

std::string InsertSheet(const std::string& id, int index) {
  // The sheet's name is its id with an S in front, so formulas must say Ssheet1! where mutations
  // say sheet1.
  return "mutations { type: Type_insert_sheet insert_sheet { id { value: '" + id +
         "' } index { value: " + std::to_string(index) + " } name { value: 'S" + id +
         "' } sheet_type: STSheetType_grid row_count { value: 20 } col_count { value: 10 } } }";
}

std::string Rows(const char* kind, int index, int count) {
  // The kind is spliced into both the enum value and the field name, which must agree: "insert"
  // gives Type_insert_dimension and insert_dimension.
  return std::string("mutations { type: Type_") + kind + "_dimension " + kind +
         "_dimension { sheet_id { value: 'sheet1' } dimension_type: STDimensionType_row index { "
         "value: " +
         std::to_string(index) + " } count { value: " + std::to_string(count) + " } } }";
}

// A text into every cell of the rectangle, with an unused validation when asked.
std::string Write(const std::string& sheet, int first_row, int last_row, int col,
                  bool validation = false) {
  std::string text =
      "mutations { type: Type_set_range set_range { grid_range_data { sheet_id: '" + sheet +
      "' start_row_index: " + std::to_string(first_row) +
      " end_row_index: " + std::to_string(last_row) + " start_col_index: " + std::to_string(col) +
      " end_col_index: " + std::to_string(col) + " } value_delta { strings { value: 'x' } " +
      (validation ? "data_validations {} " : "") + "} ";
  // One position per row, both ends included, each pointing at string 0. Write("sheet1", 6, 7, 0)
  // covers A7:A8 with two positions.
  for (int row = first_row; row <= last_row; ++row) {
    text += "cell_delta_at_positions { row_index: " + std::to_string(row) +
            " col_index: " + std::to_string(col) +
            " cell_delta { type: STCellType_string value_id { value: 0 } } } ";
  }
  return text + "} }";
}

// Sheet1's A6:A9 and Sheet2's A1 read Sheet1!$B$3, Sheet1's C1 reads Sheet2. The user may not edit
// Sheet1's A6:B10 and C1, nor Sheet2's A1. A set-range that writes only cells whose formulas an
// earlier row change or sheet deletion of its command rewrote (where they were before it) is
// applied without those rights; every other one is checked against them.
TEST(WorkbookCommandExecutor, ExemptsOnlyTheCellsThatAStructuralChangeRewrote) {
  const int kRefused = mutation::pb::SHEET_ERROR_CANNOT_EDIT_RANGE;
  struct Case {
    const char* name;
    std::string command;
    int code;
  };
  // Rows here count from 0. Inserting a row at 2 moves $B$3, so the formulas in rows 5 to 8 of
  // column A are rewritten, and those old places are what is exempt. Writing rows 6 to 7 lies
  // inside them. Rows 6 to 9 reach one too far, and row 9 alone is outside, although the last
  // formula stands there after the insertion. Deleting sheet2 rewrites C1, which is row 0, column
  // 2.
  const Case cases[] = {
      {"inside the rewritten cells", Rows("insert", 2, 1) + Write("sheet1", 6, 7, 0), 0},
      {"the rewritten cells of another sheet", Rows("insert", 2, 1) + Write("sheet2", 0, 0, 0), 0},
      {"after a row deletion", Rows("delete", 1, 1) + Write("sheet1", 5, 8, 0), 0},
      {"after a sheet deletion",
       "mutations { type: Type_delete_sheet delete_sheet { id { value: "
       "'sheet2' } index { value: 1 } } }" +
           Write("sheet1", 0, 0, 2),
       0},
      {"reaching past them", Rows("insert", 2, 1) + Write("sheet1", 6, 9, 0), kRefused},
      {"outside them", Rows("insert", 2, 1) + Write("sheet1", 9, 9, 0), kRefused},
      {"outside them, carrying a validation", Rows("insert", 2, 1) + Write("sheet1", 9, 9, 0, true),
       kRefused},
      {"before the change", Write("sheet1", 6, 7, 0) + Rows("insert", 2, 1), kRefused},
      {"without a change", Write("sheet1", 6, 7, 0), kRefused},
      {"unprotected cells", Rows("insert", 2, 1) + Write("sheet1", 0, 0, 0), 0},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    // Shared because SheetPermission takes the workbook that way, and new for each case because
    // the commands change it.
    auto workbook = std::make_shared<Workbook>();
    WorkbookCommandExecutor executor;
    SheetCommand sheets = Command(InsertSheet("sheet1", 0) + InsertSheet("sheet2", 1));
    ASSERT_TRUE(executor.ExecuteCommand(*workbook, sheets).ok());
    for (int row = 5; row <= 8; ++row) SetFormula(*workbook, "sheet1", row, 0, "=$B$3");
    SetFormula(*workbook, "sheet2", 0, 0, "=Ssheet1!$B$3");
    SetFormula(*workbook, "sheet1", 0, 2, "=Ssheet2!$A$5");
    WorkbookRangeManager& ranges = workbook->mutable_workbook_range_manager();
    // Corners are row and column from 0, both included: {5, 0} to {9, 1} is A6:B10.
    const GridRange locked[] = {GridRange("sheet1", {5, 0}, {9, 1}),
                                GridRange("sheet1", {0, 2}, {0, 2}),
                                GridRange("sheet2", {0, 0}, {0, 0})};
    permission::pb::PermissionInfo info;
    // The slots are bit positions, hence the shifts. The file as a whole stays editable, so that a
    // refusal can only come from the locked ranges.
    info.set_file_permission(1 << permission::pb::FilePermissionSlot_viewonly |
                             1 << permission::pb::FilePermissionSlot_editable);
    for (const GridRange& range : locked) {
      // The size is read before the id is added, which gives p0, p1 and p2. The same id must go to
      // the range manager and to the uneditable list, as it is what ties the lock to its cells.
      const std::string id = "p" + std::to_string(info.uneditable_range_ids_size());
      ranges.Set(std::make_shared<ProtectedRange>(id, range, model::CTProtectedRangePr()));
      info.add_uneditable_range_ids(id);
    }
    const SheetPermission permission(info, workbook);

    SheetCommand command = Command(test.command);
    // Only this call passes the permission; the set-up above runs without one and so may fill the
    // locked cells.
    EXPECT_EQ(executor.ExecuteCommand(*workbook, command, &permission).code(), test.code);
  }
}

}  // namespace
}  // namespace brevane::docs::core::sheet
