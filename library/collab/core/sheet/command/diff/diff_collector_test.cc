/*
 * Runs commands written as protobuf text against a workbook and checks the change diff that comes
 * back, partly through its printed form. The fixture keeps one workbook and one executor for the
 * length of a test, so commands build on each other and the sheet has to be inserted first. Two
 * tests also drive a ChangeBuilder by hand, and a randomized one compares cell snapshots from
 * before and after a command with the ranges in its diff. The last two tests need no workbook.
 */
#include "collab/core/sheet/command/diff/diff_collector.h"

#include <google/protobuf/text_format.h>
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "collab/core/sheet/command/base/sheet_command.h"
#include "collab/core/sheet/command/diff/change_builder.h"
#include "collab/core/sheet/command/diff/merge_change_diffs.h"
#include "collab/core/sheet/command/executor/workbook_command_executor.h"
#include "collab/core/sheet/mutation/cell/cell_mutations.h"
#include "collab/core/sheet/mutation/reverse/cell_to_delta_converter.h"
#include "collab/core/sheet/workbook/workbook.h"

namespace brevane::docs::core::sheet {
namespace {

SheetCommand Parse(const std::string& text) {
  command::pb::Command message;
  EXPECT_TRUE(google::protobuf::TextFormat::ParseFromString(text, &message)) << text;
  ErrorOr<SheetCommand> command = SheetCommand::FromMessage(std::move(message));
  EXPECT_TRUE(command.ok()) << command.ToString();
  return std::move(command).Take();
}

constexpr char kInsertSheet[] = R"(type: InsertSheet
    mutations { type: Type_insert_sheet insert_sheet {
      id { value: "sheet1" } index { value: 0 } name { value: "Sheet1" }
      sheet_type: STSheetType_grid row_count { value: 100 } col_count { value: 20 } } })";

constexpr char kSetCell[] = R"(type: SetSingleValue
    mutations { type: Type_set_range set_range {
      grid_range_data { sheet_id: "sheet1" start_row_index: 10 end_row_index: 10 }
      value_delta { strings { value: "x" } }
      cell_delta_at_positions { row_index: 10 col_index: 0 cell_delta {
        type: STCellType_string value_id { value: 0 } } } } })";

constexpr char kInsertRows[] = R"(type: InsertDimension
    mutations { type: Type_insert_dimension insert_dimension {
      sheet_id { value: "sheet1" } dimension_type: STDimensionType_row
      index { value: 3 } count { value: 2 } } })";

constexpr char kMerge[] = R"(type: MergeCells
    mutations { type: Type_merge_cells merge_cells {
      grid_range_data { sheet_id: "sheet1" end_row_index: 1 end_col_index: 1 } } })";

// One group is added at (2,3), updated to (5,3) and then removed by id alone, all in one command.
// Group "w" has no anchor position, which gives the case of a comment without a cell.
constexpr char kComments[] = R"(type: Empty
    mutations { type: Type_add_comment add_comment {
      group_id { value: "g" } anchor_position { sheet_id: "sheet1" row_index: 2 col_index: 3 } } }
    mutations { type: Type_update_comment update_comment {
      group_id { value: "g" } anchor_position { sheet_id: "sheet1" row_index: 5 col_index: 3 } } }
    mutations { type: Type_add_comment add_comment { group_id { value: "w" } } }
    mutations { type: Type_remove_comment remove_comment { group_id { value: "g" } } })";

// The first removal carries no position, yet its diff is expected to have one. The last mutation
// names an id that was not added and is expected to record nothing.
constexpr char kWorkbookRange[] = R"(type: Empty
    mutations { type: Type_add_workbook_range add_workbook_range {
      id { value: "p" } range_type: STWorkbookRangeType_private
      grid_range_data { sheet_id: "sheet1" start_row_index: 1 end_row_index: 2 end_col_index: 1 } } }
    mutations { type: Type_remove_workbook_range remove_workbook_range { id { value: "p" } } }
    mutations { type: Type_remove_workbook_range remove_workbook_range { id { value: "none" } } })";

class DiffCollectorTest : public testing::Test {
 protected:
  // Gives null when the command fails, when the result does not hold exactly one diff, or when
  // that diff is not a SheetChangeDiff. The checks are EXPECT because gtest allows ASSERT in void
  // functions only.
  std::shared_ptr<SheetChangeDiff> Run(const std::string& text, bool collect = true) {
    executor_.set_collect_change_diff(collect);
    SheetCommand command = Parse(text);
    const ErrorOr<CommandExecuteResult> result = executor_.ExecuteCommand(*workbook_, command);
    EXPECT_TRUE(result.ok()) << result.ToString();
    if (!result.ok() || result->change_diffs.size() != 1) return nullptr;
    return std::dynamic_pointer_cast<SheetChangeDiff>(result->change_diffs[0]);
  }

