/*
 * Builds small workbooks in memory, serialises them into keyframe commands and checks which
 * mutations come out, in which order and with what in them. The tests first fill a workbook
 * through its managers or by applied mutations, then run SerializeWorkbook, SerializeSheet or a
 * single serialiser on it. Helpers turn the resulting command into short strings, so that one
 * vector comparison checks content, order and absence together. Every test has its own workbooks,
 * but inside a test one workbook is serialised several times with other options or for another
 * sheet, and the differences between those results are what is checked.
 */
#include "collab/core/sheet/command/snapshot/workbook_serializer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "collab/core/sheet/applier/test_formula_cell.h"
#include "collab/core/sheet/mutation/cell/cell_delta_builder.h"
#include "collab/core/sheet/mutation/object/conditional_formatting_mutations.h"
#include "collab/core/sheet/workbook/workbook.h"

namespace brevane::docs::core::sheet {
namespace {

// The kinds and the data of a command's mutations, in order.
std::vector<mutation::pb::MutationData> Written(const SheetCommand& command) {
  // The generated data is owned here and dies on return, so the mutations are copied out of it.
  const std::unique_ptr<SheetCommandData> data = command.GenerateData();
  return {data->mutations().begin(), data->mutations().end()};
}

TEST(WorkbookSerializer, WritesObjectsInAFixedOrderAndKeepsWhatTheyHold) {
  Workbook workbook;
  workbook.mutable_sheet_manager().InsertWorksheet(0, "sheet1", u"Data", 10, 5);
  workbook.mutable_sheet_manager().InitWorksheetFromTemporary("sheet1");
  // Added out of order, so that the order g1, g2, g3 expected below can't come from insertion.
  // Only g2 gets another sheet id than the rest, and it is the one expected without an anchor.
  for (const char* id : {"g3", "g1", "g2"}) {
    workbook.mutable_comment_manager().AddCommentGroup(
        id, CommentGroup{.sheet_id = std::string(id) == "g2" ? "" : "sheet1", .row_index = 4});
  }
  // The z-orders go in as 7 then 3: a serialiser that sorted by z-order would give 3, 7 and fail
  // the check below.
  DrawingManager& drawings = workbook.mutable_drawing_manager();
  drawings.AddDrawing(std::make_shared<Drawing>("sheet1", "d1", "o1", 7, model::STDrawingType_chart,
                                                model::CTDrawingDmlXdr()));
  drawings.AddDrawing(std::make_shared<Drawing>("sheet1", "d2", "o2", 3, model::STDrawingType_pic,
                                                model::CTDrawingDmlXdr()));
  // No cache is ever set in this workbook, so the cache id of this table resolves to nothing and
  // the loop below must meet no pivot table mutation.
  workbook.mutable_pivot_table_manager().SetTable(
      std::make_shared<PivotTable>("p1", "missing", GridRange("sheet1", {0, 0}, {1, 1}), nullptr));

  SheetCommand command(command::pb::Keyframe);
  SerializeWorkbook(workbook, {}, command);
  std::vector<std::string> comments;
  std::vector<int32_t> z_orders;
  for (const mutation::pb::MutationData& data : Written(command)) {
    EXPECT_NE(data.type(), mutation::pb::Type_add_pivot_table);
    // The "@" marks a group written with an anchor position, so one string checks both the order
    // and the anchor.
    if (data.type() == mutation::pb::Type_add_comment) {
      comments.push_back(data.add_comment().group_id().value() +
                         (data.add_comment().has_anchor_position() ? "@" : ""));
    }
    if (data.type() == mutation::pb::Type_add_drawing) {
      z_orders.push_back(data.add_drawing().zindex().value());
    }
  }
  EXPECT_EQ(comments, (std::vector<std::string>{"g1@", "g2", "g3@"}));
  // The chart keeps its z-order, though it has no chart data.
  EXPECT_EQ(z_orders, (std::vector<int32_t>{7, 3}));

  // The same workbook wrote three comments above, so their absence here is due to the option
  // alone.
  SerializeOptions without_comments;
  without_comments.skip_comments = true;
  SheetCommand bare(command::pb::Keyframe);
  SerializeWorkbook(workbook, without_comments, bare);
  for (const mutation::pb::MutationData& data : Written(bare)) {
    EXPECT_NE(data.type(), mutation::pb::Type_add_comment);
  }
}

// For a user who may not view a sheet, the sheet keeps only its metadata, and its drawings and
// tables are left out, as is a pivot table over cells that the user may not view.
TEST(WorkbookSerializer, LeavesOutWhatTheViewerMayNotSee) {
  // Shared, since the SheetPermission objects below are built from the pointer.
  auto workbook = std::make_shared<Workbook>();
  SheetManager& sheets = workbook->mutable_sheet_manager();
  for (const char* id : {"sheet1", "sheet2"}) {
    sheets.InsertWorksheet(sheets.size(), id, u"Data", 10, 5);
    sheets.InitWorksheetFromTemporary(id);
    workbook->mutable_drawing_manager().AddDrawing(std::make_shared<Drawing>(
        id, std::string("d_") + id, "o", 1, model::STDrawingType_pic, model::CTDrawingDmlXdr()));
    // The table covers rows 5 and 6, clear of the pivot table at rows 0 and 1, so that hiding a
    // cell of sheet1 can hit the one without the other.
    workbook->mutable_table_manager().Add(
        Table{.id = std::string("t_") + id, .range = GridRange(id, {5, 0}, {6, 1})});
  }
  // Gives sheet2 a second mutation beside its metadata; without it the sheet's count would be the
  // same for both viewers.
  sheets.GetWorksheetById("sheet2")->mutable_merge_manager().AddMergedGrid(
      GridRange("sheet2", {0, 0}, {1, 1}));
  WorkbookRangeManager& ranges = workbook->mutable_workbook_range_manager();
  // A protected range hides nothing by itself: the first viewer below sees everything with both
  // ranges in place. It counts once its id is listed as not viewable.
  ranges.Set(std::make_shared<ProtectedRange>("hidden", MakeAllOfGridRange("sheet2"),
                                              model::CTProtectedRangePr()));
  // One cell, (0,0), inside the pivot table's block (0,0) to (1,1): a partial overlap must be
  // enough to leave the pivot table out.
  ranges.Set(std::make_shared<ProtectedRange>("corner", GridRange("sheet1", {0, 0}, {0, 0}),
                                              model::CTProtectedRangePr()));
  PivotTableManager& pivots = workbook->mutable_pivot_table_manager();
  // With its cache present, the pivot table can be missing only because of the viewer's rights.
  pivots.SetCache(std::make_shared<const PivotCache>(
      PivotCache{"c1", std::make_shared<model::CTPivotCacheDefinition>()}));
  pivots.SetTable(
      std::make_shared<PivotTable>("p1", "c1", GridRange("sheet1", {0, 0}, {1, 1}), nullptr));
  permission::pb::PermissionInfo info;
  info.set_file_permission(3);
  // Lists the drawings, pivot tables and tables of the workbook's command in the order written,
  // then the number of mutations that sheet2's own command holds. Tables are noted without their
  // id, so only their number is compared.
  const auto kinds = [&](const SerializeOptions& options) {
    SheetCommand command(command::pb::Keyframe);
    SerializeWorkbook(*workbook, options, command);
    std::vector<std::string> written;
    for (const mutation::pb::MutationData& data : Written(command)) {
      if (data.type() == mutation::pb::Type_add_drawing)
        written.push_back(data.add_drawing().drawing_id().value());
      if (data.type() == mutation::pb::Type_add_table) written.push_back("table");
      if (data.type() == mutation::pb::Type_add_pivot_table) written.push_back("pivot");
    }
    SheetCommand hidden(command::pb::Keyframe);
    SerializeSheet(*workbook, "sheet2", options, hidden);
    written.push_back(std::to_string(hidden.mutations().size()));
    return written;
  };
  // Built and used before the ids are added to info, so that this viewer has no hidden ranges.
  const SheetPermission everything(info, workbook);
  EXPECT_EQ(kinds({.viewer = &everything}),
            (std::vector<std::string>{"d_sheet1", "d_sheet2", "pivot", "table", "table", "2"}));
  info.add_not_viewable_range_ids("hidden");
  info.add_not_viewable_range_ids("corner");
  const SheetPermission limited(info, workbook);
  // Hiding all of sheet2 removes d_sheet2 and one table and takes its count from 2 to 1, the
  // metadata; hiding the corner removes the pivot table. The table of sheet1 stays.
  EXPECT_EQ(kinds({.viewer = &limited}), (std::vector<std::string>{"d_sheet1", "table", "1"}));
}

TEST(WorkbookSerializer, WritesRowAndColumnPropertiesAsRuns) {
  Workbook workbook;
  workbook.mutable_sheet_manager().InsertWorksheet(0, "sheet1", u"Data", 100, 26);
  workbook.mutable_sheet_manager().InitWorksheetFromTemporary("sheet1");
  Worksheet& sheet = *workbook.mutable_sheet_manager().GetWorksheetById("sheet1");
  model::CTRowSml row;
  row.mutable_ht()->set_value(20);
  sheet.SetRowProperty(5, 9, row);
  const auto runs = ConvertToDimensionInfos(100, 26, sheet.dimension());
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0]->type(), model::STDimensionType_row);
  EXPECT_EQ(runs[0]->range().start_index(), 5);
  EXPECT_EQ(runs[0]->range().end_index(), 9);

