/*
 * Drives each formula manager on its own over a fixed list of sheets and compares the resulting
 * dependency graph with short text in A1 notation. Formulas are parsed into models, handed to a
 * manager, and read back as the sorted node ranges of one sheet and one direction. The cell and
 * validation managers hold changes back until Flush, so their graphs are checked after it; the
 * conditional-format, dynamic, whole-sheet and pivot-table managers show a change at once. Results
 * that carry an error test true on failure, so ASSERT_FALSE around a manager call demands success.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "collab/core/sheet/formula/formula_model/formula_model_util.h"
#include "collab/core/sheet/formula/manager/cell_formula_manager.h"
#include "collab/core/sheet/formula/manager/conditional_formatting_manager.h"
#include "collab/core/sheet/formula/manager/dynamic_dependency_manager.h"
#include "collab/core/sheet/formula/testing/sheet_list_source.h"
#include "collab/core/sheet/formula/tools/grid_range_tools.h"

namespace brevane::docs::core::sheet {
namespace {

using formula::DegreeType;
using formula::SegmentNodePtr;

// Three sheets "id-Sheet1" to "id-Sheet3"; models come from the nodes' records.
class Sheets : public formula::SheetListGraphSource {
 public:
  // The row and column are the cell the formula is parsed for, which anchors its relative
  // references: "=B2" parsed at (1, 0) means the cell one to the right. The host sheet is
  // id-Sheet1 even when a test registers the model on another sheet.
  model::CTFormulaModel Model(const std::string& text, int64_t row, int64_t col) {
    return formula_model::String2FormulaModel(text, row, col, "id-Sheet1", &names,
                                              formula::ParseType::kCell);
  }
};

// Coordinates are zero-based and both ends are included, so (0, 0, 3, 3) is A1:D4.
GridRange Range(int64_t r1, int64_t c1, int64_t r2, int64_t c2, std::string sheet = "id-Sheet1") {
  return GridRange(std::move(sheet), {r1, c1}, {r2, c2});
}

// The text carries no sheet name: A1 on id-Sheet2 also prints as "A1". A check that depends on the
// sheet has to select it beforehand, as Blocks does.
std::string Names(const std::vector<GridRange>& ranges) {
  std::string text;
  for (const GridRange& range : ranges) {
    text += (text.empty() ? "" : " ") + formula::GridRangeToRelativeRefString(range, 0, 0);
  }
  return text;
}

// kInDegree lists the ranges that depend on something, such as formula cells, and kOutDegree the
// ranges that are read. Sorting by top-left cell keeps the expected text independent of the order
// in which the graph returns its nodes.
std::string Blocks(const formula::GraphStore& graph, DegreeType degree,
                   const std::string& sheet = "id-Sheet1") {
  std::vector<SegmentNodePtr> nodes;
  graph.GetAllNodesBySheetIdAndDegreeType(sheet, degree, nodes);
  std::vector<GridRange> ranges;
  for (const SegmentNodePtr& node : nodes) ranges.push_back(node->grid_range());
  std::sort(ranges.begin(), ranges.end(), [](const GridRange& a, const GridRange& b) {
    return std::tie(a.rect.start.row, a.rect.start.col) <
           std::tie(b.rect.start.row, b.rect.start.col);
  });
  return Names(ranges);
}

TEST(CellFormulaModelManager, KeepsOnePendingChangePerCellUntilFlushed) {
  Sheets sheets;
  CellFormulaModelManager manager(&sheets);
  EXPECT_EQ(GetKey("s1", 3, 12), "s1-3-12");
  // Flushing with nothing pending succeeds.
  EXPECT_FALSE(manager.Flush());

  const model::CTFormulaModel model = sheets.Model("=B1", 0, 0);
  ASSERT_FALSE(manager.Update(0, 0, model, "id-Sheet1"));
  ASSERT_FALSE(manager.Update(0, 0, model, "id-Sheet2"));
  // Changes are keyed by sheet and cell, so this removal replaces the first update of A1 on
  // id-Sheet1 while the one on id-Sheet2 stays: three calls, two pending changes.
  ASSERT_FALSE(manager.Remove(0, 0, "id-Sheet1"));
  EXPECT_EQ(manager.pending_changes(), 2u);
  // An end before the start records nothing; a negative cell is refused.
  ASSERT_FALSE(manager.Update(Rect({3, 0}, {2, 0}), model, "id-Sheet1"));
  EXPECT_EQ(manager.Update(-1, 0, model, "id-Sheet1").code(), 12002);
  EXPECT_EQ(manager.Remove(0, -4, "id-Sheet1").code(), 12002);
  // Neither the reversed block nor the two refused calls disturbed what was already pending.
  EXPECT_EQ(manager.pending_changes(), 2u);
  ASSERT_FALSE(manager.Flush());
  EXPECT_EQ(manager.pending_changes(), 0u);
  EXPECT_EQ(Blocks(manager.graph(), DegreeType::kInDegree), "");
  EXPECT_EQ(Blocks(manager.graph(), DegreeType::kInDegree, "id-Sheet2"), "A1");

  // One copy of the model over a block merges into one node, listed cell by cell.
  ASSERT_FALSE(manager.Update(Rect({2, 0}, {3, 1}), sheets.Model("=C3", 2, 0), "id-Sheet1"));
  ASSERT_FALSE(manager.Flush());
  // The model is parsed at A3 and reads two columns to the right, so the same relative formula
  // fits all four cells and they can share a node.
  EXPECT_EQ(Blocks(manager.graph(), DegreeType::kInDegree), "A3:B4");
  std::vector<std::pair<int32_t, int32_t>> cells;
  const model::CTFormulaModel* shared = nullptr;
  for (const formula_model::FormulaNode& node : manager.GetInDegreeCellFormulaNodes()) {
    // The formula at A1 of id-Sheet2 is still in the graph and would otherwise be listed among
    // these cells.
    if (node.sheet_id != "id-Sheet1") continue;
    cells.emplace_back(node.row, node.col);
    if (shared == nullptr) shared = node.model;
    // All four cells must point to the same model object, not to equal copies.
    EXPECT_EQ(node.model, shared);
  }
  // The cells of a block come row by row, left to right.
  EXPECT_EQ(cells, (std::vector<std::pair<int32_t, int32_t>>{{2, 0}, {2, 1}, {3, 0}, {3, 1}}));
  // Counted by range there are two entries: A1 on id-Sheet2 and the merged A3:B4.
  EXPECT_EQ(manager.GetInDegreeCellFormulaRangeNodes().size(), 2u);
}

TEST(CellFormulaModelManager, StructuralChangesReAddDirtyNodesAndDropBrokenOnes) {
  Sheets sheets;
  CellFormulaModelManager manager(&sheets);
  // A2:A5 read the cell to their right; A8 reads Sheet2.
  ASSERT_FALSE(manager.Update(Rect({1, 0}, {4, 0}), sheets.Model("=B2", 1, 0), "id-Sheet1"));
  ASSERT_FALSE(manager.Update(7, 0, sheets.Model("=Sheet2!A1", 7, 0), "id-Sheet1"));
  ASSERT_FALSE(manager.Flush());
  // Two rows inserted inside the block split it; the inserted cells hold no formula.
  ASSERT_FALSE(manager.InsertDimension(model::STDimensionType_row, "id-Sheet1", 2, 2));
  // Row index 2 is row 3, so A2 stays, A3:A5 moves down to A5:A7, and the separate formula at A8
  // moves to A10.
  EXPECT_EQ(Blocks(manager.graph(), DegreeType::kInDegree), "A2 A5:A7 A10");
  // Deleting the sheet a formula reads drops it from the graph with the sheet's trees.
  ASSERT_FALSE(manager.DeleteSheet("id-Sheet2"));
  EXPECT_FALSE(manager.IsReferringTo("id-Sheet2"));
  EXPECT_FALSE(manager.IsReferredBy("id-Sheet2"));
}

TEST(DataValidationFormulaModelManager, EntersWithItsFirstFormulaOnly) {
  Sheets sheets;
  DataValidationFormulaModelManager manager(&sheets);
  model::CTDataValidation rule;
  *rule.mutable_formula_model1() = sheets.Model("=C1", 0, 0);
  *rule.mutable_formula_model2() = sheets.Model("=Sheet3!D1", 0, 0);
  // A range is recorded cell by cell: A1:A2 makes two pending changes, and the next call adds a
  // third for id-Sheet2.
  ASSERT_FALSE(manager.Update("id-Sheet1", rule, Range(0, 0, 1, 0)));
  ASSERT_FALSE(manager.Update("id-Sheet2", 0, 0, rule));
  // The cells are those of the sheet named first; a removal replaces the pending update.
  ASSERT_FALSE(manager.Remove("id-Sheet2", Range(0, 0, 0, 0, "id-Sheet1")));
  // A removal of a cell that nothing holds is not recorded.
  ASSERT_FALSE(manager.Remove("id-Sheet3", 4, 4));
  // Two updates on id-Sheet1 and the removal that took the place of the update on id-Sheet2.
  EXPECT_EQ(manager.pending_changes(), 3u);
  ASSERT_FALSE(manager.Flush());
  EXPECT_EQ(Blocks(manager.graph(), DegreeType::kInDegree), "A1:A2");
  // Only the second formula reads id-Sheet3, so a reference to that sheet would mean it had
  // entered the graph.
  EXPECT_FALSE(manager.IsReferringTo("id-Sheet3"));
  const auto listed = manager.GetInDegreeDvFormulaNodes();
  ASSERT_EQ(listed.size(), 2u);
  // Compares addresses: the listed node hands out the first formula inside the rule it holds, not
  // a copy.
  EXPECT_EQ(&listed[0].formula_model(), &listed[0].rule->formula_model1());
  // A rule without a first formula is refused, not recorded.
  EXPECT_EQ(manager.Update("id-Sheet1", 0, 0, model::CTDataValidation()).code(), 12002);
}

TEST(ConditionalFormattingFormulaModelManager, DependencyInfosFollowTheRuleKind) {
  Sheets sheets;
  const std::vector<GridRange> ranges = {Range(0, 0, 2, 0), Range(0, 2, 2, 2)};
  // Each call makes a separate rule, so the formula added to one below does not show up in
  // another.
  auto rule_of = [](model::STCfType type) {
    auto rule = std::make_shared<model::CTCfRuleMsSml09>();
    rule->set_type(type);
    return rule;
  };
  // Writes each info as {range: ranges it reads}, in the order given, so the order of the infos
  // and of their dependencies is checked too.
  auto describe = [](const std::vector<DependencyInfo>& infos) {
    std::string text;
    for (const DependencyInfo& info : infos) {
      text += "{" + Names({info.range}) + ": " + Names(info.dep_ranges) + "}";
    }
    return text;
  };
  // A cell comparison looks only at the range it formats, so each range depends on itself alone.
  EXPECT_EQ(describe(GenerateDependencyInfos(rule_of(model::STCfType_cellIs), ranges, &sheets)),
            "{A1:A3: A1:A3}{C1:C3: C1:C3}");
  // A colour scale needs the values of the whole rule, so each range depends on all of them.
  EXPECT_EQ(describe(GenerateDependencyInfos(rule_of(model::STCfType_colorScale), ranges, &sheets)),
            "{A1:A3: A1:A3 C1:C3}{C1:C3: A1:A3 C1:C3}");
  // Duplicates give a single info over the bounding box, which takes in column B although the rule
  // does not cover it.
  EXPECT_EQ(
      describe(GenerateDependencyInfos(rule_of(model::STCfType_duplicateValues), ranges, &sheets)),
      "{A1:C3: A1:C3}");
  // An expression rule without a formula yields no dependencies, not even on its own range.
  EXPECT_EQ(describe(GenerateDependencyInfos(rule_of(model::STCfType_expression), ranges, &sheets)),
            "");
  auto expression = rule_of(model::STCfType_expression);
  *expression->add_formula_model() = sheets.Model("=B1", 0, 0);
  // "=B1" is relative to A1, so over A1:A2 it reads B1:B2; the formatted range itself is added
  // after it.
  EXPECT_EQ(describe(GenerateDependencyInfos(expression, {Range(0, 0, 1, 0)}, &sheets)),
            "{A1:A2: B1:B2 A1:A2}");

  ConditionalFormattingFormulaModelManager manager(&sheets);
  manager.Update("r1", expression, {Range(0, 0, 1, 0)});
  // Overlap with part of the rule's range is enough, as A2 lies within A1:A2; an empty list of
  // ranges matches nothing.
  EXPECT_TRUE(manager.HasExistingRule({Range(1, 0, 1, 0)}, "r1"));
  EXPECT_FALSE(manager.HasExistingRule({}, "r1"));
  // A1:A2 appears among the ranges read because the rule also depends on its own cells.
  EXPECT_EQ(Blocks(manager.graph(), DegreeType::kOutDegree), "A1:A2 B1:B2");
  // The same rule reads another column now: the old link and its node go, the kept one stays.
  auto moved = rule_of(model::STCfType_expression);
  *moved->add_formula_model() = sheets.Model("=D1", 0, 0);
  manager.TryUpdate("r1", moved, {Range(0, 0, 1, 0)});
  EXPECT_EQ(Blocks(manager.graph(), DegreeType::kOutDegree), "A1:A2 D1:D2");
  // The ranges cover the rule, but the id does not match, so r1 stays.
  EXPECT_FALSE(manager.Remove("other", {Range(0, 0, 9, 9)}));
  EXPECT_EQ(Blocks(manager.graph(), DegreeType::kInDegree), "A1:A2");
  // Rows inserted above move the rule's range and what it reads.
  ASSERT_FALSE(manager.InsertDimension(model::STDimensionType_row, "id-Sheet1", 0, 1));
  EXPECT_EQ(Blocks(manager.graph(), DegreeType::kInDegree), "A2:A3");
  ASSERT_FALSE(manager.Remove("r1", {Range(0, 0, 9, 9)}));
  EXPECT_EQ(Blocks(manager.graph(), DegreeType::kInDegree), "");
  EXPECT_EQ(Blocks(manager.graph(), DegreeType::kOutDegree), "");
}

TEST(DynamicDependencyManager, AnswersArraysAndDynamicLinks) {
  Sheets sheets;
  DynamicDependencyManager manager(&sheets);
  const GridRange a1 = Range(0, 0, 0, 0);
  manager.AddArrayRootDependency(a1, Range(0, 0, 4, 0));
  // A4 is inside the array, and the answer is the whole array range, not just the cell; B1 lies
  // outside and has none.
  EXPECT_EQ(Names({*manager.GetArrayFormulaRange(3, 0, "id-Sheet1")}), "A1:A5");
  EXPECT_FALSE(manager.GetArrayFormulaRange(0, 1, "id-Sheet1").has_value());
  EXPECT_EQ(Names(manager.GetNeedClearArrayFormulaRanges(a1)), "A1:A5");

  const GridRange b1 = Range(0, 1, 0, 1);
  manager.AddDynamicDependency(b1, Range(0, 3, 8, 3));
  EXPECT_EQ(Names(manager.GetNeedClearDynamicDeps(b1)), "B1");
  manager.AddDynamicDependency(b1, Range(0, 3, 8, 3));
  // Adding the same link again lists the formula once more here, although the graph still holds a
  // single node for B1, as the check of its blocks below shows.
  EXPECT_EQ(Names(manager.GetNeedClearDynamicDeps(b1)), "B1 B1");

  // Bounds are removed only for the formula they are bound to.
  manager.AddArrayBoundsDependency(Range(5, 5, 5, 5), Range(5, 6, 7, 6));
  // A mismatched formula is no error: the call succeeds and G6:G8 stays.
  ASSERT_FALSE(manager.RemoveBoundsDependency(Range(4, 4, 4, 4), Range(5, 6, 7, 6)));
  EXPECT_EQ(Blocks(manager.graph(), DegreeType::kInDegree), "A1 B1 G6:G8");
  ASSERT_FALSE(manager.RemoveBoundsDependency(Range(5, 5, 5, 5), Range(5, 6, 7, 6)));
  EXPECT_EQ(Blocks(manager.graph(), DegreeType::kInDegree), "A1 B1");

  // A structural change moves nodes in place; deleting a formula's cell removes it.
  ASSERT_FALSE(manager.InsertDimension(model::STDimensionType_row, "id-Sheet1", 0, 2));
  EXPECT_EQ(Blocks(manager.graph(), DegreeType::kInDegree), "A3 B3");
  // Index 2 is row 3, where both formulas stood after the insertion.
  ASSERT_FALSE(manager.DeleteDimension(model::STDimensionType_row, "id-Sheet1", 2, 1));
  EXPECT_EQ(Blocks(manager.graph(), DegreeType::kInDegree), "");

  FullTableDependencyManager full(&sheets);
  full.AddFullTableDependency(a1, "id-Sheet2");
  EXPECT_TRUE(full.IsReferringTo("id-Sheet2"));
  // A dependency on a full table is not reported as one on grid structure.
  EXPECT_TRUE(full.GetNeedClearGridStructureDeps(a1).empty());
  // The formula's cell alone is enough to remove the link; the sheet it reads need not be named.
  ASSERT_FALSE(full.RemoveDependency(a1));
  EXPECT_EQ(Blocks(full.graph(), DegreeType::kInDegree), "");
}

TEST(PivotTableFormulaModelManager, RecordsAndRemovesByTable) {
  PivotTableFormulaModelManager manager;
  manager.Update("p1", Range(0, 0, 3, 3), Range(0, 0, 9, 1, "id-Sheet2"));
  // An empty source range records nothing for p2, so its area A6:D9 is absent from the next check.
  manager.Update("p2", Range(5, 0, 8, 3), GridRange());
  EXPECT_EQ(Blocks(manager.graph(), DegreeType::kInDegree), "A1:D4");
  // Removing an unknown table id leaves the other tables alone.
  manager.Remove("p9", "id-Sheet1");
  EXPECT_EQ(Blocks(manager.graph(), DegreeType::kInDegree), "A1:D4");
  manager.Remove("p1", "id-Sheet1");
  EXPECT_EQ(Blocks(manager.graph(), DegreeType::kInDegree), "");
  // Removal takes the source range on the other sheet along with the table's own area.
  EXPECT_EQ(Blocks(manager.graph(), DegreeType::kOutDegree, "id-Sheet2"), "");
  ASSERT_FALSE(manager.DeleteSheet("id-Sheet1"));
}

}  // namespace
}  // namespace brevane::docs::core::sheet
