/*
 * Checks ReverseMutation, which takes a mutation and the workbook it is about to change and
 * returns the list of mutations that undo it. Some tests read the returned list, with its cell
 * positions, runs and mappings; others apply the change and then the list, and compare the
 * workbook with its state before. The reverse has to be built before the change is applied, since
 * it reads values, styles and texts that the change will overwrite. The fixture holds the one
 * workbook that its helpers share, and MakeSheet replaces it whenever a test or a round needs a
 * fresh one. Big sheets appear with exact counts of positions, so that work done per row instead
 * of per stored cell shows up as a failure.
 */
#include "collab/core/sheet/mutation/reverse/reverse_mutation.h"

#include <google/protobuf/text_format.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "collab/core/sheet/applier/apply_mutation.h"
#include "collab/core/sheet/applier/test_formula_cell.h"
#include "collab/core/sheet/formula/rule/rule_formula_rewrite.h"
#include "collab/core/sheet/grid/max_size.h"
#include "collab/core/sheet/mutation/base/grid_ranges.h"
#include "collab/core/sheet/mutation/cell/cell_delta_builder.h"
#include "collab/core/sheet/mutation/cell/cell_mutations.h"
#include "collab/core/sheet/mutation/mutation_kinds.h"
#include "collab/core/sheet/mutation/object/conditional_formatting_mutations.h"
#include "collab/core/sheet/mutation/object/workbook_range_mutations.h"
#include "collab/core/sheet/mutation/reverse/dimension_reverses.h"
#include "collab/core/sheet/object/sheet_view.h"
#include "collab/core/sheet/workbook/workbook.h"
#include "collab/core/sheet/worksheet/worksheet.h"

namespace brevane::docs::core::sheet {
namespace {

// The fixture applies both changes and their undos with these options, so an undo that the checks
// refuse fails the test instead of quietly writing something odd.
const ExecuteOptions kChecked{.check_mutations = true};
constexpr char kSheet[] = "sheet1";
constexpr model::STDimensionType kRows = model::STDimensionType_row;
constexpr model::STDimensionType kCols = model::STDimensionType_col;

// A text that does not parse marks the test failed and prints the text, but the message is still
// returned and the test runs on. ASSERT_TRUE could not be used here, because it returns without a
// value.
template <typename Message>
Message Parse(const std::string& text) {
  Message message;
  EXPECT_TRUE(google::protobuf::TextFormat::ParseFromString(text, &message)) << text;
  return message;
}

// One worksheet of `rows` by 10 columns.
class Reverses : public testing::Test {
 protected:
  // Starts over with a new workbook and drops the old one, so references from sheet() and pointers
  // to its cells must not be kept across a call. The id "sheet1" stays the same, which lets the
  // other helpers work on whichever workbook is current.
  void MakeSheet(int32_t rows) {
    workbook_ = std::make_shared<Workbook>();
    Apply(std::make_shared<InsertSheetMutation>(kSheet, 0, u"Sheet1", rows, 10,
                                                model::STSheetType_grid));
  }
  // Gives each test 20 rows by default. Tests that need the full height call MakeSheet again and
  // throw this workbook away.
  void SetUp() override { MakeSheet(20); }

  // Defined further down, after the table of changes that it walks. Both functions run once or
  // more per change, each time on a new workbook, so they must look the sheet up when called and
  // keep nothing between calls.
  void ExpectRulesRestored(const std::function<void()>& add,
                           const std::function<std::string()>& state);

  // A failed ASSERT leaves only this helper, not the test that called it, so the lines after a
  // refused mutation still run and may report failures that follow from the first one.
  void Apply(const std::shared_ptr<Mutation>& mutation) {
    const ErrorRef error = ApplyMutation(*workbook_, *mutation, kChecked);
    ASSERT_TRUE(error.ok()) << error->ToString();
  }
  // Keeps the order of the list, which matters: the undo of a deletion first inserts the rows and
  // then writes the cells that belong in them.
  void Apply(const Mutations& mutations) {
    for (const auto& mutation : mutations) Apply(mutation);
  }
  // Looks the sheet up on each call, so it follows MakeSheet to the new workbook. The result is
  // dereferenced without a check, so "sheet1" must exist, and the reference lasts as long as the
  // workbook keeps the sheet.
  Worksheet& sheet() { return *workbook_->sheet_manager().GetWorksheetById(kSheet); }

  // A set-cell mutation from its text form.
  static std::shared_ptr<Mutation> SetCell(const std::string& text) {
    return std::make_shared<SetCellMutation>(Parse<mutation::pb::SetCellMutationData>(text));
  }
  // Writes one cell: range ends are inclusive, so start and end are equal. For a number cell the
  // value id carries the number itself, which is why tests can compare value_id with the number
  // set here.
  void SetNumber(int row, int col, int number) {
    Apply(SetCell("grid_range_data { sheet_id: 'sheet1' start_row_index: " + std::to_string(row) +
                  " start_col_index: " + std::to_string(col) + " end_row_index: " +
                  std::to_string(row) + " end_col_index: " + std::to_string(col) +
                  " } cell_delta { type: STCellType_number value_id { value: " +
                  std::to_string(number) + " } }"));
  }