  // Rows, then columns, each run in order with its own end, also past the count; none that starts
  // at the count or later, and none for the lines between runs.
  Dimension dimension;
  // Used for rows 0 to 1 and again for 95 to 120: equal properties that don't adjoin must stay two
  // runs.
  model::CTRowSml tall;
  tall.mutable_ht()->set_value(30);
  model::CTCol wide;
  wide.mutable_width()->set_value(12);
  dimension.ModifyRow(0, 1, tall);
  dimension.ModifyRow(5, 9, row);
  // With a count of 100, this run starts at 95 and is written whole, to 120. The next starts at
  // 121 and is dropped.
  dimension.ModifyRow(95, 120, tall);
  dimension.ModifyRow(121, 130, row);
  dimension.ModifyCol(2, 3, wide);
  std::vector<std::tuple<int, int32_t, int32_t, double>> written;
  for (const auto& run : ConvertToDimensionInfos(100, 26, dimension)) {
    // A run carries either row or column properties, so the height or the width is read according
    // to which is set.
    written.emplace_back(run->type(), run->range().start_index(), run->range().end_index(),
                         run->has_row() ? run->row().ht().value() : run->col().width().value());
  }
  const std::vector<std::tuple<int, int32_t, int32_t, double>> expected = {
      {model::STDimensionType_row, 0, 1, 30},
      {model::STDimensionType_row, 5, 9, 20},
      {model::STDimensionType_row, 95, 120, 30},
      {model::STDimensionType_col, 2, 3, 12}};
  EXPECT_EQ(written, expected);

