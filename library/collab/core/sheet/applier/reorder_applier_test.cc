/*
 * Drives the reorder applier through ApplyMutation on a small numbered sheet and reads back where
 * numbers, borders, fonts and formulas landed. `Make` must run first, since it creates the
 * "sheet1" that the other helpers look up; `Reorder` then builds a mutation from protobuf text and
 * `Apply` runs it. A filled cell's number tells its original row and column, so a misplaced cell
 * shows in the value read.
 */
#include <google/protobuf/text_format.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "collab/core/sheet/applier/apply_mutation.h"
#include "collab/core/sheet/applier/test_formula_cell.h"
#include "collab/core/sheet/grid/max_size.h"
#include "collab/core/sheet/mutation/cell/cell_mutations.h"
#include "collab/core/sheet/mutation/layout/range_mutations.h"
#include "collab/core/sheet/mutation/layout/sheet_mutations.h"
#include "collab/core/sheet/mutation/pb/error.pb.h"
#include "collab/core/sheet/object/dirty_range.h"
#include "collab/core/sheet/workbook/workbook.h"
#include "collab/core/sheet/worksheet/worksheet.h"

namespace brevane::docs::core::sheet {
namespace {

const ExecuteOptions kChecked{.check_mutations = true};

template <typename Message>
Message Parse(const std::string& text) {
  Message message;
  // Not an ASSERT, because a function that returns a value cannot hold a fatal assertion; bad text
  // is reported and the message is returned all the same.
  EXPECT_TRUE(google::protobuf::TextFormat::ParseFromString(text, &message)) << text;
  return message;
}

// A sheet of `rows` by `cols` whose cell (r, c) holds the number 10 r + c, and whose cells of
// column 0 and row 0 have the border 1 and a bold font.
class ReorderRange : public testing::Test {
 protected:
  // `filled` is the side of the square of cells that get numbers: with 4, cells (0, 0) to (3, 3)
  // hold 0 to 33 and the rest stay empty.
  void Make(int rows, int cols, int filled) {
    Apply(InsertSheetMutation("sheet1", 0, u"S", rows, cols, model::STSheetType_grid));
    std::string cells;
    for (int r = 0; r < filled; ++r) {
      for (int c = 0; c < filled; ++c) {
        // Index 0 points at the one format in the xf_delta below, which ties border and font
        // together; the tests then see the two part in a move.
        const bool framed = r == 0 || c == 0;
        cells += "cell_delta_at_positions { row_index: " + std::to_string(r) +
                 " col_index: " + std::to_string(c) +
                 " cell_delta { type: STCellType_number value_id { value: " +
                 std::to_string(10 * r + c) + " } " + (framed ? "xf_id { value: 0 }" : "") +
                 " } } ";
      }
    }
    Apply(SetRangeMutation(Parse<mutation::pb::SetRangeMutationData>(
        "grid_range_data { sheet_id: 'sheet1' end_row_index: 9 end_col_index: 9 } " + cells +
        "xf_delta { xfs { border_id { value: 0 } font_id { value: 0 } } borders { left { style: "
        "STBorderStyle_thin } } fonts { b { value: true } } }")));
  }

  void Apply(const Mutation& mutation) {
    const ErrorRef error = ApplyMutation(workbook_, mutation, kChecked);
    ASSERT_TRUE(error.ok()) << error->ToString();
  }

  // In `permutation` a mapping's key is the line that moves and its value the place it goes to;
  // lines of the bounding span without a mapping stay. A start index left out of `range` means 0.
  static ReorderRangeMutation Reorder(const std::string& range, const std::string& type,
                                      const std::string& permutation) {
    return ReorderRangeMutation(Parse<mutation::pb::ReorderRangeMutationData>(
        "range { sheet_id: 'sheet1' " + range + " } dimension_type: " + type + " permutation { " +
        permutation + " }"));
  }

  Worksheet& sheet() { return *workbook_.sheet_manager().GetWorksheetById("sheet1"); }
  // -1 stands for an empty or non-numeric cell; `Make` writes no negative number, so the two
  // cannot be confused.
  double Number(int row, int col) {
    const CellView view = sheet().GetCellView(row, col);
    return view.has_value() && view.type() == model::STCellType_number ? view.GetNumberValue() : -1;
  }
  bool Bordered(int row, int col) { return sheet().GetCellView(row, col).GetBorder() != nullptr; }
  bool Bold(int row, int col) {
    const auto font = sheet().GetCellView(row, col).GetFont();
    return font != nullptr && font->b().value();
  }

