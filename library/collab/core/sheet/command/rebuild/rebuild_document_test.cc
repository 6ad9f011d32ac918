/*
 * Runs commands through the executor on one workbook, stores that workbook as commands, rebuilds a
 * fresh one from them and compares the two. Store and Text give the stored form and its readable
 * text, so a round trip can be checked as a string. Revisions are appended by hand after Store has
 * run, because a workbook stored after them would already hold their effect. The other tests load
 * sheets one at a time, replay revisions in their order, and pin the errors for input that cannot
 * be replayed.
 */
#include "collab/core/sheet/command/rebuild/rebuild_document.h"

#include <google/protobuf/text_format.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <unordered_set>

#include "collab/core/sheet/command/executor/workbook_command_executor.h"
#include "collab/core/sheet/command/snapshot/workbook_serializer.h"
#include "collab/core/sheet/mutation/pb/error.pb.h"
#include "collab/core/sheet/workbook/workbook.h"

namespace brevane::docs::core::sheet {
namespace {

// Builds a command from protobuf text format, shared so that it can go straight into a
// SheetCommandList. The checks are EXPECT and not ASSERT, since a fatal assertion returns nothing
// and so needs a function returning void; the text or the error is printed with the failure.
std::shared_ptr<SheetCommand> Command(const std::string& text) {
  command::pb::Command message;
  EXPECT_TRUE(google::protobuf::TextFormat::ParseFromString(text, &message)) << text;
  ErrorOr<SheetCommand> command = SheetCommand::FromMessage(std::move(message));
  EXPECT_TRUE(command.ok()) << command.ToString();
  return std::make_shared<SheetCommand>(std::move(command).Take());
}

// Gives text rather than a command, so that several inserts can be joined with + into one command.
// The 10 rows and 5 columns are relied on below: the row test expects 10 + 3 = 13, and a column
// run to 16383 lies past the 5.
std::string InsertSheet(const std::string& id, int index, const std::string& name) {
  return R"(mutations { type: Type_insert_sheet insert_sheet { id { value: ")" + id +
         R"(" } index { value: )" + std::to_string(index) + R"( } name { value: ")" + name +
         R"(" } sheet_type: STSheetType_grid row_count { value: 10 } col_count { value: 5 } } })";
}

// One command that puts something into each part of the workbook that the first test reads back.
// It names sheet1 and sheet2, so both must have been inserted before it runs. Run ends are
// inclusive: the row run 2 to 3 gives its height to row 3 too.
constexpr char kShapeFirstSheet[] = R"(
    mutations { type: Type_set_sheet_metadata set_sheet_metadata {
      id { value: "sheet1" } sheet_properties { tab_color { rgb { value: "FF00FF00" } } }
      sheet_view { pane { y_split { value: 2 } } } } }
    mutations { type: Type_set_dimension_properties set_dimension_properties {
      sheet_id { value: "sheet1" }
      dimensions { type: STDimensionType_row range { start_index: 2 end_index: 3 }
                   row { ht { value: 30 } } }
      dimensions { type: STDimensionType_col range { start_index: 1 end_index: 16383 }
                   col { width { value: 4 } } } } }
    mutations { type: Type_merge_cells merge_cells {
      grid_range_data { sheet_id: "sheet1" start_row_index: 1 end_row_index: 2 end_col_index: 1 } } }
    mutations { type: Type_set_workbook_properties set_workbook_properties {
      calc_pr { calc_id { value: 191029 } } } }
    mutations { type: Type_add_workbook_range add_workbook_range {
      id { value: "r2" } grid_range_data { sheet_id: "sheet1" end_row_index: 3 }
      range_type: STWorkbookRangeType_notify } }
    mutations { type: Type_add_workbook_range add_workbook_range {
      id { value: "r3" } grid_range_data { sheet_id: "sheet1" end_row_index: 3 }
      range_type: STWorkbookRangeType_filter custom_sheet_view_id { value: "{V}" }
      property { filter_property { hidden_rows { value: 2 } } } } }
    mutations { type: Type_add_workbook_range add_workbook_range {
      id { value: "r1" } grid_range_data { sheet_id: "sheet2" end_col_index: 2 }
      range_type: STWorkbookRangeType_named property { named_property { name { value: "n" } } } } }
    mutations { type: Type_add_table add_table { table_data {
      range { sheet_id: "sheet1" start_row_index: 4 end_row_index: 6 end_col_index: 2 }
      table { id { value: "t1" } display_name { value: "Sales" } } } } }
    mutations { type: Type_add_table_style add_table_style { id { value: "s1" }
      tableStyle { name { value: "Banded" } } } }
    mutations { type: Type_add_comment add_comment { group_id { value: "g1" }
      anchor_position { sheet_id: "sheet1" row_index: 2 col_index: 1 } } }
    mutations { type: Type_add_drawing add_drawing { drawing_type: STDrawingType_chart
      sheet_id { value: "sheet2" } drawing_id { value: "d1" } object_id { value: "o1" }
      drawing { } chart { ms_chart_ex_i: true } } }
    mutations { type: Type_add_custom_sheet_view add_custom_sheet_view { sheet_id { value: "sheet1" }
      custom_sheet_view { guid { value: "{00000000-0000-0000-0000-00000000000A}" }
        name { value: "Mine" } creator_id { value: "u1" } }
      dimensions { type: STDimensionType_row range { start_index: 1 end_index: 2 }
                   row { ht { value: 12 } } } } })";