  std::shared_ptr<Workbook> workbook_ = std::make_shared<Workbook>();
  WorkbookCommandExecutor executor_;
};

TEST_F(DiffCollectorTest, ACommandRecordsItsCellsWhereTheyEndUp) {
  const auto inserted = Run(kInsertSheet);
  ASSERT_NE(inserted, nullptr);
  ASSERT_EQ(inserted->sheet_diffs.size(), 1u);
  EXPECT_EQ(inserted->sheet_diffs[0].sheet_id, "sheet1");

  // The cell, then rows inserted above it, as the executor drives the builder.
  ChangeBuilder builder(true);
  // No executor fills in the type here. It stays SetSingleValue although the second text is an
  // InsertDimension command, because the builder collects both into one diff.
  builder.set_command_type(command::pb::SetSingleValue);
  for (const char* text : {kSetCell, kInsertRows}) {
    SheetCommand command = Parse(text);
    for (const std::shared_ptr<Mutation>& mutation : command.mutations()) {
      // Nothing between the two calls applies the mutation to the workbook, so the test rests on
      // what the builder records.
      builder.BeforeApply(mutation, workbook_);
      builder.AfterApply();
    }
  }
  const std::shared_ptr<SheetChangeDiff>& diff = builder.change_diff();
  EXPECT_EQ(diff->command_type, command::pb::SetSingleValue);
  ASSERT_EQ(diff->range_diffs.at("sheet1").size(), 1u);
  const RangeDiff& cell = diff->range_diffs.at("sheet1")[0];
  // Recorded at row 10, then moved by the two rows inserted at index 3: 10 + 2 = 12.
  EXPECT_EQ(cell.range, GridRange("sheet1", Location{12, 0}, Location{12, 0}));
  EXPECT_EQ(cell.source, RangeDiffSource(RangeDiffSource::kContent));
  const DimensionDiff& rows = diff->row_dimension_diffs.at("sheet1").at(0);
  EXPECT_EQ(rows.index, 3);
  EXPECT_EQ(rows.count, 2);

  // The 24 digits print the source mask with the highest bit first. The 1 has ten zeros to its
  // right, so it is bit 10, whose label is |m_u.
  EXPECT_EQ(DescribeChangeDiff(Run(kMerge)),
            "【Command】ct:MergeCells ot:Local\n"
            "【RangeDiff】sheet1 {|r:[(0,0),(1,1)],s:000000000000010000000000(|m_u)}, \n"
            "【MergeUnmergeDiff】sheet1 {|r:[(0,0),(1,1)],t:m} \n");
}

// Each stored cell of the sheet as it reads, values and styles resolved, so that ids do not matter.
std::map<std::pair<int64_t, int64_t>, std::string> Cells(const Worksheet& sheet) {
  std::map<std::pair<int64_t, int64_t>, std::string> cells;
  for (const Location& at : sheet.StoredCellsIn({{0, 0}, {kOpenBound, kOpenBound}})) {
    // Made anew for each cell, so that the text depends on that cell and not on those read before
    // it.
    auto values = std::make_shared<ValueStore>();
    auto styles = std::make_shared<XfStore>();
    const CellView view = sheet.GetCellView(at);
    std::string text =
        GenerateCellDelta({view, sheet.value_store(), sheet.xf_store()}, values, styles)
            ->ShortDebugString();
    // The cell delta refers to values and styles by id, so without these tables a cell with "a"
    // and one with "b" could read alike.
    const CellDeltaBuilder tables(values, styles);
    text += tables.GenerateValueDelta()->ShortDebugString() +
            tables.GenerateXfDelta()->ShortDebugString();
    cells[{at.row, at.col}] = text;
  }
  return cells;
}