  std::shared_ptr<Workbook> workbook_;
};

// Every kind has its row in the table of reverses; those built answer for their kinds.
TEST_F(Reverses, FindsEachKindsReverse) {
  // Functions are compared by address, so this checks which function the table names for a kind
  // and runs none of them.
  EXPECT_EQ(FindReverseFunction(mutation::pb::Type_set_cell), ReverseSetCellMutation);
  EXPECT_EQ(FindReverseFunction(mutation::pb::Type_delete_dimension),
            ReverseDeleteDimensionMutation);
  EXPECT_EQ(FindReverseFunction(mutation::pb::Type_remove_workbook_range),
            ReverseRemoveWorkbookRangeMutation);
  // Kinds without a reverse give null. The negative and the very large number check that the
  // lookup tests its bounds before it reads the table.
  for (const int32_t kind : {0, 46, 101, -1, 100000}) {
    EXPECT_EQ(FindReverseFunction(kind), nullptr) << kind;
  }
  // A mutation with nothing to undo gives an empty list, which Apply accepts as no work.
  const auto dirty =
      std::make_shared<SetDirtyRangesMutation>(mutation::pb::SetDirtyRangesMutationData());
  EXPECT_TRUE(ReverseMutation(dirty, workbook_).empty());
}

TEST_F(Reverses, RestoreOnlyTheCellsThatChange) {
  // Rows 0 and 1 of columns 0 and 1 now hold 5, 5, 5 and, after the next line, 6 at (1, 1).
  for (const auto& [row, col] : {std::pair{0, 0}, {0, 1}, {1, 0}}) SetNumber(row, col, 5);
  SetNumber(1, 1, 6);
  // Start indexes left out count as 0 and the ends are inclusive, so this block is the four cells
  // from (0, 0) to (1, 1).
  const std::string block =
      "grid_range_data { sheet_id: 'sheet1' end_row_index: 1 end_col_index: 1 } ";
  // Writing 5 again changes only the cell that holds 6.
  Mutations reverse = ReverseMutation(
      SetCell(block + "cell_delta { type: STCellType_number value_id { value: 5 } }"), workbook_);
  ASSERT_EQ(reverse.size(), 1u);
  const auto& range = static_cast<const SetRangeMutation&>(*reverse[0]);
  // The range stays the whole block although one cell is listed. The positions alone say what gets
  // written back, so the three cells that already held 5 are not touched.
  EXPECT_EQ(range.range().rect, Rect({0, 0}, {1, 1}));
  ASSERT_EQ(range.positions().size(), 1);
  EXPECT_EQ(range.positions()[0].row_index(), 1);
  EXPECT_EQ(range.positions()[0].col_index(), 1);
  EXPECT_EQ(range.positions()[0].cell_delta().value_id().value(), 6);

  // A style always needs restoring; a number that every cell holds does not.
  reverse = ReverseMutation(
      SetCell(block + "cell_delta { xf_id { value: 0 } } xf_delta { xfs {} }"), workbook_);
  ASSERT_EQ(reverse.size(), 1u);
  EXPECT_EQ(static_cast<const SetRangeMutation&>(*reverse[0]).positions().size(), 4);
  // From here all four cells hold 7. Writing 7 again therefore leaves nothing to restore, and the
  // set-range case below finds 7 as the old value.
  Apply(SetCell(block + "cell_delta { type: STCellType_number value_id { value: 7 } }"));
  EXPECT_TRUE(ReverseMutation(
                  SetCell(block + "cell_delta { type: STCellType_number value_id { value: 7 } }"),
                  workbook_)
                  .empty());

  // A set-range reverse keeps each listed cell, twice if listed twice, and skips one without a
  // delta.
  const auto twice = std::make_shared<SetRangeMutation>(Parse<mutation::pb::SetRangeMutationData>(
      block +
      "cell_delta_at_positions { cell_delta { type: STCellType_number value_id { value: 1 } } } "
      "cell_delta_at_positions { cell_delta { type: STCellType_number value_id { value: 2 } } } "
      "cell_delta_at_positions { row_index: 1 }"));
  reverse = ReverseMutation(twice, workbook_);
  ASSERT_EQ(reverse.size(), 1u);
  const auto& listed = static_cast<const SetRangeMutation&>(*reverse[0]);
  ASSERT_EQ(listed.positions().size(), 2);
  // Both entries name cell (0, 0), and both restore 7, the value stored before the mutation. If
  // the second were read after the first entry's write it would say 1, and the undo, applied in
  // order, would end on the wrong number.
  EXPECT_EQ(listed.positions()[1].cell_delta().value_id().value(), 7);
}

// What a check refuses gets no reverse, and nothing is read through an id out of its table.
TEST_F(Reverses, GiveNothingForMutationsThatCannotApply) {
  // One text for each ground of refusal: an unknown sheet, a negative start row, a string id
  // without an entry in this fresh workbook, a number id of two billion, a style id without a
  // style delta, a style whose fill id is negative, and a range with no cell delta at all.
  const char* kHostile[] = {
      "grid_range_data { sheet_id: 'nowhere' } cell_delta { type: STCellType_bool }",
      "grid_range_data { sheet_id: 'sheet1' start_row_index: -5 end_row_index: 1 } "
      "cell_delta { type: STCellType_bool }",
      "grid_range_data { sheet_id: 'sheet1' } cell_delta { type: STCellType_string value_id { "
      "value: 99 } }",
      "grid_range_data { sheet_id: 'sheet1' } cell_delta { type: STCellType_number value_id { "
      "value: 2000000000 } }",
      "grid_range_data { sheet_id: 'sheet1' } cell_delta { xf_id { value: 3 } }",
      "grid_range_data { sheet_id: 'sheet1' } cell_delta { xf_id { value: 0 } } xf_delta { xfs { "
      "fill_id { value: -4 } } }",
      "grid_range_data { sheet_id: 'sheet1' }",
  };
  // The answer to a refused mutation is an empty list, the same as for one that changes nothing. A
  // caller cannot tell the two apart by the list and has to learn of a refusal from applying the
  // mutation.
  for (const char* text : kHostile)
    EXPECT_TRUE(ReverseMutation(SetCell(text), workbook_).empty()) << text;
  const auto negative =
      std::make_shared<SetRangeMutation>(Parse<mutation::pb::SetRangeMutationData>(
          "grid_range_data { sheet_id: 'sheet1' } cell_delta_at_positions { row_index: -1 "
          "cell_delta { type: STCellType_bool } }"));
  EXPECT_TRUE(ReverseMutation(negative, workbook_).empty());
  // A negative index, a count of zero and a negative count, each tried on both an insertion and a
  // deletion. Neither may be turned into its opposite with such numbers.
  for (const auto& [index, count] : {std::pair{-1, 1}, {0, 0}, {3, -2}}) {
    const auto insert =
        std::make_shared<InsertDimensionMutation>(index, count, kSheet, model::STDimensionType_row);
    EXPECT_TRUE(ReverseMutation(insert, workbook_).empty());
    const auto remove =
        std::make_shared<DeleteDimensionMutation>(index, count, kSheet, model::STDimensionType_row);
    EXPECT_TRUE(ReverseMutation(remove, workbook_).empty());
  }
}

// Formatting whole columns of a full-height sheet costs what the sheet holds: the columns' default
// style changes, and only the stored cells and the blank cells under a row's style are written.
TEST_F(Reverses, FormatWholeColumnsByWhatTheSheetHolds) {
  // Stands before MakeSheet so that the setting is in force when the tall sheet is created, and
  // stays so for the changes applied until the test returns.
  const MaxSizeScope format_sizes(false);
  MakeSheet(1048576);
  SetNumber(1000, 2, 9);
  // Row 5 shows italics: its blank cells keep them under the bold columns.
  Apply(std::make_shared<SetDimensionPropertiesMutation>(
      Parse<mutation::pb::SetDimensionPropertiesMutationData>(
          "sheet_id { value: 'sheet1' } dimensions { type: STDimensionType_row range { "
          "start_index: 5 end_index: 5 } row { default_style { font { i { value: true } } } } }")));
  // The largest int as end row means down to the last row, so this covers columns 1 to 3 whole.
  // The ids point into the lists that travel with the mutation: style 0 is the first of xfs, and
  // its font 0 the first of fonts, the bold one.
  const auto bold = SetCell(
      "grid_range_data { sheet_id: 'sheet1' start_col_index: 1 end_row_index: 2147483647 "
      "end_col_index: 3 } cell_delta { xf_id { value: 0 } } "
      "xf_delta { xfs { font_id { value: 0 } } fonts { b { value: true } } }");
  const Mutations reverse = ReverseMutation(bold, workbook_);
  // One mutation puts the cells back, and one the default styles of the columns. The order is
  // checked below by the cast of the first and the type of the second.
  ASSERT_EQ(reverse.size(), 2u);
  // The stored cell and the three cells of row 5.
  EXPECT_EQ(static_cast<const SetRangeMutation&>(*reverse[0]).positions().size(), 4);
  EXPECT_EQ(reverse[1]->Type(), mutation::pb::Type_set_dimension_properties);
  Apply(bold);
  // Column 2 lies inside the formatted columns 1 to 3 and has a record of its own now. Column 4 is
  // just past them and must have none, which the null below confirms.
  const model::CTCol* column = sheet().dimension().GetUnsafeColPropertyPtr(2);
  ASSERT_NE(column, nullptr);
  EXPECT_TRUE(column->default_style().font().b().value());
  EXPECT_EQ(sheet().dimension().GetUnsafeColPropertyPtr(4), nullptr);
  // One stored cell plus the three blank ones of row 5. Writing each cell of three columns would
  // give 3 * 1048576 = 3145728 instead.
  EXPECT_EQ(sheet().StoredCellsIn({{0, 0}, {kOpenBound, kOpenBound}}).size(), 4u);
  ASSERT_NE(sheet().GetCellView(1000, 2).GetFont(), nullptr);
  EXPECT_TRUE(sheet().GetCellView(1000, 2).GetFont()->b().value());
  // The blank cell at (5, 1) had to be stored because a row's style and a column's style meet
  // there. It takes the bold from the change and keeps the italics it showed through its row.
  ASSERT_NE(sheet().GetCellView(5, 1).GetFont(), nullptr);
  EXPECT_TRUE(sheet().GetCellView(5, 1).GetFont()->b().value());
  EXPECT_TRUE(sheet().GetCellView(5, 1).GetFont()->i().value());
  Apply(reverse);
  // The undo removes the column's record altogether, and the next check finds the three blank
  // cells of row 5 gone from storage too. Leaving empty records behind would look the same to a
  // user but let the sheet grow with each undo.
  EXPECT_EQ(sheet().dimension().GetUnsafeColPropertyPtr(2), nullptr);
  EXPECT_EQ(sheet().StoredCellsIn({{0, 0}, {kOpenBound, kOpenBound}}).size(), 1u);
  EXPECT_EQ(sheet().GetCellView(1000, 2).GetFont(), nullptr);
  EXPECT_EQ(sheet().GetCellView(1000, 2).GetNumberValue(), 9);
}

// A whole row takes the style as its default; a clear of values writes only what is stored.
TEST_F(Reverses, FormatWholeRowsAndClearByWhatTheSheetHolds) {
  const MaxSizeScope format_sizes(false);
  MakeSheet(1048576);
  SetNumber(7, 4, 3);
  // Rows 6 to 8 from column 0 to an open end, which makes them whole rows. The stored cell at (7,
  // 4) lies among them and needs its own style restored beside the rows' defaults.
  const auto fill = SetCell(
      "grid_range_data { sheet_id: 'sheet1' start_row_index: 6 end_row_index: 8 "
      "end_col_index: 2147483647 } cell_delta { xf_id { value: 0 } } "
      "xf_delta { xfs { fill_id { value: 0 } } fills { pattern_fill { pattern_type: "
      "STPatternType_solid } } }");
  const Mutations reverse = ReverseMutation(fill, workbook_);
  ASSERT_EQ(reverse.size(), 2u);
  Apply(fill);
  const model::CTRowSml* row = sheet().dimension().GetUnsafeRowPropertyPtr(8);
  ASSERT_NE(row, nullptr);
  // In the spreadsheet format a row's style counts only when the row's custom format flag is set,
  // so the change has to write both. Columns have no such flag.
  EXPECT_TRUE(row->custom_format().value());
  EXPECT_TRUE(row->default_style().has_fill());
  Apply(reverse);
  EXPECT_EQ(sheet().dimension().GetUnsafeRowPropertyPtr(8), nullptr);

  // The flag value_id_i asks for the value to be taken away, where value_id would set one. Columns
  // 0 to 9 over the full height are the entire sheet.
  const auto clear = SetCell(
      "grid_range_data { sheet_id: 'sheet1' end_row_index: 2147483647 end_col_index: 9 } "
      "cell_delta { value_id_i: true }");
  const Mutations restore = ReverseMutation(clear, workbook_);
  ASSERT_EQ(restore.size(), 1u);
  EXPECT_EQ(static_cast<const SetRangeMutation&>(*restore[0]).positions().size(), 1);
  Apply(clear);
  // A cell left with neither value nor style is not stored at all, so after the clear the sheet
  // holds no cells, and the undo has to create the cell again.
  EXPECT_TRUE(sheet().StoredCellsIn({{0, 0}, {kOpenBound, kOpenBound}}).empty());
  Apply(restore);
  EXPECT_EQ(sheet().GetCellView(7, 4).GetNumberValue(), 3);
}

TEST_F(Reverses, DeletionComesBackWithItsCellsAndShapes) {
  SetNumber(5, 0, 1);
  SetNumber(6, 3, 2);
  SetNumber(9, 9, 3);
  // Takes out rows 5 and 6. The number at (9, 9) only moves up two rows, and the insertion in the
  // undo moves it back, so it must not appear among the restored cells.
  auto deletion =
      std::make_shared<DeleteDimensionMutation>(5, 2, kSheet, model::STDimensionType_row);
  Mutations reverse = ReverseMutation(deletion, workbook_);
  ASSERT_EQ(reverse.size(), 2u);
  // The insertion has to come first: cells written before it would land in the rows that moved up
  // and then be pushed down with them.
  EXPECT_EQ(reverse[0]->Type(), mutation::pb::Type_insert_dimension);
  const auto& cells = static_cast<const SetRangeMutation&>(*reverse[1]);
  // The range spans both deleted rows over the full width of ten columns, while the list holds the
  // two cells that had values. Positions are in sheet coordinates, so the first one says row 5 and
  // not row 0.
  EXPECT_EQ(cells.range().rect, Rect({5, 0}, {6, 9}));
  ASSERT_EQ(cells.positions().size(), 2);
  EXPECT_EQ(cells.positions()[0].row_index(), 5);
  EXPECT_EQ(cells.positions()[1].col_index(), 3);

  // The frozen boundary among the deleted rows: the split counts frozen rows.
  model::CTSheetView view;
  view.mutable_pane()->set_state(model::STPaneState_frozen);
  view.mutable_pane()->mutable_y_split()->set_value(3);
  Apply(std::make_shared<SetSheetMetadataMutation>(kSheet, view));
  // With three frozen rows, 0 to 2, deleting row 2 leaves a split of 2, and inserting at 2 falls
  // on the boundary and does not widen it, so the view must be restored. Deleting row 0 needs no
  // such help, because the insertion at 0 lies within the frozen rows. Rows 3 and 4 are below them
  // and leave the split alone.
  for (const auto& [index, count, restored] :
       {std::tuple{2, 1, true}, {3, 2, false}, {0, 1, false}}) {
    deletion =
        std::make_shared<DeleteDimensionMutation>(index, count, kSheet, model::STDimensionType_row);
    // The deletions in this loop are never applied, so each case is judged against the same sheet
    // with its split of 3.
    reverse = ReverseMutation(deletion, workbook_);
    bool has_view = false;
    for (const auto& mutation : reverse)
      has_view |= mutation->Type() == mutation::pb::Type_set_sheet_metadata;
    EXPECT_EQ(has_view, restored) << index << " " << count;
  }
}

// A deletion's undo gives pivot tables and drawings back their places, also those the deletion
// shrinks or moves to its edge.
TEST_F(Reverses, DeletionGivesPivotTablesAndDrawingsTheirPlaces) {
  const auto pivot = [&](int first_col, int last_col) {
    return PivotTable("p", "c", GridRange(kSheet, {2, first_col}, {4, last_col}),
                      std::make_shared<model::CTPivotTableDefinition>());
  };
  Apply(std::make_shared<AddPivotTableMutation>(
      pivot(5, 5), PivotCache{"c", std::make_shared<model::CTPivotCacheDefinition>()}));
  model::CTDrawingDmlXdr drawing;
  // The shape runs from column 2 to column 6, with an offset of 7 in its last column. The offset
  // makes a difference visible when a deletion moves the end to an edge, since a restored column
  // with a lost offset would still fail.
  auto& anchor = *drawing.add_eg_anchor_dml_xdr()->mutable_two_cell_anchor();
  anchor.mutable_from()->mutable_col()->set_value(2);
  anchor.mutable_to()->mutable_col()->set_value(6);
  anchor.mutable_to()->mutable_col_off()->set_value(7);
  anchor.set_edit_as(model::STEditAsDmlXdr_twoCell);
  // The mutable call is enough to mark the shape as present in the anchor, though it stays empty.
  anchor.mutable_sp();
  Apply(std::make_shared<AddDrawingMutation>(kSheet, "d", "o", model::STDrawingType_shape, drawing,
                                             1));
  // Columns 1 to 3 hold the shape's start and lie left of the pivot table; column 5 is all the
  // table has; columns 3 to 5 cover it with more; columns 6 and 7 hold the shape's end. The rounds
  // share one workbook, so each starts from what the previous undo left.
  for (const auto& [index, count] : {std::pair{1, 3}, {5, 1}, {3, 3}, {6, 2}}) {
    const std::string before_pivot =
        ToGridRangeData(workbook_->pivot_table_manager().tables().at("p")->location)
            .ShortDebugString();
    const std::string before_drawing =
        workbook_->drawing_manager().GetDrawing("d")->drawing().ShortDebugString();
    const auto deletion = std::make_shared<DeleteDimensionMutation>(index, count, kSheet, kCols);
    const Mutations reverse = ReverseMutation(deletion, workbook_);
    Apply(deletion);
    Apply(reverse);
    EXPECT_EQ(ToGridRangeData(workbook_->pivot_table_manager().tables().at("p")->location)
                  .ShortDebugString(),
              before_pivot)
        << index << " " << count;
    EXPECT_EQ(workbook_->drawing_manager().GetDrawing("d")->drawing().ShortDebugString(),
              before_drawing)
        << index << " " << count;
  }
}

TEST_F(Reverses, InsertionSetsBackWhatItStretches) {
  Apply(std::make_shared<MergeCellsMutation>(ToGridRangeData(GridRange(kSheet, {3, 0}, {7, 1}))));
  // The merge covers rows 3 to 7. Two rows put in at 4 fall inside and stretch it, so the undo
  // carries a second mutation to set it back. At 3 the merge moves down whole and at 8 it is
  // untouched, so deleting the new rows is enough.
  for (const auto& [index, merged] : {std::pair{4, true}, {3, false}, {8, false}}) {
    const Mutations reverse = ReverseMutation(
        std::make_shared<InsertDimensionMutation>(index, 2, kSheet, model::STDimensionType_row),
        workbook_);
    ASSERT_FALSE(reverse.empty());
    EXPECT_EQ(reverse[0]->Type(), mutation::pb::Type_delete_dimension);
    EXPECT_EQ(reverse.size(), merged ? 2u : 1u) << index;
  }
}

// Properties are restored by runs: a change to whole columns of rows is one info per run.
TEST_F(Reverses, RestorePropertiesByRuns) {
  const auto tall = [](int first, int last) {
    return std::make_shared<SetDimensionPropertiesMutation>(
        Parse<mutation::pb::SetDimensionPropertiesMutationData>(
            "sheet_id { value: 'sheet1' } dimensions { type: STDimensionType_row range { "
            "start_index: " +
            std::to_string(first) + " end_index: " + std::to_string(last) +
            " } row { ht { value: 30 } } }"));
  };
  Apply(tall(2, 4));
  // The end row lies far beyond the 20 rows of the sheet. The undo must neither walk to it row by
  // row nor cut it short.
  const auto everything = tall(0, 2147483646);
  const Mutations reverse = ReverseMutation(everything, workbook_);
  ASSERT_EQ(reverse.size(), 1u);
  const auto& infos = static_cast<const SetDimensionPropertiesMutation&>(*reverse[0]).dimensions();
  // Rows 2 to 4 already have a height of 30, which splits the change into three runs: 0 to 1
  // without a height, 2 to 4 with 30, and 5 to the end without one. A run without a height is
  // restored by the clearing flag ht_i, as there is no old number to write.
  ASSERT_EQ(infos.size(), 3);
  EXPECT_EQ(infos[0].range().end_index(), 1);
  EXPECT_TRUE(infos[0].row().ht_i());
  EXPECT_EQ(infos[1].row().ht().value(), 30);
  EXPECT_EQ(infos[2].range().start_index(), 5);
  EXPECT_EQ(infos[2].range().end_index(), 2147483646);
}

// Reverses made from the mutation alone invert it exactly.
TEST_F(Reverses, InvertMappingsAndReorders) {
  // A cycle of three rows, 3 to 4, 4 to 5 and 5 to 3. A plain swap is its own inverse and would
  // pass even if the mapping were handed back unchanged.
  const auto reorder =
      std::make_shared<ReorderRangeMutation>(Parse<mutation::pb::ReorderRangeMutationData>(
          "range { sheet_id: 'sheet1' start_row_index: 3 end_row_index: 5 end_col_index: 2 } "
          "dimension_type: STDimensionType_row permutation { bounding { start { value: 3 } end { "
          "value: 5 } } mapping { key: 3 value: 4 } mapping { key: 4 value: 5 } mapping { key: 5 "
          "value: 3 } }"));
  Mutations reverse = ReverseMutation(reorder, workbook_);
  ASSERT_EQ(reverse.size(), 1u);
  const auto& back = static_cast<const ReorderRangeMutation&>(*reverse[0]).permutation();
  EXPECT_EQ(back.mapping().at(4), 3);
  EXPECT_EQ(back.mapping().at(5), 4);
  EXPECT_EQ(back.mapping().at(3), 5);
  EXPECT_EQ(back.bounding().start().value(), 3);

  // The workbook has no sheets "a" and "b", so this reverse cannot depend on looking them up. Rows
  // 2 to 4 go to 10, which fills 10 to 12; the inverse takes 10 to 12 back to 2 and exchanges the
  // two sheets.
  const auto map = std::make_shared<MapRangeMutation>(Parse<mutation::pb::MapRangeMutationData>(
      "src_sheet_id { value: 'a' } dest_sheet_id { value: 'b' } rows { from { start_index: 2 "
      "end_index: 4 } to: 10 }"));
  reverse = ReverseMutation(map, workbook_);
  ASSERT_EQ(reverse.size(), 1u);
  const auto& inverted = static_cast<const MapRangeMutation&>(*reverse[0]);
  EXPECT_EQ(inverted.src_sheet_id(), "b");
  ASSERT_EQ(inverted.rows().size(), 1);
  EXPECT_EQ(inverted.rows()[0].from().start_index(), 10);
  EXPECT_EQ(inverted.rows()[0].from().end_index(), 12);
  EXPECT_EQ(inverted.rows()[0].to(), 2);

  // Metadata that names nothing to restore gives no undo.
  EXPECT_TRUE(ReverseMutation(
                  std::make_shared<SetSheetMetadataMutation>(
                      Parse<mutation::pb::SetSheetMetadataMutationData>("id { value: 'sheet1' }")),
                  workbook_)
                  .empty());
}

// Comment groups come back as they are: their anchor and archived state.
TEST_F(Reverses, RestoreCommentGroups) {
  // Row 1 and column 2 differ so that an exchange of the two would be noticed, and the archived
  // flag is true so that a default of false would be as well.
  Apply(std::make_shared<AddCommentMutation>("g1", kSheet, 1, 2, true));
  const auto remove = std::make_shared<RemoveCommentMutation>("g1", kSheet);
  const Mutations reverse = ReverseMutation(remove, workbook_);
  ASSERT_EQ(reverse.size(), 1u);
  Apply(remove);
  EXPECT_EQ(workbook_->comment_manager().GetCommentGroup("g1"), nullptr);
  Apply(reverse);
  const auto group = workbook_->comment_manager().GetCommentGroup("g1");
  ASSERT_NE(group, nullptr);
  EXPECT_TRUE(group->is_archived);
  EXPECT_EQ(group->row_index, 1);
  EXPECT_EQ(group->col_index, 2);
  // An id without a group has nothing to bring back, so the list is empty and the missing group is
  // not read.
  EXPECT_TRUE(
      ReverseMutation(std::make_shared<RemoveCommentMutation>("none", kSheet), workbook_).empty());
}

// A removed custom view comes back with its record and its row properties.
TEST_F(Reverses, RestoreCustomSheetViews) {
  constexpr char kGuid[] = "{00000000-0000-0000-0000-000000000001}";
  model::CTCustomSheetView record;
  record.mutable_guid()->set_value(kGuid);
  record.mutable_name()->set_value("Mine");
  record.mutable_creator_id()->set_value("user1");
  record.mutable_pane()->mutable_y_split()->set_value(2);
  // These row heights belong to the custom view and not to the sheet, so the removal takes them
  // away with the view and the undo must carry them along with the record.
  auto info = std::make_shared<DimensionInfo>(Parse<DimensionInfo>(
      "type: STDimensionType_row range { start_index: 1 end_index: 3 } row { ht { value: 40 } }"));
  const auto add = std::make_shared<AddCustomSheetViewMutation>(
      kSheet, record, std::vector<std::shared_ptr<DimensionInfo>>{info});
  // The undo of an addition can be built before the view exists, from the mutation's own ids.
  ASSERT_EQ(ReverseMutation(add, workbook_).size(), 1u);
  Apply(add);
  const auto remove = std::make_shared<RemoveCustomSheetViewMutation>(kSheet, kGuid);
  const Mutations reverse = ReverseMutation(remove, workbook_);
  ASSERT_EQ(reverse.size(), 1u);
  Apply(remove);
  EXPECT_EQ(sheet().custom_sheet_view_manager().Get(kGuid), nullptr);
  Apply(reverse);
  const CustomSheetView* view = sheet().custom_sheet_view_manager().Get(kGuid);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->view_data.pane().y_split().value(), 2);
  // Rows 0 and 4 lie just outside the run of 1 to 3 and catch a run that comes back one row too
  // long. A row without properties gives null, hence the test before its height is read.
  for (int row = 0; row <= 4; ++row) {
    const auto height = view->dimension.GetRowProperty(row);
    EXPECT_EQ(height != nullptr && height->ht().value() == 40, row >= 1 && row <= 3) << row;
  }
}

// A removed filter of a custom view comes back as that view's filter.
TEST_F(Reverses, RestoreAViewsFilter) {
  constexpr char kGuid[] = "{00000000-0000-0000-0000-000000000002}";
  const GridRange range(kSheet, {0, 0}, {5, 2});
  // The last argument ties the filter to a custom view by id. No such view is added here, so the
  // undo has to take the id from the filter itself.
  Apply(std::make_shared<AddWorkbookRangeMutation>("f1", range, model::CTAutoFilter(), kGuid));
  const auto remove = std::make_shared<RemoveWorkbookRangeMutation>("f1");
  const Mutations reverse = ReverseMutation(remove, workbook_);
  ASSERT_EQ(reverse.size(), 1u);
  Apply(remove);
  Apply(reverse);
  // The cast gives null both when the range is missing and when it came back as another kind of
  // range, so the next check covers the two at once.
  const auto filter =
      std::dynamic_pointer_cast<const FilterRange>(workbook_->workbook_range_manager().Get("f1"));
  ASSERT_NE(filter, nullptr);
  EXPECT_EQ(filter->custom_sheet_view_id(), kGuid);
  EXPECT_EQ(filter->range(), range);
}

// Changes that rewrite rule texts: rows and columns of the rules' sheet inserted and deleted, rows
// of the sheet they read, and that sheet deleted and renamed.
const std::vector<std::function<std::shared_ptr<Mutation>()>> kRuleChanges = {
    [] { return std::make_shared<InsertDimensionMutation>(0, 2, kSheet, kRows); },
    [] { return std::make_shared<InsertDimensionMutation>(1, 1, kSheet, kCols); },
    [] { return std::make_shared<DeleteDimensionMutation>(1, 1, kSheet, kRows); },
    [] { return std::make_shared<DeleteDimensionMutation>(9, 2, kSheet, kRows); },
    [] { return std::make_shared<DeleteDimensionMutation>(12, 3, kSheet, kRows); },
    [] { return std::make_shared<DeleteDimensionMutation>(0, 2, "sheet2", kRows); },
    [] { return std::make_shared<DeleteSheetMutation>("sheet2", 1); },
    [] { return std::make_shared<SetSheetMetadataMutation>("sheet2", u"Other Name"); },
};

// Each change of kRuleChanges, on a sheet of 20 rows that `add` fills beside a "Sheet2", changes
// what `state` reads, and its undo gives it back.
void Reverses::ExpectRulesRestored(const std::function<void()>& add,
                                   const std::function<std::string()>& state) {
  // Each change gets a new workbook, so an undo that fails in one round cannot disturb the next.
  // The trace prints the index of the change, which tells the entries of the table apart in a
  // failure.
  for (size_t i = 0; i < kRuleChanges.size(); ++i) {
    SCOPED_TRACE(i);
    MakeSheet(20);
    Apply(std::make_shared<InsertSheetMutation>("sheet2", 1, u"Sheet2", 20, 10,
                                                model::STSheetType_grid));
    // Runs after "Sheet2" has been inserted, because the formulas that it adds refer to that sheet
    // by name.
    add();
    const std::string before = state();
    const std::shared_ptr<Mutation> change = kRuleChanges[i]();
    const Mutations reverse = ReverseMutation(change, workbook_);
    Apply(change);
    // Without this check a change that touches no rule would pass as perfectly undone. It follows
    // that a new entry in the table must alter the state of each test that uses it, or their rules
    // have to be extended as well.
    EXPECT_NE(state(), before);
    Apply(reverse);
    EXPECT_EQ(state(), before);
  }
}

// Deleting a sheet keeps a name of the workbook over its cells, reading "#REF!", and takes the
// names of the sheet's own scope with it, wherever they point; a name of a later sheet's scope
// follows its sheet one position down. The undo gives each back as it was.
TEST_F(Reverses, NamesOutliveTheirSheet) {
  Apply(std::make_shared<InsertSheetMutation>("sheet2", 1, u"Sheet2", 20, 10,
                                              model::STSheetType_grid));
  Apply(std::make_shared<InsertSheetMutation>("sheet3", 2, u"Sheet3", 20, 10,
                                              model::STSheetType_grid));
  // Four names cover the cases: "wide" has no scope and points at the sheet to be deleted, "own"
  // is scoped to that sheet and points at it, "away" is scoped to it but points at sheet3, and
  // "later" is scoped to sheet3. A scope is the sheet's position counted from 0.
  for (const char* text :
       {"id { value: 'wide' } grid_range_data { sheet_id: 'sheet2' end_row_index: 1 "
        "end_col_index: 1 } range_type: STWorkbookRangeType_named "
        "property { named_property { name { value: 'Wide' } } }",
        "id { value: 'own' } grid_range_data { sheet_id: 'sheet2' start_row_index: 3 "
        "end_row_index: 4 } range_type: STWorkbookRangeType_named "
        "property { named_property { name { value: 'Own' } local_sheet_id { value: 1 } } }",
        "id { value: 'away' } grid_range_data { sheet_id: 'sheet3' end_row_index: 1 } "
        "range_type: STWorkbookRangeType_named "
        "property { named_property { name { value: 'Away' } local_sheet_id { value: 1 } } }",
        "id { value: 'later' } grid_range_data { sheet_id: 'sheet3' end_row_index: 1 } "
        "range_type: STWorkbookRangeType_named "
        "property { named_property { name { value: 'Later' } local_sheet_id { value: 2 } } }"}) {
    Apply(std::make_shared<AddWorkbookRangeMutation>(
        Parse<mutation::pb::AddWorkbookRangeMutationData>(text)));
  }
  const auto names = [this] {
    std::string text;
    for (const std::string id : {"away", "later", "own", "wide"}) {
      const auto range = workbook_->workbook_range_manager().Get(id);
      // A missing name is left out of the text, so a deletion shows as a shorter string. The ids
      // are walked in a fixed order, which keeps the strings comparable.
      if (range == nullptr) continue;
      const model::CTDefinedName& record = static_cast<const NamedRange&>(*range).record();
      text += id + " " + range->range().ToString() + " [" + record.character_data().value() + "] " +
              std::to_string(ScopeOf(record)) + ";";
    }
    return text;
  };
  const std::string before = names();
  const auto deletion = std::make_shared<DeleteSheetMutation>("sheet2", 1);
  const Mutations reverse = ReverseMutation(deletion, workbook_);
  Apply(deletion);
  // "own" and "away" are gone. "later" keeps its cells while its scope goes from 2 to 1, since
  // sheet3 moved up one position. "wide" survives with an empty range and the text "#REF!", and
  // its scope of -1 stands for the whole workbook.
  EXPECT_EQ(names(), "later " + GridRange("sheet3", Rect({0, 0}, {1, 0})).ToString() +
                         " [] 1;wide " + GridRange().ToString() + " [#REF!] -1;");
  Apply(reverse);
  EXPECT_EQ(names(), before);
}

// Undoing a change of rows, a sheet's deletion or rename gives the conditional formats back as
// they were, texts byte for byte, though the change rewrote their formulas or took them away.
TEST_F(Reverses, RestoreConditionalFormatsByteForByte) {
  const auto add = [this](const std::string& id, int priority, Rect rect,
                          const std::string& formula) {
    ConditionalFormatting format{.id = id, .ranges = {GridRange(kSheet, rect)}};
    auto rule = std::make_shared<model::CTCfRuleMsSml09>();
    rule->set_type(model::STCfType_expression);
    rule->mutable_priority()->set_value(priority);
    rule->add_f()->set_value(formula);
    format.rule = rule;
    Apply(std::make_shared<AddConditionalFormattingMutation>(kSheet, format));
  };
  ExpectRulesRestored(
      [&] {
        // Row 10 in $d$10 is index 9, so deleting rows 9 and 10 takes away the cell that this
        // formula reads. Its reference to Sheet2 makes it react to the changes of that sheet.
        add("reads", 0, Rect({1, 1}, {4, 2}), "b2 > $d$10 + Sheet2!a1");
        // Sits on rows 12 and 13, which the deletion of rows 12 to 14 covers, so the format
        // disappears and the undo has to create it anew.
        add("inside", 1, Rect({12, 0}, {13, 0}), "a13=1");
        // The two spaces after the equals sign would be lost if the undo printed the formula from
        // its parsed form instead of giving back the saved text.
        add("plain", 2, Rect({15, 0}, {16, 0}), "a16 =  1");
      },
      [this] {
        std::string text;
        // Formats are written in the order in which the manager lists them, so one that comes back
        // at another place fails the comparison even if its fields are right.
        for (const auto& format : sheet().conditional_formatting_manager().formattings()) {
          text += format->id + " " + std::to_string(format->priority());
          for (const GridRange& range : format->ranges) text += " " + range.ToString();
          for (const auto& formula : format->rule->f()) text += " [" + formula.value() + "]";
          text += ";";
        }
        return text;
      });
}

// The same for the rules of validated cells: their ranges and texts come back byte for byte, and
// every cell points at its rule again.
TEST_F(Reverses, RestoreValidationRulesByteForByte) {
  const auto add = [this](const std::string& sqref, const std::string& formula1,
                          const std::string& formula2) {
    model::CTDataValidation rule;
    rule.set_type(model::STDataValidationTypeExt_whole);
    rule.set_operator_keyword(model::STDataValidationOperatorExt_between);
    rule.mutable_formula1()->set_value(formula1);
    rule.mutable_formula2()->set_value(formula2);
    rule.mutable_sqref()->set_value(sqref);
    // A rule may name several ranges in one text, as "B2:C5 E2:E3" does. Each range gets its own
    // set-cell mutation, and all of them carry the same rule.
    for (const GridRange& range : formula::DvRuleRanges(rule, kSheet)) {
      // The builder starts from empty stores of its own, so the deltas it generates contain the
      // rule itself and do not lean on ids of the sheet.
      CellDeltaBuilder cell(std::make_shared<ValueStore>(), std::make_shared<XfStore>());
      cell.SetDvRule(rule);
      Apply(std::make_shared<SetCellMutation>(range, cell.GenerateCellDelta(),
                                              cell.GenerateXfDelta(), cell.GenerateValueDelta()));
    }
  };
  ExpectRulesRestored(
      [&] {
        add("B2:C5 E2:E3", "b2", "$d$10 + Sheet2!a1");
        // Covers indexes 9 to 13. Deleting rows 9 and 10 cuts its top and deleting 12 to 14 cuts
        // its end, so its range has to grow back at either side.
        add("A10:A14", "0", "a10+1");
      },
      [this] {
        std::string text;
        for (const auto& [id, cells] : formula::DvRuleCells(sheet())) {
          const model::CTDataValidation& rule = sheet().value_store().data_validations.Get(id);
          // The id is part of the text, so a rule that comes back with equal contents but under
          // another id counts as a failure.
          text += std::to_string(id) + " " + rule.sqref().value() + " [" + rule.formula1().value() +
                  "] [" + rule.formula2().value() + "]";
          for (const Location& cell : cells) {
            text += " " + std::to_string(cell.row) + "," + std::to_string(cell.col);
          }
          text += ";";
        }
        return text;
      });
}

// Formulas kept as the text of a file, with a case and spaces that a text printed from the model
// would not keep.
TEST_F(Reverses, RestoreCellFormulaTextsByteForByte) {
  const auto texts = [this] {
    std::string text;
    for (const std::string& id : workbook_->sheet_manager().sheet_ids()) {
      const std::shared_ptr<Worksheet> sheet = workbook_->sheet_manager().GetWorksheetById(id);
      // Covers the 20 by 10 cells of the original sheet. The formulas lie in rows 0 to 9, so even
      // after two rows are inserted they are still inside this window.
      for (const Location& cell : sheet->StoredCellsIn(Rect({0, 0}, {19, 9}))) {
        const CellData* data = sheet->GetCellDataPtrOrNull(cell.row, cell.col);
        if (data == nullptr || data->type != model::STCellType_formula) continue;
        const ValueStore& values = sheet->value_store();
        // The text is reached in two steps: the cell's value id finds the formula, and the
        // formula's own id finds the calculation data that keeps the text.
        const FormulaCalcDataRef calc = values.formula_calc_datas.Get(
            values.formulas.Get(data->value_id).formula_calc_data_id().value());
        text += id + " " + std::to_string(cell.row) + "," + std::to_string(cell.col) + " [" +
                calc.formula_pr().character_data().value() + "];";
      }
    }
    return text;
  };
  // The entries build their mutation when called, once the round's workbook is ready. Deleting
  // rows 4 and 5 removes b5 and $b$6, which the first formula reads, and renaming sheet1 rewrites
  // the formulas that stand on sheet2.
  const std::vector<std::function<std::shared_ptr<Mutation>()>> changes = {
      [] { return std::make_shared<InsertDimensionMutation>(0, 2, kSheet, kRows); },
      [] { return std::make_shared<InsertDimensionMutation>(1, 1, kSheet, kCols); },
      [] { return std::make_shared<DeleteDimensionMutation>(4, 2, kSheet, kRows); },
      [] { return std::make_shared<DeleteDimensionMutation>(0, 2, "sheet2", kRows); },
      [] { return std::make_shared<DeleteSheetMutation>("sheet2", 1); },
      [] { return std::make_shared<SetSheetMetadataMutation>("sheet2", u"New Name"); },
      [] { return std::make_shared<SetSheetMetadataMutation>(kSheet, u"Data"); },
      // A sort that takes the sum of row 9 to row 1, where its references fall off the sheet.
      [] {
        // Rows 0 and 8 change places, and those between have no mapping and stay. The relative b1
        // of the sum would end eight rows higher, at row -7, so moving the row back cannot recover
        // the reference and the undo has to bring the old text.
        return std::make_shared<ReorderRangeMutation>(Parse<mutation::pb::ReorderRangeMutationData>(
            "range { sheet_id: 'sheet1' end_row_index: 8 end_col_index: 9 } dimension_type: "
            "STDimensionType_row permutation { bounding { start { value: 0 } end { value: 8 } } "
            "mapping { key: 0 value: 8 } mapping { key: 8 value: 0 } }"));
      },
  };
  for (size_t i = 0; i < changes.size(); ++i) {
    SCOPED_TRACE(i);
    MakeSheet(20);
    Apply(std::make_shared<InsertSheetMutation>("sheet2", 1, u"Sheet2", 20, 10,
                                                model::STSheetType_grid));
    // The formulas mix relative and absolute references, a range, a whole row and references
    // across sheets in both directions, so that each change above alters at least one of the
    // texts.
    for (const auto& [sheet, row, col, formula] :
         std::vector<std::tuple<std::string, int, int, std::string>>{
             {kSheet, 0, 2, "=b5 + $b$6"},
             {kSheet, 8, 2, "=sum(b1:b3)"},
             {kSheet, 9, 2, "=Sheet2!a1 * 2"},
             {"sheet2", 0, 0, "=Sheet1!b5 + 1"},
             {"sheet2", 1, 0, "=sum(Sheet1!5:5)"},
         }) {
      // The call's result is false when the cell was set, and a failure ends the test here, before
      // any text is compared.
      ASSERT_FALSE(SetImportedFormulaCell(*workbook_, sheet, row, col, formula));
    }
    const std::string before = texts();
    const std::shared_ptr<Mutation> change = changes[i]();
    const Mutations reverse = ReverseMutation(change, workbook_);
    Apply(change);
    EXPECT_NE(texts(), before);
    Apply(reverse);
    EXPECT_EQ(texts(), before);
  }
}

}  // namespace
}  // namespace brevane::docs::core::sheet