// The stored form of a workbook: its own command, then one per sheet with content.
SerializedMissingRawData Store(const Workbook& workbook) {
  SerializedMissingRawData data;
  // The workbook's part is a command of its own, apart from the sheets' content, because
  // RebuildWorkbook takes it before any sheet is loaded.
  SheetCommand own(command::pb::Keyframe);
  SerializeWorkbook(workbook, {}, own);
  data.workbook_commands.push_back(std::make_shared<SheetCommand>(std::move(own)));
  for (const std::string& id : workbook.sheet_manager().sheet_ids()) {
    SheetCommand sheet(command::pb::Keyframe);
    SerializeSheet(workbook, id, {}, sheet);
    // A sheet that serializes to no mutations gets no entry in the map; the rebuild has to load it
    // without content.
    if (sheet.mutations().empty()) continue;
    // The single command is wrapped in a Commands message, since that is the form in which the
    // rebuild reads a sheet's blob.
    command::pb::Commands commands;
    *commands.add_commands() = *sheet.ReleaseData();
    data.sheet_commands[id] = commands.SerializeAsString();
  }
  return data;
}

// The stored form as text, the workbook's command and each sheet's, to compare.
std::string Text(const SerializedMissingRawData& data) {
  std::string text;
  for (const auto& command : data.workbook_commands) text += command->GenerateData()->DebugString();
  // The map is ordered by sheet id, so the text does not depend on the order of the sheets in the
  // workbook. The blobs are parsed again so that a difference shows as named fields and not as
  // bytes.
  for (const auto& [id, blob] : data.sheet_commands) {
    command::pb::Commands commands;
    EXPECT_TRUE(commands.ParseFromString(blob));
    text += id + ":\n" + commands.DebugString();
  }
  return text;
}

// Holds the workbook that edits are executed on, which serves as the source to store and as the
// reference to compare with. GoogleTest makes a new fixture for each test, so an executor option
// changed in one test does not reach the next.
class RebuildTest : public ::testing::Test {
 protected:
  // Executes the text as one command. A failed ASSERT leaves this helper but not the calling test,
  // which goes on and may report further failures.
  void Run(const std::string& text) {
    const std::shared_ptr<SheetCommand> command = Command(text);
    const ErrorOr<CommandExecuteResult> result = executor_.ExecuteCommand(workbook_, *command);
    ASSERT_TRUE(result.ok()) << result.ToString();
  }

  Workbook workbook_;
  WorkbookCommandExecutor executor_;
};