// Random edits, checked cell by cell: every cell that reads otherwise after a command lies in one
// of the ranges that the command's diff records for the sheet.
TEST_F(DiffCollectorTest, RangesCoverEveryCellThatChanged) {
  ASSERT_NE(Run(kInsertSheet), nullptr);
  // A fixed seed makes the engine give the same numbers on each run. How the distribution maps
  // them to a range is left to the standard library, so the edits can differ between platforms.
  std::mt19937 random(17);
  const auto pick = [&random](int count) {
    return std::uniform_int_distribution<int>(0, count - 1)(random);
  };
  // Counts the steps that changed some cell, so that the test cannot pass merely because the edits
  // did nothing.
  int changing = 0;
  for (int step = 0; step < 150; ++step) {
    SCOPED_TRACE(step);
    const std::shared_ptr<Worksheet> sheet = workbook_->sheet_manager().GetWorksheetById("sheet1");
    const auto before = Cells(*sheet);
    SheetCommand command(command::pb::SetFormat);
    for (int i = 1 + pick(3); i > 0; --i) {
      const int64_t row = pick(30);
      const int64_t col = pick(8);
      const Rect block{{row, col}, {row + pick(3), col + pick(3)}};
      auto values = std::make_shared<ValueStore>();
      auto styles = std::make_shared<XfStore>();
      CellDeltaBuilder cell(values, styles);
      // The values are few enough that an edit can repeat what a cell already holds. Such a cell
      // may lie in a recorded range without having changed, which the test allows: it looks for
      // changes without a range, not the reverse.
      switch (pick(4)) {
        case 0:
          cell.SetNumberValue(pick(50));
          break;
        case 1:
          cell.SetStringValue(std::string(1, static_cast<char>('a' + pick(3))));
          break;
        case 2: {
          model::CTFontSml font;
          font.mutable_b()->set_value(pick(2) == 0);
          cell.SetFont(font);
          break;
        }
        default:
          cell.ClearValue();
          break;
      }
      command.mutations().push_back(
          std::make_shared<SetCellMutation>(GridRange("sheet1", block), cell.GenerateCellDelta(),
                                            cell.GenerateXfDelta(), cell.GenerateValueDelta()));
    }
    executor_.set_collect_change_diff(true);
    const ErrorOr<CommandExecuteResult> result = executor_.ExecuteCommand(*workbook_, command);
    ASSERT_TRUE(result.ok()) << result.ToString();
    ASSERT_EQ(result->change_diffs.size(), 1u);
    const auto diff = std::dynamic_pointer_cast<SheetChangeDiff>(result->change_diffs[0]);
    ASSERT_NE(diff, nullptr);
    const auto after = Cells(*workbook_->sheet_manager().GetWorksheetById("sheet1"));
    std::vector<std::pair<int64_t, int64_t>> changed;
    for (const auto& [at, text] : after) {
      const auto it = before.find(at);
      if (it == before.end() || it->second != text) changed.push_back(at);
    }
    for (const auto& [at, text] : before) {
      if (!after.contains(at)) changed.push_back(at);
    }
    changing += changed.empty() ? 0 : 1;
    // Looked up with find because a command that changed nothing may leave the sheet without an
    // entry, where at would throw.
    const auto ranges = diff->range_diffs.find("sheet1");
    for (const auto& [row, col] : changed) {
      const GridRange cell("sheet1", Location{row, col}, Location{row, col});
      bool covered = false;
      if (ranges != diff->range_diffs.end()) {
        for (const RangeDiff& range : ranges->second)
          covered = covered || range.range.Contains(cell);
      }
      EXPECT_TRUE(covered) << row << "," << col;
    }
  }
  EXPECT_GT(changing, 100);
}

TEST_F(DiffCollectorTest, ObjectsAreReportedWithTheCellsTheyLeaveAndTake) {
  Run(kInsertSheet);
  // The add gives a range at (2,3), the update one for the cell it leaves and one for the cell it
  // takes, the removal one at (5,3). In "id:gt:1" the id is g and the type is 1. Group w prints
  // type 0, no sheet and -1 for its range, and adds no range record.
  EXPECT_EQ(DescribeChangeDiff(Run(kComments)),
            "【Command】ct:Empty ot:Local\n"
            "【RangeDiff】sheet1 {|r:[(2,3),(2,3)],s:000000000001000000000000(|cmt)"
            "|r:[(2,3),(2,3)],s:000000000001000000000000(|cmt)"
            "|r:[(5,3),(5,3)],s:000000000001000000000000(|cmt)"
            "|r:[(5,3),(5,3)],s:000000000001000000000000(|cmt)}, \n"
            "【CommentDiff】|id:gt:1,sid:sheet1,r:{(2,3),(2,3)},dt:0"
            "|id:gt:1,sid:sheet1,r:{(5,3),(5,3)},dt:2"
            "|id:wt:0,sid:,r:{(-1,-1),(-1,-1)},dt:0"
            "|id:gt:1,sid:sheet1,r:{(5,3),(5,3)},dt:1\n");
  const auto ranges = Run(kWorkbookRange);
  ASSERT_NE(ranges, nullptr);
  ASSERT_EQ(ranges->workbook_range_diffs.size(), 2u);
  EXPECT_EQ(ranges->workbook_range_diffs[0].diff_type, kInserted);
  EXPECT_EQ(ranges->workbook_range_diffs[1].diff_type, kDeleted);
  EXPECT_EQ(ranges->workbook_range_diffs[1].old_range,
            GridRange("sheet1", Location{1, 0}, Location{2, 1}));
  EXPECT_EQ(ranges->range_diffs.at("sheet1").size(), 2u);
}