namespace brevane::docs::core::sheet {
namespace {

// Each pair is a source and its destination, both on sheet1. The defaults copy values and formats
// together; the tests pass 2 for cell_data to leave the format out.
std::shared_ptr<Mutation> Paste(const std::vector<std::pair<Rect, Rect>>& blocks, int cell_data = 0,
                                int xf = 0) {
  std::vector<PasteMapping> mappings;
  for (const auto& [source, destination] : blocks) {
    PasteMapping& mapping = mappings.emplace_back();
    *mapping.mutable_source() = ToGridRangeData(GridRange(kSheet, source));
    *mapping.mutable_destination() = ToGridRangeData(GridRange(kSheet, destination));
  }
  return std::make_shared<CopyPasteMutation>(mappings, cell_data, 0, xf);
}

TEST_F(Reverses, RestoreWhatAPasteChanges) {
  SetNumber(0, 0, 5);
  SetNumber(0, 1, 5);
  const Rect a{{0, 0}, {0, 0}};
  const Rect b{{0, 1}, {0, 1}};
  // The same number with the format left out changes nothing; with the format it is restored.
  EXPECT_TRUE(ReverseMutation(Paste({{a, b}}, 2), workbook_).empty());
  Mutations reverse = ReverseMutation(Paste({{a, b}}), workbook_);
  ASSERT_EQ(reverse.size(), 1u);
  const auto& styled = static_cast<const SetRangeMutation&>(*reverse[0]);
  ASSERT_EQ(styled.positions().size(), 1);
  // The destination already held 5, so the value is not restored. It had no style of its own, so
  // its format is restored by the clearing flag instead of an id.
  EXPECT_FALSE(styled.positions()[0].cell_delta().has_value_id());
  EXPECT_TRUE(styled.positions()[0].cell_delta().xf_id_i());

  // Of two mappings only the second changes a cell: an empty cell pasted over a value.
  SetNumber(3, 3, 8);
  reverse = ReverseMutation(Paste({{a, b}, {{{9, 9}, {9, 9}}, {{3, 3}, {3, 3}}}}, 2), workbook_);
  ASSERT_EQ(reverse.size(), 1u);
  const auto& restored = static_cast<const SetRangeMutation&>(*reverse[0]);
  // The range shrinks to the one cell that changes, because the first mapping copies a 5 over a 5
  // and adds nothing to the undo.
  EXPECT_EQ(restored.range().rect, Rect({3, 3}, {3, 3}));
  ASSERT_EQ(restored.positions().size(), 1);
  EXPECT_EQ(restored.positions()[0].cell_delta().value_id().value(), 8);

  // Blocks of two sizes, or at negative rows, apply nowhere.
  EXPECT_TRUE(ReverseMutation(Paste({{a, {{0, 1}, {1, 1}}}}), workbook_).empty());
  EXPECT_TRUE(ReverseMutation(Paste({{{{-1, 0}, {0, 0}}, {{1, 0}, {2, 0}}}}), workbook_).empty());
}

// Whole columns of the widest sheet cost what they hold, and the undo gives the cells back.
TEST_F(Reverses, PasteWholeColumnsByWhatTheSheetHolds) {
  const MaxSizeScope format_sizes(false);
  MakeSheet(static_cast<int32_t>(kSheetRows));
  // Lands on (7, 2), which is empty, so the undo has to clear that cell. The 9 in the last row has
  // an empty source cell opposite it, so the paste erases it and the undo has to write it back.
  SetNumber(7, 0, 70);
  SetNumber(kSheetRows - 1, 2, 9);
  const Rect source{{0, 0}, {kSheetRows - 1, 1}};
  const Rect destination{{0, 2}, {kSheetRows - 1, 3}};
  const std::shared_ptr<Mutation> paste = Paste({{source, destination}});
  const Mutations reverse = ReverseMutation(paste, workbook_);
  ASSERT_EQ(reverse.size(), 1u);
  // Two positions for two columns of full height: one because the source holds a cell there, one
  // because the destination does. Looking at only one side would miss the other cell.
  EXPECT_EQ(static_cast<const SetRangeMutation&>(*reverse[0]).positions().size(), 2);
  Apply(paste);
  EXPECT_EQ(sheet().GetCellDataPtrOrNull(7, 2)->value_id, 70);
  // An empty source cell removes what the destination held and leaves no blank record behind, as
  // the null pointer shows. The undo does the same for (7, 2) below.
  EXPECT_EQ(sheet().GetCellDataPtrOrNull(kSheetRows - 1, 2), nullptr);
  Apply(reverse);
  EXPECT_EQ(sheet().GetCellDataPtrOrNull(7, 2), nullptr);
  EXPECT_EQ(sheet().GetCellDataPtrOrNull(kSheetRows - 1, 2)->value_id, 9);
}

}  // namespace
}  // namespace brevane::docs::core::sheet
