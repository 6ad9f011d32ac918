// The formula graph on the sizes of real imports: formulas filled down whole columns, text to
// model for each cell, and a batch of scattered edits on a large graph.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "collab/core/sheet/formula/formula_model/formula_model_util.h"
#include "collab/core/sheet/formula/graph/mergeable_graph.h"
#include "collab/core/sheet/formula/testing/sheet_list_source.h"
#include "collab/core/sheet/formula/tools/grid_range_tools.h"

namespace brevane::docs::core::sheet::formula {
namespace {

// One model per column: every cell of a filled column holds the same model.
class ColumnModels : public SupportedGraphStoreDataSource {
 public:
  const model::CTFormulaModel* GetCellFormulaModel(int64_t, int64_t col, const std::string&,
                                                   const CustomNodeOption&) override {
    return col < static_cast<int64_t>(models.size()) ? &models[col] : nullptr;
  }
  std::vector<std::string> GetSheetIdsAmongTwoSheets(const std::string& a,
                                                     const std::string& b) override {
    return {a, b};
  }
  bool IsSheetExist(const std::string&) const override { return true; }
  std::optional<std::string> GetSheetIdBySheetIndex(int32_t) const override { return "id-Sheet1"; }

  std::vector<model::CTFormulaModel> models;
};

// `rows` rows of 5 formula columns (=A{r}*2, =SUM(A{r}:B{r}), ...), parsed cell by cell and added
// to the graph in one batch, as an import of that many formula cells does.
void BM_ImportFilledColumns(benchmark::State& state) {
  const int64_t rows = state.range(0);
  SheetListSource names({"Sheet1"});
  const char* shapes[] = {"=A{}*2", "=SUM(A{}:B{})", "=IF(C{}>0,$A$1,D{})", "=E{}&\"x\"",
                          "=ROW(F{})+1"};
  for (auto _ : state) {
    ColumnModels source;
    MergeableGraph graph(CustomNodeType::kFormula, &source);
    std::vector<model::CTFormulaModel> cell_models;
    cell_models.reserve(rows * 5);
    std::vector<ChangedNode> batch;
    batch.reserve(rows * 5);
    for (int64_t r = 0; r < rows; ++r) {
      for (int64_t c = 0; c < 5; ++c) {
        std::string text = shapes[c];
        const std::string row = std::to_string(r + 1);
        for (size_t at; (at = text.find("{}")) != std::string::npos;) text.replace(at, 2, row);
        cell_models.push_back(formula_model::String2FormulaModel(text, r, c + 6, "id-Sheet1",
                                                                 &names, ParseType::kCell));
      }
    }
    source.models.resize(11);
    for (int64_t c = 0; c < 5; ++c) source.models[c + 6] = cell_models[c];
    for (int64_t r = 0; r < rows; ++r) {
      for (int64_t c = 0; c < 5; ++c) {
        batch.push_back({static_cast<int32_t>(r), static_cast<int32_t>(c + 6),
                         &cell_models[r * 5 + c], "id-Sheet1", nullptr});
      }
    }
    ErrorOr<DependencyDelta> delta = graph.AddNodes(batch);
    if (!delta.ok() || delta->added_nodes.size() != 5) state.SkipWithError("not one node a column");
    benchmark::DoNotOptimize(delta);
  }
  state.SetItemsProcessed(state.iterations() * rows * 5);
}
BENCHMARK(BM_ImportFilledColumns)->Arg(100000)->Unit(benchmark::kMillisecond);

// A million filled-down formulas of one model, added straight to the graph.
void BM_GraphOneColumn(benchmark::State& state) {
  const int64_t rows = state.range(0);
  SheetListSource names({"Sheet1"});
  ColumnModels source;
  source.models.resize(2);
  source.models[1] =
      formula_model::String2FormulaModel("=A1*2", 0, 1, "id-Sheet1", &names, ParseType::kCell);
  std::vector<ChangedNode> batch;
  for (int64_t r = 0; r < rows; ++r) {
    batch.push_back({static_cast<int32_t>(r), 1, &source.models[1], "id-Sheet1", nullptr});
  }
  for (auto _ : state) {
    MergeableGraph graph(CustomNodeType::kFormula, &source);
    ErrorOr<DependencyDelta> delta = graph.AddNodes(batch);
    if (!delta.ok() || delta->added_nodes.size() != 1) state.SkipWithError("not one node");
    benchmark::DoNotOptimize(delta);
  }
  state.SetItemsProcessed(state.iterations() * rows);
}
BENCHMARK(BM_GraphOneColumn)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace brevane::docs::core::sheet::formula
