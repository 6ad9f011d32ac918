#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "collab/core/sheet/applier/apply_mutation.h"
#include "collab/core/sheet/applier/cell_delta.h"
#include "collab/core/sheet/applier/formula_upkeep.h"
#include "collab/core/sheet/applier/test_formula_cell.h"
#include "collab/core/sheet/formula/formula_model/formula_model_util.h"
#include "collab/core/sheet/formula/manager/formula_support.h"
#include "collab/core/sheet/grid/max_size.h"
#include "collab/core/sheet/mutation/base/grid_ranges.h"
#include "collab/core/sheet/mutation/cell/cell_mutations.h"
#include "collab/core/sheet/mutation/layout/dimension_mutations.h"
#include "collab/core/sheet/mutation/layout/sheet_mutations.h"
#include "collab/core/sheet/mutation/pb/error.pb.h"
#include "collab/core/sheet/object/dirty_range.h"
#include "collab/core/sheet/object/pivot_table.h"
#include "collab/core/sheet/object/workbook_range.h"
#include "collab/core/sheet/workbook/sheet_permission.h"
#include "collab/core/sheet/workbook/workbook.h"
#include "collab/core/sheet/worksheet/worksheet.h"

namespace brevane::docs::core::sheet {
namespace {

const ExecuteOptions kChecked{.check_mutations = true};
constexpr model::STDimensionType kRows = model::STDimensionType_row;
constexpr model::STDimensionType kCols = model::STDimensionType_col;

// Two worksheets "Sheet1" and "Sheet2" of 20 rows by 10 columns.
class DimensionAppliers : public testing::Test {
 protected:
  void SetUp() override {
    for (int i = 0; i < 2; ++i) {
      const std::string number = std::to_string(i + 1);
      const ErrorRef error =
          InsertGridSheet(workbook_, "sheet" + number, i, "Sheet" + number, 20, 10);
      ASSERT_TRUE(error.ok()) << error->ToString();
    }
  }

  void SetFormula(const std::string& sheet, int row, int col, const std::string& text) {
    ASSERT_TRUE(SetFormulaCell(workbook_, sheet, row, col, text).ok());
  }

  // The cell's formula text, or "-" for a cell without one.
  std::string Text(const std::string& sheet, int row, int col) {
    const std::shared_ptr<Worksheet> worksheet = workbook_.sheet_manager().GetWorksheetById(sheet);
    const model::CTFormulaModel* model = GetFormulaModel(*worksheet, row, col);
    if (model == nullptr) return "-";
    return formula_model::FormulaModel2String(
        *model, row, col,
        [](const std::string& id) -> std::optional<std::string> { return "S" + id.substr(1); },
        [](const std::string&) { return nullptr; }, formula_model::FormulaSerializeType::kXlsx);
  }

  template <typename Change>
  std::string Apply(int index, int count, model::STDimensionType type,
                    const std::string& sheet = "sheet1") {
    const ErrorRef error = ApplyMutation(workbook_, Change(index, count, sheet, type), kChecked);
    return error.ok() ? std::string() : error->ToString();
  }

  // Each worksheet's cell manager lists the same formula blocks as one built afresh from the
  // cells.
  void ExpectManagersMatchContent() {
    ErrorOr<FormulaSupport*> kept = GetFormulaSupport(workbook_);
    ASSERT_TRUE(kept.ok());
    Workbook fresh(workbook_);
    ErrorOr<FormulaSupport*> built = GetFormulaSupport(fresh);
    ASSERT_TRUE(built.ok());
    for (const char* id : {"sheet1", "sheet2"}) {
      const auto list = [](FormulaSupport* support, const char* sheet) {
        std::vector<std::string> blocks;
        for (const auto& node : support->ForSheet(sheet)->cell.GetInDegreeCellFormulaRangeNodes()) {
          blocks.push_back(node.range.sheet_id + " " + std::to_string(node.range.rect.start.row) +
                           ":" + std::to_string(node.range.rect.start.col) + "-" +
                           std::to_string(node.range.rect.end.row) + ":" +
                           std::to_string(node.range.rect.end.col) + " " +
                           formula_model::SerializeFormulaModel(node.formula_model));
        }
        std::sort(blocks.begin(), blocks.end());
        return blocks;
      };
      EXPECT_EQ(list(*kept, id), list(*built, id)) << id;
    }
  }