TEST_F(DiffCollectorTest, WithCollectionOffADiffNamesOnlyTheCommand) {
  Run(kInsertSheet, false);
  const auto diff = Run(kSetCell, false);
  ASSERT_NE(diff, nullptr);
  EXPECT_EQ(DescribeChangeDiff(diff), "【Command】ct:SetSingleValue ot:Local\n");
  // With collection on, the executor hands out what the command changed.
  const auto collected = Run(kSetCell);
  ASSERT_NE(collected, nullptr);
  // The cell already holds "x" from the run before, yet the write is recorded, so a range does not
  // prove that the value differs.
  EXPECT_EQ(collected->range_diffs.at("sheet1").size(), 1u);

  ChangeBuilder builder(true);
  // A null mutation, and an AfterApply without a BeforeApply of its own, both have to pass without
  // leaving a record.
  builder.BeforeApply(nullptr, workbook_);
  builder.AfterApply();
  builder.AfterApply();
  EXPECT_TRUE(builder.change_diff()->sheet_diffs.empty());
}

TEST(DiffCollectors, EachKindGetsItsCollectorAndOthersRecordNothing) {
  // Both pointers are null, so choosing a collector must not depend on a valid context.
  const MutationDiffContext context{nullptr, nullptr};
  EXPECT_TRUE(IsInvalidDiffContext(context));
  for (const mutation::pb::Type kind :
       {mutation::pb::Type_insert_sheet, mutation::pb::Type_set_cell,
        mutation::pb::Type_set_range_for_formula, mutation::pb::Type_copy_paste,
        mutation::pb::Type_delete_external_data_source_for_cell}) {
    EXPECT_EQ(BuildDiffCollector(kind, context)->type(), kind);
  }
  for (const mutation::pb::Type kind :
       {mutation::pb::Type_add_table, mutation::pb::Type_set_dirty_ranges,
        mutation::pb::Type_set_sheet_dimension_count}) {
    // These kinds get a collector of type empty rather than null, so the result can be used
    // without a null check.
    EXPECT_EQ(BuildDiffCollector(kind, context)->type(), mutation::pb::Type_empty);
  }
}

TEST(DiffCollectors, ACellDeltaNamesThePartsItChanges) {
  // Three formats, by index: 0 is empty, 1 has a number format, 2 has a font and a fill.
  mutation::pb::XfDelta xfs;
  xfs.add_xfs();
  xfs.add_xfs()->mutable_num_fmt_id()->set_value(3);
  model::CTXf& third = *xfs.add_xfs();
  third.mutable_font_id()->set_value(0);
  third.mutable_fill_id()->set_value(0);
  constexpr uint64_t kContent = RangeDiffSource::kContent;
  constexpr uint64_t kAll = RangeDiffSource::kContentAndStyle;
  constexpr uint64_t kStyles = kAll & ~kContent;
  // An xf_id of 1 leads to the number format and counts as content; 2 gives font and fill; 3 is
  // past the end of the table and gives the full set of style bits; -1 gives none. With xf_id_i
  // set the result is content and style together. A delta with just a type names no part, so its
  // mask is 0.
  const std::vector<std::pair<std::string, uint64_t>> cases = {
      {"value_id { value: 1 }", kContent},
      {"xf_id { value: 2 }", RangeDiffSource::kFont | RangeDiffSource::kFill},
      {"value_id { value: 1 } xf_id { value: 2 }",
       kContent | RangeDiffSource::kFont | RangeDiffSource::kFill},
      {"xf_id { value: 3 }", kStyles},
      {"xf_id_i: true", kAll},
      {"xf_id { value: 1 }", kContent},
      {"author { value: \"a\" }", RangeDiffSource::kAuthor},
      {"ignored_error_type: STIgnoredErrorType_evalError", RangeDiffSource::kIgnoredErrors},
      {"hyperlink { }", kContent},
      {"data_validation_id { value: 0 }", kAll},
      {"conditional_formatting_result { }", kContent},
      {"conditional_formatting_result_i: true", kAll},
      {"type: STCellType_string", 0},
      {"extended_type: STCellExtType_checkbox", 0},
      {"xf_id { value: -1 }", 0},
  };
  for (const auto& [text, bits] : cases) {
    mutation::pb::CellDelta delta;
    ASSERT_TRUE(google::protobuf::TextFormat::ParseFromString(text, &delta)) << text;
    EXPECT_EQ(CollectRangeDiffSource(delta, xfs).bits(), bits) << text;
  }
}

}  // namespace
}  // namespace brevane::docs::core::sheet