  // Despite its name this command ends up with one mutation, since rows 5 to 9 of sheet1 have
  // properties.
  SheetCommand empty(command::pb::Keyframe);
  SerializeSetDimensionPropertiesMutation(*workbook.sheet_manager().GetWorksheetById("sheet1"),
                                          empty);
  EXPECT_EQ(empty.mutations().size(), 1u);
  Workbook plain;
  plain.mutable_sheet_manager().InsertWorksheet(0, "sheet1", u"Data", 10, 5);
  plain.mutable_sheet_manager().InitWorksheetFromTemporary("sheet1");
  SheetCommand none(command::pb::Keyframe);
  SerializeSetDimensionPropertiesMutation(*plain.sheet_manager().GetWorksheetById("sheet1"), none);
  EXPECT_TRUE(none.mutations().empty());
}

// The set-cell mutations of a command: the sheet and first row of each, and whether it brings a
// formula.
std::vector<std::string> OtherSheetFormulas(const SheetCommand& command) {
  std::vector<std::string> cells;
  for (const mutation::pb::MutationData& data : Written(command)) {
    if (data.type() != mutation::pb::Type_set_cell) continue;
    const mutation::pb::SetCellMutationData& cell = data.set_cell();
    // Holds only for workbooks without validations, whose blocks also travel as set-cell
    // mutations; OtherSheetRules reads those.
    EXPECT_EQ(cell.cell_delta().type(), model::STCellType_formula);
    // The formula points to its data by index, and index 0 is the entry read next.
    EXPECT_EQ(cell.value_delta().formulas(0).formula_calc_data_id().value(), 0);
    const model::CTFormulaModel& model = cell.value_delta().formula_calc_datas(0).formula_model();
    // The last number is a flag, not a column: "sheet2!1:1" is row 1 of sheet2 with a parsed
    // formula, and a formula without parts would end in ":0".
    cells.push_back(cell.grid_range_data().sheet_id() + "!" +
                    std::to_string(cell.grid_range_data().start_row_index()) + ":" +
                    std::to_string(model.formula_part_list_size() > 0));
  }
  return cells;
}

