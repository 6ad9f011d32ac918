/*
 * Checks that a DependencyDataSource follows each change of the DependencyData it points to, and
 * that it picks the right model from a node's record. The order test is one running sequence, so
 * each expectation depends on the mutations before it.
 */
#include "collab/core/sheet/formula/graph/dependency_data.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace brevane::docs::core::sheet {
namespace {

using Ids = std::vector<std::string>;

TEST(DependencyDataTest, SheetOrder) {
  // With a repeated id the first position counts.
  EXPECT_EQ(DependencyData({"A", "B", "A"}).PositionOf("A"), 0);
  DependencyData order({"A", "B", "C", "D"});
  DependencyDataSource data(&order);
  // The two ends may come in either order; the result keeps sheet order.
  EXPECT_EQ(data.GetSheetIdsAmongTwoSheets("C", "A"), (Ids{"A", "B", "C"}));
  EXPECT_EQ(data.GetSheetIdsAmongTwoSheets("B", "B"), Ids{"B"});
  EXPECT_TRUE(data.GetSheetIdsAmongTwoSheets("B", "Z").empty());
  EXPECT_TRUE(order.IsSheetAmongTwoSheets("B", "C", "A"));
  EXPECT_FALSE(order.IsSheetAmongTwoSheets("D", "A", "C"));
  ASSERT_TRUE(order.Move(2, 0));
  EXPECT_EQ(order.sheet_ids(), (Ids{"C", "A", "B", "D"}));
  for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(data.GetSheetIndexById(data.GetSheetIdByIndex(i)), i);
  ASSERT_TRUE(order.Move(1, 1));
  // A move onto its own position leaves C, A, B, D, so X at 1 gives C, X, A, B, D and A stands at
  // 2.
  ASSERT_TRUE(order.InsertSheet(1, "X"));
  EXPECT_EQ(data.GetSheetIndexById("A"), 2);
  // Position 5 equals the current size, so this insert appends.
  ASSERT_TRUE(order.InsertSheet(5, "Y"));
  EXPECT_EQ(data.GetSheetIdBySheetIndex(5), "Y");
  ASSERT_TRUE(order.DeleteSheet(0));
  EXPECT_FALSE(data.IsSheetExist("C"));
  EXPECT_EQ(data.GetSheetIndexById("C"), -1);
  EXPECT_EQ(data.GetSheetIndexById("X"), 0);
  // Positions that a stored mutation may carry past the end change nothing.
  EXPECT_FALSE(order.DeleteSheet(9));
  EXPECT_FALSE(order.InsertSheet(9, "Z"));
  EXPECT_FALSE(order.Move(0, 9));
  EXPECT_EQ(data.GetSheetIdBySheetIndex(-1), std::nullopt);
  EXPECT_EQ(data.GetSheetIdByIndex(40), "");
  EXPECT_TRUE(PivotTableDependencyData().IsSheetExist("anything"));
}

TEST(DependencyDataTest, ModelsOfNodes) {
  DependencyData order({"A"});
  DependencyDataSource data(&order);
  auto rule = std::make_shared<model::CTCfRuleMsSml09>();
  rule->add_formula_model()->add_formula_part_list()->mutable_part_str()->set_value("=1");
  auto cf = std::make_shared<formula::SegmentNode>(
      GridRange("A", {0, 0}, {0, 0}), formula::MakeConditionalFormattingNodeInfo("r1", rule));
  const formula::CustomNodeOption option{
      .id = "r1", .type = formula::CustomNodeType::kConditionalFormat, .node = cf.get()};
  // The addresses are compared: the source returns the rule's own model, not a copy.
  EXPECT_EQ(data.GetCellFormulaModel(0, 0, "A", option), &rule->formula_model(0));
  auto dv = std::make_shared<formula::SegmentNode>(
      GridRange("A", {0, 0}, {0, 0}),
      formula::MakeDataValidationNodeInfo(model::CTDataValidation()));
  const model::CTFormulaModel* empty = data.GetCellFormulaModel(
      0, 0, "A", {.type = formula::CustomNodeType::kDataValidation, .node = dv.get()});
  // A validation without a formula yields an empty model rather than null, unlike a
  // conditional-format rule without one.
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(empty->formula_part_list_size(), 0);
  // The option's node is null by default, which gives a null model.
  EXPECT_EQ(data.GetCellFormulaModel(0, 0, "A", {.type = formula::CustomNodeType::kFormula}),
            nullptr);
}

}  // namespace
}  // namespace brevane::docs::core::sheet
