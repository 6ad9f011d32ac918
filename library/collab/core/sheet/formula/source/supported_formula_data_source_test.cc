#include "collab/core/sheet/formula/source/supported_formula_data_source.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "collab/core/sheet/applier/apply_mutation.h"
#include "collab/core/sheet/applier/formula_upkeep.h"
#include "collab/core/sheet/applier/test_formula_cell.h"
#include "collab/core/sheet/formula/formula_model/formula_model_util.h"
#include "collab/core/sheet/formula/graph/mergeable_graph.h"
#include "collab/core/sheet/formula/manager/formula_support.h"
#include "collab/core/sheet/formula/source/test_workbook.h"
#include "collab/core/sheet/formula/source/workbook_data.h"
#include "collab/core/sheet/mutation/layout/dimension_mutations.h"
#include "collab/core/sheet/mutation/layout/sheet_mutations.h"

namespace brevane::docs::core::sheet::formula {
namespace {

using Cell = std::tuple<std::string, int64_t, int64_t>;

constexpr int kRows = 6;
constexpr int kCols = 4;

const ExecuteOptions kChecked{.check_mutations = true};

// Formulas of one or more cells, of other sheets, of whole lines and of runs of sheets.
const char* const kTexts[] = {
    "=A1",
    "=$B2+C$3",
    "=SUM(A1:B3)",
    "=Sheet2!C3:D4",
    "=Sheet3!A1+A2",
    "=SUM(Sheet1:Sheet3!B2)",
    "=Sheet3:Sheet2!$D$6",
    "=C:D",
    "=2:3",
    "=\"text\"&1",
};

std::string Text(const model::CTFormulaModel* model) {
  return model == nullptr ? "(none)" : formula_model::SerializeFormulaModel(model);
}

// Every cell of the sheets of `graph` that some of its formulas read, with the formula cells that
// read it, as GetRefRangeByDepRange answers cell by cell.
void CollectReaders(const GraphStore& graph, const Cell& cell, std::set<Cell>& found) {
  const auto& [sheet, row, col] = cell;
  graph.GetRefRangeByDepRange(
      GridRange(sheet, {row, col}, {row, col}),
      [&found](GridRange& cells, const SegmentNodePtr&, const model::CTFormulaRangeInfo*) {
        for (int64_t r = cells.rect.start.row; r <= cells.rect.end.row; ++r) {
          for (int64_t c = cells.rect.start.col; c <= cells.rect.end.col; ++c) {
            found.emplace(cells.sheet_id, r, c);
          }
        }
      });
}

class GraphFacetTest : public ::testing::Test {
 protected:
  ErrorRef InsertSheet(const std::string& id, int index) {
    // The sheet "sheetN" is named "SheetN".
    return InsertGridSheet(*workbook_, id, index, "S" + id.substr(1), kRows, kCols);
  }

  // The managers' readers of a cell: the graph of the cell's sheet and the one of runs of sheets.
  std::set<Cell> ManagersReaders(FormulaSupport& support, const Cell& cell) {
    std::set<Cell> found;
    if (const WorksheetFormulaManagers* managers = support.ForSheet(std::get<0>(cell))) {
      CollectReaders(managers->cell.graph(), cell, found);
    }
    CollectReaders(support.three_dimension().graph(), cell, found);
    return found;
  }