  Workbook workbook_;
};

TEST_F(DimensionAppliers, FormulasFollowInsertedAndDeletedRowsAndColumns) {
  SetFormula("sheet1", 4, 1, "A3+SUM(A1:A4)");        // B5
  SetFormula("sheet1", 0, 3, "$A$10*2");              // D1
  SetFormula("sheet2", 0, 0, "Sheet1!A3+Sheet1!C1");  // A1
  SetFormula("sheet2", 1, 0, "A1");                   // A2, reads nothing on Sheet1

  ASSERT_EQ(Apply<InsertDimensionMutation>(2, 2, kRows), "");
  EXPECT_EQ(Text("sheet1", 6, 1), "A5+SUM(A1:A6)");
  EXPECT_EQ(Text("sheet1", 4, 1), "-");
  EXPECT_EQ(Text("sheet1", 0, 3), "$A$12*2");
  EXPECT_EQ(Text("sheet2", 0, 0), "Sheet1!A5+Sheet1!C1");
  EXPECT_EQ(Text("sheet2", 1, 0), "A1");
  EXPECT_EQ(workbook_.sheet_manager().GetSheetById("sheet1")->row_count(), 22);
  ExpectManagersMatchContent();

  ASSERT_EQ(Apply<InsertDimensionMutation>(1, 1, kCols), "");
  EXPECT_EQ(Text("sheet1", 6, 2), "A5+SUM(A1:A6)");
  EXPECT_EQ(Text("sheet1", 0, 4), "$A$12*2");
  EXPECT_EQ(Text("sheet2", 0, 0), "Sheet1!A5+Sheet1!D1");
  ExpectManagersMatchContent();

  ASSERT_EQ(Apply<DeleteDimensionMutation>(0, 1, kCols), "");
  EXPECT_EQ(Text("sheet1", 6, 1), "#REF!+SUM(#REF!)");
  EXPECT_EQ(Text("sheet2", 0, 0), "#REF!+Sheet1!C1");
  ExpectManagersMatchContent();

  ASSERT_EQ(Apply<DeleteDimensionMutation>(1, 3, kRows), "");
  EXPECT_EQ(Text("sheet1", 3, 1), "#REF!+SUM(#REF!)");
  EXPECT_EQ(Text("sheet1", 0, 3), "#REF!*2");
  EXPECT_EQ(workbook_.sheet_manager().GetSheetById("sheet1")->row_count(), 19);
  ExpectManagersMatchContent();
}

// Asked before the change, per sheet: the bounding rectangle of the cells that the change would
// rewrite, and nothing for a formula that reads only cells before the changed lines.
TEST_F(DimensionAppliers, TellTheCellsWhoseFormulasTheyRewrite) {
  SetFormula("sheet1", 0, 0, "$B$10");       // A1
  SetFormula("sheet1", 1, 0, "$B$10");       // A2
  SetFormula("sheet1", 4, 2, "B12");         // C5
  SetFormula("sheet1", 5, 2, "B13");         // C6
  SetFormula("sheet1", 3, 4, "B1");          // E4, both before the lines
  SetFormula("sheet2", 3, 3, "Sheet1!B20");  // D4
  SetFormula("sheet2", 6, 6, "A1");          // G7, another sheet
  const std::shared_ptr<Worksheet> sheet = workbook_.sheet_manager().GetWorksheetById("sheet1");
  const auto listed = [](const auto& ranges) {
    std::vector<std::string> text;
    for (const auto& [id, range] : ranges) {
      text.push_back(id + " " + range.sheet_id + " " + std::to_string(range.rect.start.row) + ":" +
                     std::to_string(range.rect.start.col) + "-" +
                     std::to_string(range.rect.end.row) + ":" + std::to_string(range.rect.end.col));
    }
    std::sort(text.begin(), text.end());
    return text;
  };
  const ErrorOr<std::unordered_map<std::string, GridRange>> inserted =
      GetUpdatedCellRanges(workbook_, *sheet, InsertDimensionMutation(5, 2, "sheet1", kRows));
  ASSERT_TRUE(inserted.ok()) << inserted.ToString();
  // C6 and what it reads move together.
  EXPECT_EQ(listed(*inserted),
            (std::vector<std::string>{"sheet1 sheet1 0:0-4:2", "sheet2 sheet2 3:3-3:3"}));
  const ErrorOr<std::unordered_map<std::string, GridRange>> deleted =
      GetUpdatedCellRanges(workbook_, *sheet, DeleteDimensionMutation(5, 2, "sheet1", kRows));
  ASSERT_TRUE(deleted.ok()) << deleted.ToString();
  // C6 goes with the lines, and is told too.
  EXPECT_EQ(listed(*deleted),
            (std::vector<std::string>{"sheet1 sheet1 0:0-5:2", "sheet2 sheet2 3:3-3:3"}));
  // Nothing reads the columns past the formulas' references.
  const ErrorOr<std::unordered_map<std::string, GridRange>> none =
      GetUpdatedCellRanges(workbook_, *sheet, InsertDimensionMutation(8, 1, "sheet1", kCols));
  ASSERT_TRUE(none.ok());
  EXPECT_TRUE(none->empty());
  EXPECT_EQ(Text("sheet1", 0, 0), "$B$10");
}

TEST_F(DimensionAppliers, MarkTheChangedLinesDirty) {
  ASSERT_EQ(Apply<InsertDimensionMutation>(3, 2, kRows), "");
  const auto& tracker = workbook_.dirty_range_trackers().formula_tracker;
  EXPECT_TRUE(tracker.dirty_ranges()
                  .at(kDirtyRangeForTransitiveExploration)
                  .contains(MakeRowOfGridRange("sheet1", 3, 4)));
  ASSERT_EQ(Apply<DeleteDimensionMutation>(6, 3, kCols), "");
  EXPECT_TRUE(tracker.dirty_ranges()
                  .at(kDirtyRangeForTransitiveExploration)
                  .contains(MakeColOfGridRange("sheet1", 6, 7)));
}

// A sheet whose data has not loaded keeps its counts in step; the others' steps pass it by.
TEST_F(DimensionAppliers, MoveTheCountsOfASheetNotLoaded) {
  workbook_.mutable_sheet_manager().InsertWorksheet(2, "sheet3", u"Sheet3", 20, 10);
  const auto counts = [&] {
    const std::shared_ptr<Sheet> sheet = workbook_.sheet_manager().GetSheetById("sheet3");
    EXPECT_FALSE(sheet->HasLoaded());
    return std::pair{sheet->row_count(), sheet->col_count()};
  };
  ASSERT_EQ(Apply<InsertDimensionMutation>(20, 3, kRows, "sheet3"), "");
  EXPECT_EQ(counts(), std::pair(23, 10));
  ASSERT_EQ(Apply<DeleteDimensionMutation>(0, 4, kCols, "sheet3"), "");
  EXPECT_EQ(counts(), std::pair(23, 6));
  ASSERT_EQ(Apply<DeleteDimensionMutation>(1, 2, kRows, "sheet3"), "");
  ASSERT_EQ(Apply<InsertDimensionMutation>(0, 5, kCols), "");
  EXPECT_EQ(counts(), std::pair(21, 6));
  EXPECT_EQ(Apply<InsertDimensionMutation>(22, 1, kRows, "sheet3"),
            "[12004]operate out of row range, index: 22, row count: 21");
}

TEST_F(DimensionAppliers, RefuseWhatTheSheetCannotTake) {
  struct Case {
    bool insert;
    int index;
    int count;
    model::STDimensionType type;
    std::string outcome;
  };
  const std::vector<Case> cases = {
      {true, 20, 1, kRows, ""},
      {true, 22, 1, kRows, "[12004]operate out of row range, index: 22, row count: 21"},
      {true, 11, 1, kCols, "[12004]operate out of col range, index: 11, col count: 10"},
      // 150,000 rows of 10 columns fill the cells that a sheet may hold, well before its rows.
      {true, 0, 150000 - 21, kRows, ""},
      {true, 0, 1, kRows, "[12018]dimension size limited."},
      {true, 10, 1, kCols, "[12018]dimension size limited."},
      {true, 0, 2, model::STDimensionType_PBDEFAULT, "[12002]"},
      {false, 0, 10, kCols, "[12019]dimension size leasted."},
      {false, 5, 6, kCols, "[12019]dimension size leasted."},
      {false, 11, 1, kCols, "[12004]operate out of range."},
      {false, 9, 1, kCols, ""},
  };
  for (const Case& c : cases) {
    const std::string outcome = c.insert ? Apply<InsertDimensionMutation>(c.index, c.count, c.type)
                                         : Apply<DeleteDimensionMutation>(c.index, c.count, c.type);
    EXPECT_EQ(outcome.substr(0, c.outcome.size()), c.outcome)
        << c.insert << " " << c.index << " " << c.count << ": " << outcome;
    if (c.outcome.empty()) EXPECT_EQ(outcome, "");
  }
}

// A sheet stored wider than a sheet may now be takes rows while its cells allow them, and no
// column more.
TEST_F(DimensionAppliers, HoldOnlyTheChangedLinesAndTheCellsToTheSizes) {
  workbook_.mutable_sheet_manager().InsertWorksheet(2, "sheet3", u"Sheet3", 10, 3000);
  workbook_.mutable_sheet_manager().InitWorksheetFromTemporary("sheet3");
  EXPECT_EQ(Apply<InsertDimensionMutation>(10, 1, kRows, "sheet3"), "");
  EXPECT_EQ(Apply<InsertDimensionMutation>(0, 1, kCols, "sheet3"),
            "[12018]dimension size limited.");
  // 500 rows of 3,000 columns are the 1,500,000 cells that a sheet may hold.
  EXPECT_EQ(Apply<InsertDimensionMutation>(11, 489, kRows, "sheet3"), "");
  EXPECT_EQ(Apply<InsertDimensionMutation>(500, 1, kRows, "sheet3"),
            "[12018]dimension size limited.");
}

// Lines go in front of a range the user may not edit, or beside it, but never inside it. The range
// moves with each insertion, so each case sees where the ones before it put it.
TEST_F(DimensionAppliers, InsertNoLineInsideARangeTheUserMayNotEdit) {
  workbook_.mutable_workbook_range_manager().Set(std::make_shared<ProtectedRange>(
      "p1", GridRange("sheet1", {4, 1}, {6, 2}), model::CTProtectedRangePr()));
  permission::pb::PermissionInfo info;
  info.set_file_permission(1 << permission::pb::FilePermissionSlot_editable);
  info.add_uneditable_range_ids("p1");
  const SheetPermission permission(
      info, std::shared_ptr<const Workbook>(std::shared_ptr<void>(), &workbook_));
  const std::string refused = "[12034]cannot edit range.";
  struct Case {
    int index;
    model::STDimensionType type;
    std::string sheet;
    std::string outcome;
  };
  const std::vector<Case> cases = {
      {5, kRows, "sheet1", refused}, {6, kRows, "sheet1", refused}, {4, kRows, "sheet1", ""},
      {7, kRows, "sheet1", refused}, {8, kRows, "sheet1", ""},      {0, kRows, "sheet1", ""},
      {2, kCols, "sheet1", refused}, {1, kCols, "sheet1", ""},      {3, kCols, "sheet1", refused},
      {4, kCols, "sheet1", ""},      {5, kRows, "sheet2", ""},
  };
  for (const Case& c : cases) {
    const ErrorRef error = ApplyMutation(
        workbook_, InsertDimensionMutation(c.index, 1, c.sheet, c.type), kChecked, &permission);
    EXPECT_EQ(error.ok() ? std::string() : error->ToString(), c.outcome)
        << c.sheet << " " << c.type << " " << c.index;
  }
  EXPECT_EQ(workbook_.workbook_range_manager().Get("p1")->range(),
            GridRange("sheet1", {6, 2}, {8, 3}));

  // Without the rights to the file or the sheet, an insertion says so in the same plain form.
  permission::pb::PermissionInfo reader;
  const SheetPermission read_only(
      reader, std::shared_ptr<const Workbook>(std::shared_ptr<void>(), &workbook_));
  const ErrorRef error = ApplyMutation(workbook_, InsertDimensionMutation(0, 1, "sheet1", kRows),
                                       kChecked, &read_only);
  EXPECT_EQ(error.ok() ? std::string() : error->ToString(), "[12032]cannot edit file.");
}

// Pivot tables move with the rows and columns of their sheet; one whose anchor is deleted stays.
TEST_F(DimensionAppliers, MovePivotTablesWithTheirLines) {
  PivotTableManager& pivots = workbook_.mutable_pivot_table_manager();
  pivots.SetTable(
      std::make_shared<const PivotTable>("p1", "c1", GridRange("sheet1", {4, 2}, {4, 2}), nullptr));
  pivots.SetTable(
      std::make_shared<const PivotTable>("p2", "c1", GridRange("sheet2", {4, 2}, {4, 2}), nullptr));
  ASSERT_TRUE(
      ApplyMutation(workbook_, InsertDimensionMutation(1, 3, "sheet1", kRows), kChecked).ok());
  EXPECT_EQ(pivots.GetTable("p1")->location.rect, Rect({7, 2}, {7, 2}));
  EXPECT_EQ(pivots.GetTable("p2")->location.rect, Rect({4, 2}, {4, 2}));
  ASSERT_TRUE(
      ApplyMutation(workbook_, DeleteDimensionMutation(0, 2, "sheet1", kCols), kChecked).ok());
  EXPECT_EQ(pivots.GetTable("p1")->location.rect, Rect({7, 0}, {7, 0}));
  ASSERT_TRUE(
      ApplyMutation(workbook_, DeleteDimensionMutation(7, 1, "sheet1", kRows), kChecked).ok());
  EXPECT_EQ(pivots.GetTable("p1")->location.rect, Rect({7, 0}, {7, 0}));
}

// A deletion that would move a pivot table onto one whose anchor it takes (which stays) is
// refused, and changes nothing; one that keeps the tables apart goes through.
TEST_F(DimensionAppliers, RefuseToStackPivotTables) {
  PivotTableManager& pivots = workbook_.mutable_pivot_table_manager();
  // B33:B35 and C34:D36, as a user may place them.
  pivots.SetTable(std::make_shared<const PivotTable>(
      "stays", "c1", GridRange("sheet1", {32, 1}, {34, 1}), nullptr));
  pivots.SetTable(std::make_shared<const PivotTable>(
      "moves", "c1", GridRange("sheet1", {33, 2}, {35, 3}), nullptr));
  const ErrorRef refused =
      ApplyMutation(workbook_, DeleteDimensionMutation(1, 1, "sheet1", kCols), kChecked);
  EXPECT_EQ(refused.code(), mutation::pb::SHEET_ERROR_TABLE_RANGE_CONFLICT) << refused;
  EXPECT_EQ(pivots.GetTable("moves")->location.rect, Rect({33, 2}, {35, 3}));
  ASSERT_TRUE(
      ApplyMutation(workbook_, DeleteDimensionMutation(0, 1, "sheet1", kCols), kChecked).ok());
  EXPECT_EQ(pivots.GetTable("stays")->location.rect, Rect({32, 0}, {34, 0}));
  EXPECT_EQ(pivots.GetTable("moves")->location.rect, Rect({33, 1}, {35, 2}));
}

}  // namespace
}  // namespace brevane::docs::core::sheet