TEST_F(RebuildTest, AWorkbookComesBackFromItsOwnCommands) {
  Run(InsertSheet("sheet1", 0, "Data") + InsertSheet("sheet2", 1, "Other"));
  // The column run reaches past the sheet's columns, which only a stored file does.
  executor_.options().check_mutations = false;
  // Has to come after the checks are turned off: its column run 1 to 16383 goes beyond the 5
  // columns of sheet1.
  Run(kShapeFirstSheet);
  const SerializedMissingRawData stored = Store(workbook_);
  // Both sheets must have content here, or the round trip below would cover less than it seems to.
  ASSERT_EQ(stored.sheet_commands.size(), 2u);

  Workbook rebuilt;
  const ErrorRef error = RebuildDocument(rebuilt, stored);
  ASSERT_TRUE(error.ok()) << error;
  // Comparing two stored forms cannot show what Store itself drops, as both sides would lack it.
  // The checks that follow therefore read the rebuilt workbook directly.
  EXPECT_EQ(Text(Store(rebuilt)), Text(stored));
  const std::shared_ptr<Worksheet> sheet = rebuilt.sheet_manager().GetWorksheetById("sheet1");
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(sheet->dimension().GetRowProperty(3)->ht().value(), 30);
  // A run that reaches past the columns keeps its own end.
  EXPECT_EQ(sheet->dimension().GetColProperty(16383)->width().value(), 4);
  EXPECT_EQ(sheet->tab_color()->rgb().value(), "FF00FF00");
  EXPECT_EQ(sheet->merge_manager().merged_grids().size(), 1u);
  EXPECT_EQ(rebuilt.calc_pr().calc_id().value(), 191029);
  EXPECT_EQ(rebuilt.workbook_range_manager().ranges().size(), 3u);
  // The cast checks that the range came back as a filter range and not just under the right id,
  // and gives access to the view id that belongs to that kind.
  const auto filter =
      std::dynamic_pointer_cast<const FilterRange>(rebuilt.workbook_range_manager().Get("r3"));
  ASSERT_NE(filter, nullptr);
  EXPECT_EQ(filter->custom_sheet_view_id(), "{V}");
  const std::shared_ptr<const Table> table = rebuilt.table_manager().Get("t1");
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->table->display_name().value(), "Sales");
  // The table covers rows 4 to 6 and columns 0 to 2, so cell (6, 2) is its last corner; an end
  // taken as exclusive would miss it.
  EXPECT_TRUE(rebuilt.table_manager().HasTable(GridRange("sheet1", {6, 2}, {6, 2})));
  EXPECT_EQ(rebuilt.table_style_manager().Get("s1")->name().value(), "Banded");
  EXPECT_EQ(rebuilt.comment_manager().GetCommentGroup("g1")->row_index, 2);
  EXPECT_EQ(rebuilt.drawing_manager().GetDrawing("d1")->sheet_id(), "sheet2");
  EXPECT_TRUE(rebuilt.drawing_manager().GetChart("d1")->ms_chart_ex_i());
  const CustomSheetView* view =
      sheet->custom_sheet_view_manager().Get("{00000000-0000-0000-0000-00000000000A}");
  ASSERT_NE(view, nullptr);
  // The view's heights are separate from the sheet's: row 2 has 30 in the sheet, from the run 2 to
  // 3, and 12 here, from the view's own run 1 to 2.
  EXPECT_EQ(view->dimension.GetRowProperty(2)->ht().value(), 12);
}