TEST(WorkbookSerializer, CarriesTheFormulasOfOtherSheetsThatReadTheWorksheet) {
  Workbook workbook;
  // Formulas name a sheet by its title, A or B, while mutations carry its id, so A!A1 is a cell of
  // sheet1.
  ASSERT_FALSE(InsertGridSheet(workbook, "sheet1", 0, "A", 10, 5));
  ASSERT_FALSE(InsertGridSheet(workbook, "sheet2", 1, "B", 10, 5));
  ASSERT_FALSE(SetFormulaCell(workbook, "sheet2", 1, 1, "=A!A1+1"));
  ASSERT_FALSE(SetFormulaCell(workbook, "sheet2", 2, 1, "=B1*2"));
  // Reads C1 on each sheet from A to B, so it depends on A although the formula names no cell of A
  // alone.
  ASSERT_FALSE(SetFormulaCell(workbook, "sheet2", 3, 1, "=SUM(A:B!C1)"));
  ASSERT_FALSE(SetFormulaCell(workbook, "sheet1", 4, 0, "=A1"));

  // A's command: the formula of B that reads A, and B's formula over the run of sheets; not A's
  // own formula, which its cells carry, nor B's formula that reads B alone.
  SheetCommand of_a(command::pb::Keyframe);
  SerializeSheet(workbook, "sheet1", {}, of_a);
  EXPECT_EQ(OtherSheetFormulas(of_a), (std::vector<std::string>{"sheet2!1:1", "sheet2!3:1"}));
  // B's command: nothing of its own formulas; A's formula reads only A.
  SheetCommand of_b(command::pb::Keyframe);
  SerializeSheet(workbook, "sheet2", {}, of_b);
  EXPECT_TRUE(OtherSheetFormulas(of_b).empty());

  SerializeOptions without;
  without.skip_formula_model = true;
  SheetCommand bare(command::pb::Keyframe);
  SerializeSheet(workbook, "sheet1", without, bare);
  EXPECT_TRUE(OtherSheetFormulas(bare).empty());

  // A workbook without formula graphs writes none.
  Workbook plain;
  plain.mutable_sheet_manager().InsertWorksheet(0, "sheet1", u"A", 10, 5);
  plain.mutable_sheet_manager().InitWorksheetFromTemporary("sheet1");
  SheetCommand none(command::pb::Keyframe);
  SerializeSheet(plain, "sheet1", {}, none);
  EXPECT_TRUE(OtherSheetFormulas(none).empty());
}

// The formats and validated cells of another sheet that a command carries, as "kind sheet
// range[ id]".
std::vector<std::string> OtherSheetRules(const SheetCommand& command, const std::string& own) {
  // Formats on the sheet named by own are skipped, as its command carries those too. Set-cell
  // mutations need no such filter: SerializeSheet leaves out the sheet's own cells, so each one is
  // a block of another sheet.
  std::vector<std::string> rules;
  const auto block = [](const auto& range) {
    return range.sheet_id() + " " + std::to_string(range.start_row_index()) + "," +
           std::to_string(range.start_col_index()) + ":" + std::to_string(range.end_row_index()) +
           "," + std::to_string(range.end_col_index());
  };
  for (const mutation::pb::MutationData& data : Written(command)) {
    if (data.type() == mutation::pb::Type_add_conditional_formatting &&
        data.add_conditional_formatting().sheet_id().value() != own) {
      const auto& format = data.add_conditional_formatting().cf();
      // One entry for each range, so a format sent once with two blocks would give the same
      // strings as two adds of one block.
      for (const auto& range : format.ranges()) {
        rules.push_back("cf " + block(range) + " " + format.id().value());
      }
    }
    if (data.type() == mutation::pb::Type_set_cell) {
      const mutation::pb::SetCellMutationData& cell = data.set_cell();
      // The cell delta brings no cell type, only a validation, whose id 0 is the index of the
      // entry read from the value delta below.
      EXPECT_EQ(cell.cell_delta().type(), model::STCellType_PBDEFAULT);
      EXPECT_EQ(cell.cell_delta().data_validation_id().value(), 0);
      rules.push_back("dv " + block(cell.grid_range_data()) + " " +
                      cell.value_delta().data_validations(0).formula1().value());
    }
  }
  return rules;
}