  // What the data source answers through each of its interfaces, against the sheet manager and
  // the managers of every worksheet.
  void ExpectSourceAgreesWithManagers(const std::string& where) {
    ErrorOr<FormulaSupport*> full = GetFullFormulaSupport(*workbook_);
    ASSERT_TRUE(full.ok());
    FormulaSupport& support = **full;
    SupportedFormulaViewDataSource& view = source_;
    const SupportedGraphStoreDataSource& sheets = view;
    const SheetManager& manager = workbook_->sheet_manager();
    const std::vector<std::string> order = manager.sheet_ids();

    // The sheets: as the workbook orders them, and as each worksheet's own order has them.
    for (size_t i = 0; i <= order.size(); ++i) {
      const auto index = static_cast<int32_t>(i);
      const std::optional<std::string> id = sheets.GetSheetIdBySheetIndex(index);
      EXPECT_EQ(id, i < order.size() ? std::optional(order[i]) : std::nullopt) << where << i;
      for (const std::string& on : order) {
        EXPECT_EQ(support.ForSheet(on)->source.GetSheetIdBySheetIndex(index), id) << where << on;
      }
    }
    for (const std::string& first : order) {
      EXPECT_TRUE(sheets.IsSheetExist(first)) << where;
      for (const std::string& last : order) {
        EXPECT_EQ(view.GetSheetIdsAmongTwoSheets(first, last),
                  support.ForSheet(order.front())->source.GetSheetIdsAmongTwoSheets(first, last))
            << where << first << last;
      }
    }
    for (const std::string& gone : deleted_) EXPECT_FALSE(sheets.IsSheetExist(gone)) << where;

    // The graphs: those of each worksheet's managers, one entry per loaded grid sheet.
    for (const CustomNodeType type : {CustomNodeType::kFormula, CustomNodeType::kDataValidation,
                                      CustomNodeType::kConditionalFormat}) {
      const auto graphs = view.GetGraphStoreDataMap(type);
      ASSERT_EQ(graphs.size(), order.size()) << where;
      for (const std::string& id : order) {
        const WorksheetFormulaManagers& managers = *support.ForSheet(id);
        const GraphStore* expected = type == CustomNodeType::kFormula ? &managers.cell.graph()
                                     : type == CustomNodeType::kDataValidation
                                         ? &managers.data_validation.graph()
                                         : &managers.conditional_formatting.graph();
        const GraphStoreData& data = graphs.at(id);
        EXPECT_EQ(data.graph_store, expected) << where << id;
        EXPECT_EQ(data.dynamic_graph_store, &managers.dynamic.graph()) << where << id;
        EXPECT_EQ(data.pivot_table_graph_store, &support.pivot_table().graph()) << where;
        EXPECT_EQ(data.three_dimension_graph_store, &support.three_dimension().graph()) << where;
      }
    }

    // The model behind every cell of every formula node of the managers is the cell's own, as the
    // data source reads it for that node.
    SupportedGraphDataSource& graph_source = source_;
    const auto graphs = view.GetGraphStoreDataMap(CustomNodeType::kFormula);
    for (const auto& [owner, data] : graphs) {
      for (const std::string& on : order) {
        std::vector<SegmentNodePtr> nodes;
        data.graph_store->SearchInTree(nodes, GridRange(on, {0, 0}, {kOpenBound, kOpenBound}),
                                       DegreeType::kInDegree);
        for (const SegmentNodePtr& node : nodes) {
          const CustomNodeOption option{
              .id = node->key(), .type = CustomNodeType::kFormula, .node = node.get()};
          const std::string expected = Text(FormulaModelOfNode(option));
          const Rect& block = node->grid_range().rect;
          for (int64_t r = block.start.row; r <= block.end.row; ++r) {
            for (int64_t c = block.start.col; c <= block.end.col; ++c) {
              EXPECT_EQ(Text(graph_source.GetCellFormulaModel(r, c, on, option)), expected)
                  << where << " graph of " << owner << " cell " << on << " " << r << "," << c;
            }
          }
        }
      }
    }

    // A graph over the data source, fed every formula cell of the workbook, names the same readers
    // of every cell as the managers do.
    MergeableGraph graph(CustomNodeType::kFormula, &source_);
    std::vector<ChangedNode> changed;
    for (const std::string& id : order) {
      const std::shared_ptr<Worksheet> worksheet = manager.GetWorksheetById(id);
      for (const Location& at : worksheet->StoredCellsIn({{0, 0}, {kOpenBound, kOpenBound}})) {
        const model::CTFormulaModel* model = GetFormulaModel(*worksheet, at.row, at.col);
        if (model == nullptr) continue;
        changed.push_back({.row = static_cast<int32_t>(at.row),
                           .col = static_cast<int32_t>(at.col),
                           .formula_model = model,
                           .sheet_id = id});
      }
    }
    ASSERT_TRUE(graph.AddNodes(changed).ok()) << where;
    for (const std::string& id : order) {
      for (int r = 0; r < manager.GetSheetById(id)->row_count(); ++r) {
        for (int c = 0; c < manager.GetSheetById(id)->col_count(); ++c) {
          const Cell cell{id, r, c};
          std::set<Cell> ours;
          CollectReaders(graph, cell, ours);
          EXPECT_EQ(ours, ManagersReaders(support, cell))
              << where << " cell " << id << " " << r << "," << c;
        }
      }
    }
  }

