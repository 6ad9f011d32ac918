/*
 * Checks the answers WorkbookData gives about a workbook: formula texts and models, pivot table
 * anchors, graph stores, dirty ranges, array results, calculation decisions and external data.
 * Each test sets up the fixture's workbook, its formula support or its cache, then queries a
 * WorkbookData built over them. Two stub calculators stand in for nodes whose model does not come
 * from a cell; they return a preset model and keep the last request, so a test sees both sides of
 * the call. Options such as calculators and skipped ranges are passed by address, so they are
 * declared before the WorkbookData that uses them.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "collab/core/sheet/formula/source/test_workbook.h"
#include "collab/core/sheet/formula/source/workbook_data.h"

namespace brevane::docs::core::sheet::formula {
namespace {

// Answers one model for every node, and remembers what it was asked.
class CustomModel : public BaseCustomNodeResultCalculator {
 public:
  explicit CustomModel(ConstFormulaModelPtr model) : model_(std::move(model)) {}
  void AfterSingleNodeCalculated(const ArrayFormulaResult&, std::shared_ptr<FormulaData>,
                                 const NodeOptionInfo&) override {}
  MutationList AfterAllNodesCalculated() override { return {}; }
  ConstFormulaModelPtr GetNodeFormulaModel(int32_t, int32_t, const std::string&,
                                           const std::optional<CustomNodeOption>& option) override {
    // Overwritten by each call, so only the last request is kept. It stays unset until the first
    // call, which lets a test prove that the calculator was consulted at all.
    asked = option;
    return model_;
  }
  std::optional<CustomNodeOption> asked;

 private:
  ConstFormulaModelPtr model_;
};

// Counterpart of CustomModel for observer nodes: it keeps only the key of the node it was last
// asked about, and an empty key means it was not asked.
class ObserverModel : public BaseObserverNodeResultCalculator {
 public:
  explicit ObserverModel(ConstFormulaModelPtr model) : model_(std::move(model)) {}
  MutationList AfterSingleNodeCalculated(const ArrayFormulaResult&, std::shared_ptr<FormulaData>,
                                         BaseFormulaNodeInfoPtr) override {
    return {};
  }
  std::pair<MutationList, MutationList> AfterAllNodesCalculated() override { return {}; }
  ConstFormulaModelPtr GetNodeFormulaModel(const BaseFormulaNodeInfo& info) override {
    asked_key = info.key;
    return model_;
  }
  std::string asked_key;

 private:
  ConstFormulaModelPtr model_;
};

class WorkbookFormulaServicesTest : public TestWorkbook {
 protected:
  // Parses `text` as the formula of the cell at zero-based (row, col). The position matters
  // because relative references are tied to it: "=A1>0" parsed at (0, 0) points at the cell
  // itself.
  ConstFormulaModelPtr Model(const std::string& text, int row, int col) {
    return std::make_shared<model::CTFormulaModel>(Parse(text, row, col));
  }
};

// The formula sits at zero-based (2, 1), which is B3. A cell without a formula and a sheet id the
// workbook does not know both give null, not an empty FormulaData.
TEST_F(WorkbookFormulaServicesTest, FormulaDataPrintsNamesAndAnchors) {
  DefinedName total{.id = "n1", .defined_name = std::make_shared<model::CTDefinedName>()};
  // The record was created non-const by make_shared, so writing to it through the cast is well
  // defined. It is filled in before Add, and the name is registered before the formula that uses
  // it is set, so that "Total" is known by then.
  auto& name = const_cast<model::CTDefinedName&>(*total.defined_name);
  name.mutable_name()->set_value("Total");
  name.mutable_character_data()->set_value("Sheet2!$A$1");
  workbook_->mutable_defined_name_manager().Add(total);
  SetFormula("sheet1", 2, 1, "=A1+Total+Sheet2!B2");
  WorkbookData source(workbook_, &cache_);

  EXPECT_EQ(source.GetFormulaData(CellAddress{0, 0, "sheet1"}, CustomNodeType::kFormula, {}, false),
            nullptr);
  EXPECT_EQ(
      source.GetFormulaData(CellAddress{2, 1, "nowhere"}, CustomNodeType::kFormula, {}, false),
      nullptr);
  const std::shared_ptr<FormulaData> data =
      source.GetFormulaData(CellAddress{2, 1, "sheet1"}, CustomNodeType::kFormula, {}, false);
  ASSERT_NE(data, nullptr);
  // Defined names are printed by their text, which the model names by id.
  EXPECT_EQ(data->formula, "=A1+Total+Sheet2!B2");
  EXPECT_EQ(data->address, (CellAddress{2, 1, "sheet1"}));
  // Compares addresses, not contents: the data must point at the very model held by the sheet, not
  // at an equal copy.
  EXPECT_EQ(data->formula_model.get(),
            GetFormulaModel(*workbook_->sheet_manager().GetWorksheetById("sheet1"), 2, 1));
  EXPECT_EQ(data->extra, nullptr);

  // A conditional format's model, from its calculator, is anchored at the whole range.
  auto calculator = std::make_shared<CustomModel>(Model("=A1>0", 0, 0));
  CustomNodeCalculatorContainer custom;
  custom.AddResultCalculator(CustomNodeType::kConditionalFormat, calculator);
  WorkbookData with_rules(workbook_, &cache_, nullptr, {.custom_node_calculators = &custom});
  // Both corners are inclusive and zero-based, so this is A1:B2.
  const GridRange rule_range("sheet1", {0, 0}, {1, 1});
  const auto rule =
      with_rules.GetFormulaData(rule_range, CustomNodeType::kConditionalFormat, "cf1", false);
  ASSERT_NE(rule, nullptr);
  // The relative reference is printed for both corners of the range: from (0, 0) it reads A1, from
  // (1, 1) it reads B2, and together they print as A1:B2.
  EXPECT_EQ(rule->formula, "=A1:B2>0");
  ASSERT_TRUE(calculator->asked.has_value());
  EXPECT_EQ(calculator->asked->id, "cf1");
  EXPECT_EQ(calculator->asked->type, CustomNodeType::kConditionalFormat);
  // Without an id no custom node is meant: the cell's own formula (none at A1) answers.
  EXPECT_EQ(with_rules.GetFormulaData(rule_range, CustomNodeType::kConditionalFormat, {}, false),
            nullptr);
}

// Stored row 8 holds "=B9", a reference to its own row. The sort shows that row at position 5, so
// the printed text becomes "=B6", while the address in the result stays the stored one, (8, 0).
TEST_F(WorkbookFormulaServicesTest, FormulaDataUnderASortedViewPrintsTheDisplayedRow) {
  SetFormula("sheet1", 8, 0, "=B9");
  Worksheet& sheet = *workbook_->sheet_manager().GetWorksheetById("sheet1");
  // The range covers rows 4 to 8 and carries the id "f1", the same id the view below names as its
  // filter. Both rows of the sort, 5 and 8, lie inside it.
  workbook_->mutable_workbook_range_manager().Set(std::make_shared<WorkbookRange>(
      "f1", GridRange("sheet1", Rect({4, 0}, {8, 1})), model::STWorkbookRangeType_filter));
  model::CTCustomSheetView view;
  view.mutable_filter_id()->set_value("f1");
  CustomSheetViewManager& views = sheet.mutable_custom_sheet_view_manager();
  views.Add("v1", CustomSheetView(view));
  // ResetSort takes no view id, so the view is made active before the sort is set.
  views.set_active_view_id("v1");
  views.ResetSort({{5, 8}, {8, 5}});  // displayed row 5 shows stored row 8
  WorkbookData source(workbook_, &cache_);
  // Two ways to name one cell: displayed row 5 with the view flag set, and stored row 8 without
  // it. Both must give the same text and address.
  for (const auto& [row, is_view_row] : {std::pair{5, true}, std::pair{8, false}}) {
    const auto data = source.GetFormulaData(CellAddress{row, 0, "sheet1"}, CustomNodeType::kFormula,
                                            {}, is_view_row);
    ASSERT_NE(data, nullptr) << row;
    EXPECT_EQ(data->formula, "=B6") << row;
    EXPECT_EQ(data->address, (CellAddress{8, 0, "sheet1"})) << row;
  }
  // Displayed row 8 shows stored row 5, which holds no formula.
  EXPECT_EQ(source.GetFormulaData(CellAddress{8, 0, "sheet1"}, CustomNodeType::kFormula, {}, true),
            nullptr);
}

// The table covers F6:H8 of sheet1. Only its top left cell (5, 5) yields the node; (6, 6), though
// inside the table, does not, and neither does the same position on sheet2.
TEST_F(WorkbookFormulaServicesTest, PivotAnchorsAreTheFirstCellOfATablesNode) {
  // Built without observer calculators and before the table exists. It is queried again at the
  // end, when the table is there, to show the result without a calculator.
  WorkbookData before(workbook_, &cache_);
  EXPECT_EQ(CheckAndGetPivotTableAnchorNodeInfo(workbook_, 5, 5, "sheet1"), nullptr);  // no table
  Support().pivot_table().Update("p1", GridRange("sheet1", {5, 5}, {7, 7}),
                                 GridRange("sheet2", {0, 0}, {3, 1}));
  const SegmentNodePtr anchor = CheckAndGetPivotTableAnchorNodeInfo(workbook_, 5, 5, "sheet1");
  ASSERT_NE(anchor, nullptr);
  EXPECT_EQ(anchor->key(), "p1");
  EXPECT_EQ(CheckAndGetPivotTableAnchorNodeInfo(workbook_, 6, 6, "sheet1"), nullptr);
  EXPECT_EQ(CheckAndGetPivotTableAnchorNodeInfo(workbook_, 5, 5, "sheet2"), nullptr);

  // The cell's own formula differs from the calculator's "=2", so the printed text tells which of
  // the two models was used.
  SetFormula("sheet1", 5, 5, "=1");
  auto observer = std::make_shared<ObserverModel>(Model("=2", 5, 5));
  ObserverCalculatorContainer observers;
  observers.AddResultCalculator(ObserverNodeType::kPivotTable, observer);
  WorkbookData source(workbook_, &cache_, nullptr, {.observer_calculators = &observers});
  const std::shared_ptr<FormulaData> data =
      source.GetFormulaData(CellAddress{5, 5, "sheet1"}, CustomNodeType::kFormula, {}, false);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->formula, "=2");
  // The table's id travels as the key of the anchor node, which is how a calculator can tell one
  // table from another.
  EXPECT_EQ(observer->asked_key, "p1");
  // Without the table's calculator the anchor has no model, whatever the cell holds.
  EXPECT_EQ(before.GetCellFormulaModel(5, 5, "sheet1", std::nullopt), nullptr);
}

// Graph stores are listed by sheet id. A workbook without sheets gives an empty map, and a sheet
// that is not loaded gets no entry.
TEST_F(WorkbookFormulaServicesTest, GraphStoresOfLoadedGridSheets) {
  CalcValueCache cache;
  EXPECT_TRUE(WorkbookData(std::make_shared<Workbook>(), &cache)
                  .GetGraphStoreDataMap(CustomNodeType::kPivotTable)
                  .empty());
  WorkbookData source(workbook_, &cache_);
  FormulaSupport& support = Support();
  workbook_->mutable_sheet_manager().InsertWorksheet(2, "sheet3", u"Later", 10, 10);  // not loaded
  // Pairs each node type with the manager whose graph must be returned for it. The lambdas spell
  // out their return type so that they convert to this exact function pointer type, whatever graph
  // class the manager returns.
  const struct {
    CustomNodeType type;
    const GraphStore* (*graph)(const WorksheetFormulaManagers&);
  } cases[] = {
      {CustomNodeType::kFormula,
       [](const auto& m) -> const GraphStore* { return &m.cell.graph(); }},
      {CustomNodeType::kDataValidation,
       [](const auto& m) -> const GraphStore* { return &m.data_validation.graph(); }},
      {CustomNodeType::kConditionalFormat,
       [](const auto& m) -> const GraphStore* { return &m.conditional_formatting.graph(); }},
  };
  for (const auto& c : cases) {
    const auto graphs = source.GetGraphStoreDataMap(c.type);
    // Two entries, with both loaded ids found below, leave no room for sheet3.
    ASSERT_EQ(graphs.size(), 2u);
    for (const std::string id : {"sheet1", "sheet2"}) {
      const WorksheetFormulaManagers& managers = *support.ForSheet(id);
      const GraphStoreData& data = graphs.at(id);
      // Only this pointer depends on the node type. The dynamic store belongs to the sheet, while
      // the pivot table and three-dimension stores are one per workbook and so are the same in
      // both entries. Comparing pointers shows that the live stores are handed out, not copies.
      EXPECT_EQ(data.graph_store, c.graph(managers));
      EXPECT_EQ(data.dynamic_graph_store, &managers.dynamic.graph());
      EXPECT_EQ(data.pivot_table_graph_store, &support.pivot_table().graph());
      EXPECT_EQ(data.three_dimension_graph_store, &support.three_dimension().graph());
    }
  }
}

// A formula that depends on a whole sheet becomes dirty when the structure of that sheet changes.
TEST_F(WorkbookFormulaServicesTest, StructureChangesDirtyTheFormulasThatReadTheStructure) {
  FormulaSupport& support = Support();
  const GridRange c3("sheet1", {2, 2}, {2, 2});
  const GridRange a1("sheet2", {0, 0}, {0, 0});
  // Each dependency is kept with the sheet of the formula, and its second argument is the sheet
  // being read. C3 reads both changed sheets, yet the result is a set and holds it once.
  support.ForSheet("sheet1")->full_table.AddFullTableDependency(c3, "sheet2");
  support.ForSheet("sheet1")->full_table.AddFullTableDependency(c3, "sheet1");
  support.ForSheet("sheet2")->full_table.AddFullTableDependency(a1, "sheet2");
  DirtyRangeTracker& tracker = workbook_->mutable_dirty_range_trackers().formula_tracker;
  tracker.AddStructuralChange("sheet1");
  tracker.AddStructuralChange("sheet2");
  WorkbookData source(workbook_, &cache_);
  EXPECT_EQ(source.GetStructureChangeDirtyRanges(CustomNodeType::kFormula), (GridRangeSet{c3, a1}));
  // The changes were recorded in the formula tracker, so the other node types report nothing.
  EXPECT_TRUE(source.GetStructureChangeDirtyRanges(CustomNodeType::kDataValidation).empty());
  EXPECT_TRUE(source.GetStructureChangeDirtyRanges(CustomNodeType::kPivotTable).empty());
  EXPECT_TRUE(source.GetStructureChangeDirtyRanges(CustomNodeType::kThreeDimension).empty());
}

// The root B2 spills over B2:C4. Any position is answered with the whole spill, so (2, 2), which
// is C3, gives B2:C4, while (5, 5) lies outside and gives no value.
TEST_F(WorkbookFormulaServicesTest, ArrayFormulasComeFromTheSheetsDynamicDependencies) {
  const GridRange root("sheet1", {1, 1}, {1, 1});
  const GridRange spill("sheet1", {1, 1}, {3, 2});
  WorkbookData source(workbook_, &cache_);
  // Recorded after the source was built, so the source has to look dependencies up when it is
  // asked.
  Support().ForSheet("sheet1")->dynamic.AddArrayRootDependency(root, spill);
  EXPECT_EQ(source.GetArrayFormulaResultRange(2, 2, "sheet1"), spill);
  EXPECT_EQ(source.GetArrayFormulaResultRange(5, 5, "sheet1"), std::nullopt);
  // Clearing starts from the root alone but must return the full spill, since the values to remove
  // reach beyond the root cell.
  EXPECT_EQ(source.GetNeedClearArrayFormulaRanges(root), std::vector<GridRange>{spill});
  EXPECT_EQ(source.GetArrayFormulaResultRange(2, 2, "nowhere"), std::nullopt);
}

// Covers two separate decisions: whether a sorted range may be calculated as one batch, and
// whether a node is calculated at all.
TEST_F(WorkbookFormulaServicesTest, CalculationDecisions) {
  auto expression = std::make_shared<model::CTCfRuleMsSml09>();
  expression->set_type(model::STCfType_expression);
  auto cell_is = std::make_shared<model::CTCfRuleMsSml09>();
  cell_is->set_type(model::STCfType_cellIs);
  ConditionalFormattingManager& formats = workbook_->mutable_sheet_manager()
                                              .GetWorksheetById("sheet1")
                                              ->mutable_conditional_formatting_manager();
  const GridRange range("sheet1", {0, 0}, {3, 3});
  // Both rules cover the same range, so only the rule's type can make their answers differ.
  formats.Add(ConditionalFormatting{.id = "e", .ranges = {range}, .rule = expression});
  formats.Add(ConditionalFormatting{.id = "c", .ranges = {range}, .rule = cell_is});
  const absl::flat_hash_set<GridRange, GridRangeHash> skipped = {range};
  WorkbookData source(workbook_, &cache_, nullptr, {.no_calculate_ranges = &skipped});
  const struct {
    CustomNodeType type;
    std::optional<std::string> rule;
    bool batch;
  } cases[] = {
      {CustomNodeType::kConditionalFormat, "c", true},
      {CustomNodeType::kConditionalFormat, "e", false},
      {CustomNodeType::kConditionalFormat, "missing", false},
      {CustomNodeType::kConditionalFormat, std::nullopt, false},
      {CustomNodeType::kFormula, "c", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(source.ShouldBatchCalculateSortedRange(c.type, range, {.rule_id = c.rule}), c.batch)
        << c.rule.value_or("-");
  }
  // A node is skipped when its range equals a listed one. A1 lies inside the listed A1:D4 but is
  // not equal to it, so it is still calculated, and without a list the same large range is
  // calculated too.
  EXPECT_FALSE(source.IsNodeNeedCalculateHook(std::make_shared<SegmentNode>(range)));
  EXPECT_TRUE(source.IsNodeNeedCalculateHook(
      std::make_shared<SegmentNode>(GridRange("sheet1", {0, 0}, {0, 0}))));
  EXPECT_TRUE(WorkbookData(workbook_, &cache_)
                  .IsNodeNeedCalculateHook(std::make_shared<SegmentNode>(range)));
}

// A request has three outcomes: an error for a source the workbook cannot hold, no value while the
// data is awaited, and the stored block once it has arrived.
TEST_F(WorkbookFormulaServicesTest, ExternalDataIsRecordedThenReadFromTheWorkbook) {
  WorkbookData source(workbook_, &cache_);
  const GridRange cell("sheet1", {0, 0}, {0, 0});
  // A stock source without its data type cannot be held by the workbook.
  auto unheld = std::make_shared<FormulaExternalDataSource>(
      FormulaExternalDataSource{.type = ExternalDependencyType::kStock, .stock_code = "X"});
  const auto refused = source.GetExternalData(unheld, cell);
  ASSERT_TRUE(refused.has_value());
  EXPECT_EQ(refused->range_data.values.at(0).result->ShortDebugString(), "Error:10");
  // A refused source must leave no trace in the cache, neither the cell nor the source.
  EXPECT_TRUE(cache_.external_data_ranges_.empty());
  EXPECT_TRUE(cache_.external_data_sources_.empty());

  auto stock = std::make_shared<FormulaExternalDataSource>(
      FormulaExternalDataSource{.type = ExternalDependencyType::kStock,
                                .stock_code = "X",
                                .stock_data_type = model::STStockDataType_closingPrice});
  // Having no value is not an error. The request is still noted in both directions, the cell as a
  // reader of external data and the source with the cells that read it.
  EXPECT_EQ(source.GetExternalData(stock, cell), std::nullopt);  // nothing stored yet
  EXPECT_TRUE(cache_.external_data_ranges_.contains(cell));
  EXPECT_TRUE(cache_.external_data_sources_.at(stock).contains(cell));

  // Results are stored under an id generated from the converted source, so the test derives the id
  // the same way; a result stored under a different id would not be found.
  const std::string id = ToExternalDataSource(*stock)->GenerateId();
  ExternalDataResult result{.row_count = 1, .col_count = 1};
  result.values.push_back({.type = model::STExternalAtomicValueType_number, .number = 7});
  workbook_->mutable_external_data_manager().SetExternalData(id, result);
  const auto found = source.GetExternalData(stock, cell);
  ASSERT_TRUE(found.has_value());
  EXPECT_EQ(found->range_data.values.at(0).result->ShortDebugString(), "Number:7");
  // An empty block reads as no result.
  workbook_->mutable_external_data_manager().SetExternalData(id, {.row_count = 0, .col_count = 1});
  EXPECT_EQ(source.GetExternalData(stock, cell), std::nullopt);
}

}  // namespace
}  // namespace brevane::docs::core::sheet::formula