TEST(WorkbookSerializer, CarriesTheFormatsAndValidationsOfOtherSheetsThatReadTheWorksheet) {
  Workbook workbook;
  ASSERT_FALSE(InsertGridSheet(workbook, "sheet1", 0, "A", 10, 5));
  ASSERT_FALSE(InsertGridSheet(workbook, "sheet2", 1, "B", 10, 5));
  auto parse = workbook.defined_name_parse_data_source();
  formula::ParseDataSourceOf source(parse);
  // A format of B over two blocks, reading A.
  auto rule = std::make_shared<model::CTCfRuleMsSml09>();
  // The rule holds its formula as text and as a parsed model. The model is parsed for row 0,
  // column 1 of sheet2, the top left cell of the format's first block.
  rule->set_type(model::STCfType_expression);
  rule->mutable_priority()->set_value(0);
  rule->add_f()->set_value("A!$A$1>0");
  *rule->add_formula_model() = formula_model::String2FormulaModel(
      "A!$A$1>0", 0, 1, "sheet2", &source, formula::ParseType::kOther);
  const ConditionalFormatting format{
      .id = "cf1",
      .ranges = {GridRange("sheet2", {0, 1}, {1, 1}), GridRange("sheet2", {0, 3}, {1, 3})},
      .rule = rule};
  const ErrorRef added = ApplyMutation(workbook, AddConditionalFormattingMutation("sheet2", format),
                                       ExecuteOptions{.check_mutations = true});
  ASSERT_TRUE(added.ok()) << added->ToString();
  // A validation of B's cells C1:C3, reading A.
  model::CTDataValidation validation;
  validation.set_type(model::STDataValidationTypeExt_custom);
  validation.mutable_formula1()->set_value("A!$A$1>0");
  // The same block as the grid range of the mutation below: rows 0 to 2 of column 2, counted from
  // zero.
  validation.mutable_sqref()->set_value("C1:C3");
  *validation.mutable_formula_model1() = formula_model::String2FormulaModel(
      "A!$A$1>0", 0, 2, "sheet2", &source, formula::ParseType::kOther);
  // The three deltas of the mutation all come from this one builder, so that the validation id in
  // the cell delta matches the entry in the value delta.
  CellDeltaBuilder cell(std::make_shared<ValueStore>(), std::make_shared<XfStore>());
  cell.SetDvRule(validation);
  ASSERT_FALSE(
      ApplyMutation(workbook,
                    SetCellMutation(GridRange("sheet2", {0, 2}, {2, 2}), cell.GenerateCellDelta(),
                                    cell.GenerateXfDelta(), cell.GenerateValueDelta()),
                    ExecuteOptions{.check_mutations = true}));

  // A's command: the validated block as one set-cell mutation on B, and the format once for each
  // of its blocks, with its id.
  SheetCommand of_a(command::pb::Keyframe);
  SerializeSheet(workbook, "sheet1", {}, of_a);
  // Validations come before formats, and both format entries keep the id cf1 and differ only in
  // their block.
  EXPECT_EQ(OtherSheetRules(of_a, "sheet1"),
            (std::vector<std::string>{"dv sheet2 0,2:2,2 A!$A$1>0", "cf sheet2 0,1:1,1 cf1",
                                      "cf sheet2 0,3:1,3 cf1"}));
  // B's own format and validation travel with B alone.
  SheetCommand of_b(command::pb::Keyframe);
  SerializeSheet(workbook, "sheet2", {}, of_b);
  // The format of sheet2 is filtered out as its own, but a validation block of sheet2 would show
  // up here if it were written.
  EXPECT_TRUE(OtherSheetRules(of_b, "sheet2").empty());
}

}  // namespace
}  // namespace brevane::docs::core::sheet