TEST_F(RebuildTest, LoadsASheetThatOnlyARevisionMakes) {
  Run(InsertSheet("sheet1", 0, "Data"));
  // Taken before sheet2 exists, so neither the workbook's commands nor the sheet blobs know of it;
  // the first revision below is its sole origin.
  SerializedMissingRawData stored = Store(workbook_);
  stored.revisions.push_back({Command(InsertSheet("sheet2", 1, "Later"))});
  // Depends on the revision before it: the row height can be applied only if that insert has left
  // sheet2 loaded and not merely listed.
  stored.revisions.push_back({Command(R"(
      mutations { type: Type_set_dimension_properties set_dimension_properties {
        sheet_id { value: "sheet2" }
        dimensions { type: STDimensionType_row range { start_index: 0 end_index: 0 }
                     row { ht { value: 9 } } } } })")});

  Workbook rebuilt;
  ASSERT_TRUE(RebuildDocument(rebuilt, stored).ok());
  const std::shared_ptr<Worksheet> later = rebuilt.sheet_manager().GetWorksheetById("sheet2");
  ASSERT_NE(later, nullptr);
  EXPECT_EQ(later->dimension().GetRowProperty(0)->ht().value(), 9);
}

// A sheet counts as missing until its own rebuild has loaded it; an id of no sheet always does.
TEST_F(RebuildTest, SaysWhichSheetsHaveNotLoaded) {
  Run(InsertSheet("sheet1", 0, "Data"));
  const SerializedMissingRawData stored = Store(workbook_);
  Workbook rebuilt;
  // Brings the workbook's own state alone. sheet1 is now known to the workbook but not loaded, so
  // the first answer below equals the whole question.
  ASSERT_TRUE(RebuildWorkbook(rebuilt, stored.workbook_commands, stored.revisions).ok());
  const std::unordered_set<std::string> asked = {"sheet1", "sheet9"};
  EXPECT_EQ(GetMissingSheetIds(rebuilt, asked), asked);
  ASSERT_TRUE(RebuildSheet(rebuilt, "sheet1", stored).ok());
  EXPECT_EQ(GetMissingSheetIds(rebuilt, asked), (std::unordered_set<std::string>{"sheet9"}));
}

// Rows inserted into a sheet that has not loaded yet move its counts, and it loads with them once.
TEST_F(RebuildTest, ASheetNotLoadedFollowsTheRevisionsRowsOnce) {
  Run(InsertSheet("sheet1", 0, "Data"));
  SerializedMissingRawData stored = Store(workbook_);
  stored.revisions.push_back({Command(InsertSheet("sheet2", 1, "Later"))});
  // Covers both origins of a sheet: sheet1 comes from the workbook's commands and sheet2 from a
  // revision. Each starts with 10 rows and gets 3 more at index 2.
  for (const char* id : {"sheet1", "sheet2"}) {
    stored.revisions.push_back({Command(std::string(R"(
        mutations { type: Type_insert_dimension insert_dimension { sheet_id { value: ")") +
                                        id + R"(" } index { value: 2 } count { value: 3 }
          dimension_type: STDimensionType_row } })")});
  }
  Workbook rebuilt;
  ASSERT_TRUE(RebuildWorkbook(rebuilt, stored.workbook_commands, stored.revisions).ok());
  for (const char* id : {"sheet1", "sheet2"}) {
    const std::shared_ptr<Sheet> sheet = rebuilt.sheet_manager().GetSheetById(id);
    // GetSheetById is used here because it also finds a sheet that has not loaded; after
    // RebuildSheet the test can ask for the Worksheet.
    ASSERT_FALSE(sheet->HasLoaded());
    EXPECT_EQ(sheet->row_count(), 13) << id;
    // Loading has to start from the 10 rows the sheet was made with and replay the insertion,
    // giving 13. Starting from the count that has already moved would give 13 + 3 = 16.
    ASSERT_TRUE(RebuildSheet(rebuilt, id, stored).ok());
    EXPECT_EQ(rebuilt.sheet_manager().GetWorksheetById(id)->row_count(), 13) << id;
  }
}

// A cell that names a sheet, then the sheet renamed, a new sheet under its old name and the
// renamed one deleted, each a revision: rebuilt, the cell names no sheet, as executed. Replayed
// after every revision's workbook step, the cell read the new sheet.
TEST_F(RebuildTest, ReplaysRevisionsAgainstTheSheetsOfTheirTime) {
  Run(InsertSheet("sheet1", 0, "Data") + InsertSheet("sheet2", 1, "Other"));
  SerializedMissingRawData stored = Store(workbook_);
  // The order is the point. The formula is written while sheet2 is called Other; the rename frees
  // that name for sheet3; then sheet2 goes. Resolving the name after the third step would find
  // sheet3.
  const std::string revisions[] = {
      R"(mutations { type: Type_set_range set_range {
          grid_range_data { sheet_id: "sheet1" }
          cell_delta_at_positions { cell_delta { type: STCellType_formula value_id { value: 0 } } }
          value_delta { formulas { formula_calc_data_id { value: 0 } }
            formula_calc_datas { formula_model { formula_part_list { part_str { value: "=Other!A1" } } }
                                 formula_pr { character_data { value: "Other!A1" } } } } } })",
      R"(mutations { type: Type_set_sheet_metadata set_sheet_metadata {
          id { value: "sheet2" } name { value: "Renamed" } } })",
      InsertSheet("sheet3", 2, "Other"),
      R"(mutations { type: Type_delete_sheet delete_sheet { id { value: "sheet2" } index { value: 1 } } })",
  };
  // Each revision is both stored for the replay and executed on workbook_, which makes the
  // executed workbook the expected result.
  for (const std::string& text : revisions) {
    stored.revisions.push_back({Command(text)});
    Run(text);
  }
  Workbook rebuilt;
  ASSERT_TRUE(RebuildDocument(rebuilt, stored).ok());
  // Follows the cell at (0, 0) through the sheet's stores: its value id names a formula, whose
  // calc data id names the entry holding the model. Gives "none" when there is no formula cell.
  const auto formula_of = [](const Workbook& workbook) {
    const std::shared_ptr<Worksheet> sheet = workbook.sheet_manager().GetWorksheetById("sheet1");
    const CellData* cell = sheet->GetCellDataPtrOrNull(0, 0);
    if (cell == nullptr || cell->type != model::STCellType_formula) return std::string("none");
    const ValueStore& values = sheet->value_store();
    return values.formula_calc_datas
        .Get(values.formulas.Get(cell->value_id).formula_calc_data_id().value())
        .formula_model()
        .ShortDebugString();
  };
  // Equality alone would also hold if both sides gave "none"; the search for #REF! below rules
  // that out.
  EXPECT_EQ(formula_of(rebuilt), formula_of(workbook_));
  // The reference names no sheet, not the second one called Other.
  EXPECT_NE(formula_of(rebuilt).find(R"(start_sheet_id { value: "#REF!" })"), std::string::npos)
      << formula_of(rebuilt);
}

TEST_F(RebuildTest, FailsOnWhatItCannotReplay) {
  Run(InsertSheet("sheet1", 0, "Data"));
  SerializedMissingRawData missing_sheet = Store(workbook_);
  missing_sheet.revisions.push_back({Command(R"(
      mutations { type: Type_set_dimension_properties set_dimension_properties {
        sheet_id { value: "absent" }
        dimensions { type: STDimensionType_row row { ht { value: 9 } } } } })")});
  // Each case rebuilds into a workbook of its own, because a failed rebuild keeps what it applied
  // before the failure.
  Workbook first;
  const ErrorRef error = RebuildDocument(first, missing_sheet);
  EXPECT_EQ(error.code(), mutation::pb::SHEET_ERROR_MUT_INVALID_ARGUMENT);
  // The places in the message count from one: the revision at index 0 of the list is named
  // revision 1.
  EXPECT_EQ(error->message,
            "revision 1, command 1, mutation 1 (kSheetSetDimensionProperties) on sheet absent is "
            "refused: the workbook holds no sheet absent");

  SerializedMissingRawData garbage = Store(workbook_);
  // Every one of these bytes has the varint continuation bit set, so the first tag never ends and
  // no protobuf message can be read.
  garbage.sheet_commands["sheet1"] = "\xff\xff\xff";
  Workbook second;
  EXPECT_EQ(RebuildDocument(second, garbage)->ToString(), "[12535]Parse sheet failed.");
  // The sheet is loaded, and empty.
  EXPECT_NE(second.sheet_manager().GetWorksheetById("sheet1"), nullptr);

  // The same bytes read directly give the same code but another message, which tells a caller
  // whether a sheet's blob or a plain list of commands failed.
  EXPECT_EQ(ParseCommands("\xff\xff\xff").ToString(), "[12535]Parse commands failed.");

  // A stored workbook that makes two sheets of one name would lose the second with its content.
  SerializedMissingRawData same_name = Store(workbook_);
  // The id is new and the name is taken: sheet1 is already called Data. It is added to the
  // workbook's own commands, where the check on inserts must refuse it.
  same_name.workbook_commands.push_back(Command(InsertSheet("sheet2", 1, "Data")));
  Workbook third;
  EXPECT_EQ(RebuildDocument(third, same_name).code(),
            mutation::pb::SHEET_ERROR_MUT_REPEAT_SHEET_NAME);
}

}  // namespace
}  // namespace brevane::docs::core::sheet