  std::shared_ptr<Workbook> workbook_ = std::make_shared<Workbook>();
  CalcValueCache cache_;
  WorkbookData source_{workbook_, &cache_};
  std::vector<std::string> deleted_;
};

// Random formula edits, row and column insertions and deletions, sheet insertions, moves and
// deletions, and now and then a rollback that drops the derived graphs.
TEST_F(GraphFacetTest, AnswersAfterEditsAsTheManagersDo) {
  for (int round = 0; round < 8; ++round) {
    std::mt19937 random(round);
    auto pick = [&random](int lo, int hi) {
      return std::uniform_int_distribution<int>(lo, hi)(random);
    };
    *workbook_ = Workbook();
    deleted_.clear();
    std::vector<std::string> ids = {"sheet1", "sheet2", "sheet3"};
    for (size_t i = 0; i < ids.size(); ++i) ASSERT_FALSE(InsertSheet(ids[i], i));
    int next_id = 0;
    for (int step = 0; step < 100; ++step) {
      const int what = pick(0, 24);
      const std::string sheet = ids[pick(0, ids.size() - 1)];
      const std::shared_ptr<Worksheet> worksheet =
          workbook_->sheet_manager().GetWorksheetById(sheet);
      const bool rows = pick(0, 1) == 0;
      const int count = rows ? worksheet->row_count() : worksheet->col_count();
      const model::STDimensionType type =
          rows ? model::STDimensionType_row : model::STDimensionType_col;
      if (what == 0 && ids.size() < 5) {
        const std::string id = std::string("sheet") + "456789"[next_id++ % 6];
        if (std::find(ids.begin(), ids.end(), id) != ids.end()) continue;
        ASSERT_FALSE(InsertSheet(id, pick(0, ids.size())));
        ids.push_back(id);
        std::erase(deleted_, id);
      } else if (what == 1 && ids.size() > 3 && sheet > "sheet3") {
        const size_t at = *workbook_->sheet_manager().GetIndexBySheetId(sheet);
        ASSERT_FALSE(ApplyMutation(*workbook_, DeleteSheetMutation(sheet, static_cast<int32_t>(at)),
                                   kChecked));
        std::erase(ids, sheet);
        deleted_.push_back(sheet);
      } else if (what == 2) {
        mutation::pb::MoveSheetMutationData move;
        move.mutable_src_index()->set_value(pick(0, ids.size() - 1));
        move.mutable_des_index()->set_value(pick(0, ids.size() - 1));
        ASSERT_FALSE(ApplyMutation(*workbook_, MoveSheetMutation(move), kChecked));
      } else if (what == 3) {
        // As the executor restores a workbook after a failed command.
        const Workbook saved(*workbook_);
        *workbook_ = saved;
      } else if (what <= 5 && count < 10) {
        ASSERT_FALSE(ApplyMutation(*workbook_,
                                   InsertDimensionMutation(pick(0, count), pick(1, 2), sheet, type),
                                   kChecked));
      } else if (what <= 7 && count > 3) {
        const int at = pick(0, count - 2);
        ASSERT_FALSE(ApplyMutation(
            *workbook_,
            DeleteDimensionMutation(at, pick(1, std::min(2, count - 1 - at)), sheet, type),
            kChecked));
      } else if (what >= 8) {
        const int row = pick(0, worksheet->row_count() - 1);
        const int col = pick(0, worksheet->col_count() - 1);
        ASSERT_FALSE(
            SetFormulaCell(*workbook_, sheet, row, col, kTexts[pick(0, std::size(kTexts) - 1)]));
      }
      if (step % 10 == 9) {
        ExpectSourceAgreesWithManagers("round " + std::to_string(round) + " step " +
                                       std::to_string(step) + ": ");
      }
    }
  }
}

// Answers the same shared model for every node.
class OneModel : public BaseCustomNodeResultCalculator {
 public:
  explicit OneModel(ConstFormulaModelPtr model) : model_(std::move(model)) {}
  void AfterSingleNodeCalculated(const ArrayFormulaResult&, std::shared_ptr<FormulaData>,
                                 const NodeOptionInfo&) override {}
  MutationList AfterAllNodesCalculated() override { return {}; }
  ConstFormulaModelPtr GetNodeFormulaModel(int32_t, int32_t, const std::string&,
                                           const std::optional<CustomNodeOption>&) override {
    return std::exchange(model_, nullptr);
  }