  Workbook workbook_;
};

TEST_F(ReorderRange, SwapsRowsWhileBordersStay) {
  Make(10, 10, 4);
  Apply(Reorder("start_row_index: 0 end_row_index: 3 end_col_index: 2", "STDimensionType_row",
                "bounding { start { value: 0 } end { value: 3 } } mapping { key: 0 value: 2 } "
                "mapping { key: 2 value: 0 }"));
  for (int c = 0; c <= 2; ++c) {
    EXPECT_EQ(Number(0, c), 20 + c);
    EXPECT_EQ(Number(2, c), c);
    // The border belongs to the place, the font to the cell.
    EXPECT_TRUE(Bordered(0, c));
    // Row 2 had a border in column 0 only and keeps just that one, though its cells now come from
    // the fully bordered row 0.
    EXPECT_EQ(Bordered(2, c), c == 0);
    EXPECT_EQ(Bold(2, c), true);
    EXPECT_EQ(Bold(0, c), c == 0);
  }
  EXPECT_EQ(Number(0, 3), 3);  // Outside the block.
  EXPECT_FALSE(workbook_.dirty_range_trackers().conditional_format_tracker.dirty_ranges().empty());
}

// A cycle of three, 1 to 2 to 3 to 1: written in place, column 2 would be overwritten before it
// was read, so every source has to be taken first.
TEST_F(ReorderRange, RotatesColumnsAndNotRows) {
  Make(10, 10, 4);
  Apply(Reorder("end_row_index: 3 start_col_index: 1 end_col_index: 3", "STDimensionType_col",
                "bounding { start { value: 1 } end { value: 3 } } mapping { key: 1 value: 2 } "
                "mapping { key: 2 value: 3 } mapping { key: 3 value: 1 }"));
  for (int r = 0; r <= 3; ++r) {
    EXPECT_EQ(Number(r, 2), 10 * r + 1);
    EXPECT_EQ(Number(r, 3), 10 * r + 2);
    EXPECT_EQ(Number(r, 1), 10 * r + 3);
    EXPECT_EQ(Number(r, 0), 10 * r);
  }
}

// Whole rows of the widest sheet cost the cells the rows hold.
TEST_F(ReorderRange, WalksWholeRowsByTheirCells) {
  const MaxSizeScope format_sizes(false);
  Make(1048576, 16384, 3);
  // The column end is the largest int32, far past the sheet's 16384 columns; only columns 0 to 2
  // hold cells in the two moved rows, so only those are visited.
  Apply(Reorder("start_row_index: 0 end_row_index: 1048575 end_col_index: 2147483647",
                "STDimensionType_row",
                "bounding { start { value: 1 } end { value: 1048575 } } "
                "mapping { key: 1 value: 1048575 } mapping { key: 1048575 value: 1 }"));
  EXPECT_EQ(Number(1048575, 2), 12);
  EXPECT_EQ(Number(1, 2), -1);
  // `Number` would give -1 for a stored blank too; this checks that no cell is left, as `Put`
  // clears a cell whose data is empty instead of storing it.
  EXPECT_EQ(sheet().GetCellDataPtrOrNull(1, 2), nullptr);
}

// A sorted row keeps computing from its own cells: its formula's relative references move with
// it, as a copied formula's do, and those with "$" stay.
TEST_F(ReorderRange, FormulasMoveWithTheirRows) {
  Make(10, 10, 3);
  for (int r = 0; r < 3; ++r) {
    const std::string row = std::to_string(r + 1);
    ASSERT_TRUE(SetImportedFormulaCell(workbook_, "sheet1", r, 4, "=A" + row + "*2+$A$1").ok());
  }
  // Follows the cell's value_id to its formula and calc data, and checks on the way that the
  // parsed model's text agrees with the stored one, since a move has to change both.
  auto text = [&](int row) {
    const ValueStore& values = sheet().value_store();
    const CellData* cell = sheet().GetCellDataPtrOrNull(row, 4);
    EXPECT_NE(cell, nullptr);
    if (cell == nullptr) return std::string();
    const FormulaCalcDataRef data = values.formula_calc_datas.Get(
        values.formulas.Get(cell->value_id).formula_calc_data_id().value());
    EXPECT_EQ(data.formula_model().formula_part_list(0).part_str().value(),
              "=" + data.formula_pr().character_data().value());
    return data.formula_pr().character_data().value();
  };
  // The formula of row 2, "A3*2+$A$1", goes up two rows and so reads A1, while $A$1 stays; row 1
  // maps to itself, which is no move.
  Apply(Reorder("start_row_index: 0 end_row_index: 2 end_col_index: 4", "STDimensionType_row",
                "bounding { start { value: 0 } end { value: 2 } } mapping { key: 0 value: 2 } "
                "mapping { key: 2 value: 0 } mapping { key: 1 value: 1 }"));
  EXPECT_EQ(Number(0, 0), 20);
  EXPECT_EQ(text(0), "A1*2+$A$1");
  EXPECT_EQ(text(1), "A2*2+$A$1");
  EXPECT_EQ(text(2), "A3*2+$A$1");
}

TEST_F(ReorderRange, RefusesAMappingThatIsNoPermutation) {
  Make(10, 10, 2);
  // Calls ApplyMutation directly, as `Apply` would fail on the expected error. Row 0 goes to row
  // 1, but row 1 is given no new place.
  const ErrorRef error = ApplyMutation(
      workbook_,
      Reorder("end_row_index: 3 end_col_index: 2", "STDimensionType_row",
              "bounding { start { value: 0 } end { value: 3 } } mapping { key: 0 value: 1 }"),
      kChecked);
  EXPECT_EQ(error.code(), mutation::pb::SHEET_ERROR_MUT_INVALID_ARGUMENT);
}

}  // namespace
}  // namespace brevane::docs::core::sheet