 private:
  ConstFormulaModelPtr model_;
};

class DataSourceInterfacesTest : public TestWorkbook {};

// The graph's form of the model behind a node hands out a plain pointer: a model of the workbook
// lives with it, one that a calculator made lives as long as the data source, even when the
// calculator lets it go.
TEST_F(DataSourceInterfacesTest, GraphFormKeepsTheModelsItHandsOut) {
  SetFormula("sheet1", 2, 1, "=A1+1");
  auto made = std::make_shared<model::CTFormulaModel>(Parse("=B7*2", 0, 0));
  const std::string made_text = Text(made.get());
  const std::weak_ptr<const model::CTFormulaModel> watch = made;
  CustomNodeCalculatorContainer custom;
  custom.AddResultCalculator(CustomNodeType::kConditionalFormat,
                             std::make_shared<OneModel>(std::move(made)));
  WorkbookData source(workbook_, &cache_, nullptr, {.custom_node_calculators = &custom});
  SupportedGraphStoreDataSource& graph_source = source;

  const CustomNodeOption cell{.type = CustomNodeType::kFormula};
  EXPECT_EQ(graph_source.GetCellFormulaModel(2, 1, "sheet1", cell),
            GetFormulaModel(*workbook_->sheet_manager().GetWorksheetById("sheet1"), 2, 1));
  EXPECT_EQ(graph_source.GetCellFormulaModel(0, 0, "sheet1", cell), nullptr);
  EXPECT_EQ(graph_source.GetCellFormulaModel(2, 1, "nowhere", cell), nullptr);
  EXPECT_EQ(graph_source.GetCellFormulaModel(int64_t{1} << 32, 1, "sheet1", cell), nullptr);
  EXPECT_EQ(graph_source.GetCellFormulaModel(-1, 1, "sheet1", cell), nullptr);

  // The calculator gives its model up on the first question; the pointer still reads it.
  const CustomNodeOption rule{.id = "cf1", .type = CustomNodeType::kConditionalFormat};
  const model::CTFormulaModel* held = graph_source.GetCellFormulaModel(0, 0, "sheet1", rule);
  ASSERT_NE(held, nullptr);
  ASSERT_FALSE(watch.expired());
  EXPECT_EQ(held, watch.lock().get());
  EXPECT_EQ(Text(held), made_text);
}

// Through the interfaces a calculation takes, the sheets answer as the workbook has them, and a
// workbook object is found by the same questions.
TEST_F(DataSourceInterfacesTest, ViewAnswersTheWorkbooksObjects) {
  WorkbookData source(workbook_, &cache_);
  const SupportedFormulaViewDataSource& view = source;
  EXPECT_TRUE(view.IsSheetLoaded("sheet1"));
  EXPECT_FALSE(view.IsSheetLoaded("nowhere"));
  EXPECT_EQ(view.GetSheetIdBySheetIndex(1), "sheet2");
  EXPECT_EQ(view.GetSheetIdBySheetIndex(2), std::nullopt);
  EXPECT_EQ(view.GetSheetIdBySheetIndex(-1), std::nullopt);
  EXPECT_EQ(view.GetWorkbookRange("f1"), nullptr);
  workbook_->mutable_workbook_range_manager().Set(std::make_shared<WorkbookRange>(
      "f1", GridRange("sheet1", Rect({0, 0}, {3, 1})), model::STWorkbookRangeType_filter));
  ASSERT_NE(view.GetWorkbookRange("f1"), nullptr);
  EXPECT_EQ(view.GetWorkbookRange("f1")->id(), "f1");
  EXPECT_EQ(view.GetPivotTableItem("p1"), nullptr);
  EXPECT_EQ(view.GetPivotTableCache("p1"), nullptr);
  EXPECT_EQ(view.GetConditionalFormatting("sheet1", "cf1"), nullptr);
  EXPECT_TRUE(view.GetConditionFormatList(GridRange("nowhere", {0, 0}, {1, 1})).empty());
  EXPECT_EQ(view.GetDataValidation(0, 0, "sheet1"), nullptr);
  EXPECT_EQ(view.ConvertViewRowToDataRow("sheet1", 4, 0), 4);

  // The parser and the graphs ask for runs of sheets through one question.
  SupportedFormulaDataSource& formulas = source;
  EXPECT_EQ(formulas.GetSheetIdsAmongTwoSheets("sheet2", "sheet1"),
            (std::vector<std::string>{"sheet1", "sheet2"}));
  SupportedParseDataSource& parse = source;
  EXPECT_EQ(parse.GetSheetIdsAmongTwoSheets("sheet1", "sheet2"),
            formulas.GetSheetIdsAmongTwoSheets("sheet1", "sheet2"));
}

}  // namespace
}  // namespace brevane::docs::core::sheet::formula
