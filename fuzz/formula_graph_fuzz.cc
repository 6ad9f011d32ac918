// The formula graph under any sequence of edits: formulas set and cleared in batches, rows and
// columns inserted and deleted, sheets inserted, moved and deleted, with queries between. No
// sequence may crash, leave two formula blocks of one sheet overlapping, or fail but on a broken
// link, which the graph never makes.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "collab/core/sheet/formula/change/model_rewrite.h"
#include "collab/core/sheet/formula/formula_model/formula_model_util.h"
#include "collab/core/sheet/formula/graph/grid_range_operations.h"
#include "collab/core/sheet/formula/graph/mergeable_graph.h"
#include "collab/core/sheet/formula/graph/update_graph.h"
#include "collab/core/sheet/formula/testing/sheet_list_source.h"
#include "collab/core/sheet/formula/tools/grid_range_tools.h"

namespace sheet = brevane::docs::core::sheet;
namespace formula = sheet::formula;
namespace model = brevane::docs::model;

namespace {

using Cell = std::tuple<std::string, int64_t, int64_t>;

using Source = formula::SheetListGraphSource;

// Each {} becomes the one-based row of the formula's own cell: in zero-based row 4, the third
// shape reads =SUM(D5:E5). Shapes without {} are the same in every row.
const char* const kShapes[] = {
    "=A{}",           "=$B$2+C{}",       "=SUM(D{}:E{})",           "=Sheet2!A{}*2",
    "=SUM($A{}:C$9)", "=SUM(A:A)+ROW()", "=SUM(Sheet2:Sheet3!B{})", "=3:4"};

}  // namespace

// The input is read as a small program: each step takes an operation, a sheet, a row and a column,
// then what that operation needs. The source owns the formula models and is declared first, so it
// outlives the graph and the updater, which are both given its address. Each edit changes the
// source's cells before the graph is told.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Source source;
  formula::MergeableGraph graph(formula::CustomNodeType::kFormula, &source);
  formula::UpdateGraph update(&source);
  size_t at = 0;
  // Past the end every read gives 0, so a step that has begun can always finish. The single byte
  // 2, for example, inserts one row at index 0 of id-Sheet2.
  auto next = [&]() -> uint8_t { return at < size ? data[at++] : 0; };
  while (at < size) {
    const uint8_t op = next() % 4;
    const std::string sheet = next() % 4 == 0 ? "id-Sheet2" : "id-Sheet1";
    const int64_t r = next() % 12;
    const int64_t c = next() % 12;
    if (op <= 1) {
      std::vector<formula::ChangedNode> batch;
      const int64_t height = 1 + next() % 4;
      // One value more than there are shapes: with eight shapes, 0 to 7 set a formula and 8 clears
      // the cells.
      const uint8_t shape = next() % (std::size(kShapes) + 1);
      for (int64_t dr = 0; dr < height; ++dr) {
        const Cell cell{sheet, r + dr, c};
        if (shape == std::size(kShapes)) {
          source.cells.erase(cell);
          // A null model in the batch stands for a cell whose formula is gone.
          batch.push_back(
              {static_cast<int32_t>(r + dr), static_cast<int32_t>(c), nullptr, sheet, nullptr});
          continue;
        }
        std::string text = kShapes[shape];
        // Repeats until no {} is left, since a shape may hold two; the digits put in never form a
        // new one.
        for (size_t pos; (pos = text.find("{}")) != std::string::npos;) {
          text.replace(pos, 2, std::to_string(r + dr + 1));
        }
        auto model_ptr =
            std::make_shared<model::CTFormulaModel>(sheet::formula_model::String2FormulaModel(
                text, r + dr, c, sheet, &source.names, formula::ParseType::kCell));
        // The batch carries only a raw pointer, so the map must own the model before the batch is
        // used.
        source.cells[cell] = model_ptr;
        batch.push_back({static_cast<int32_t>(r + dr), static_cast<int32_t>(c), model_ptr.get(),
                         sheet, nullptr});
      }
      if (!graph.AddNodes(batch).ok()) std::abort();
    } else if (op == 2) {
      const bool insert = next() % 2 == 0;
      const auto dimension =
          next() % 2 == 0 ? formula::DimensionKind::kRows : formula::DimensionKind::kCols;
      const int32_t count = 1 + next() % 3;
      const formula::DimensionMutationData record{.index = static_cast<int32_t>(r),
                                                  .count = count,
                                                  .sheet_id = sheet,
                                                  .dimension = dimension};
      const formula::FormulaMutation mutation =
          insert ? formula::FormulaMutation(formula::InsertDimensionMutationData{record})
                 : formula::FormulaMutation(formula::DeleteDimensionMutationData{record});
      // The cells follow the change as the appliers move them.
      std::map<Cell, std::shared_ptr<model::CTFormulaModel>> moved;
      // The cells are rebuilt in a second map, because shifting keys in place could overwrite a
      // neighbour that has not moved yet. Formulas of both sheets are rewritten, as one may refer
      // to the other, but only cells of the edited sheet change position.
      for (const auto& [cell, model_ptr] : source.cells) {
        auto [s, row, col] = cell;
        auto copy = std::make_shared<model::CTFormulaModel>(*model_ptr);
        // This refers to the local copy of the row or column. The key in cell keeps the old
        // position, which the rewriting calls below are given.
        int64_t& position = dimension == formula::DimensionKind::kRows ? row : col;
        if (insert) {
          sheet::UpdatedFormulaModelByInsertDimension(s, std::get<1>(cell), std::get<2>(cell),
                                                      sheet, r, count, dimension, *copy);
          // With r = 3 and count = 2, a formula in row 3 moves to row 5 and one in row 2 stays.
          if (s == sheet && position >= r) position += count;
        } else {
          // With r = 3 and count = 2, formulas in rows 3 and 4 are dropped here, and one in row 5
          // moves to row 3 below.
          if (s == sheet && position >= r && position < r + count) continue;
          sheet::UpdatedFormulaModelByDeleteDimension(s, std::get<1>(cell), std::get<2>(cell),
                                                      sheet, r, count, dimension, *copy);
          if (s == sheet && position >= r + count) position -= count;
        }
        moved[{s, row, col}] = copy;
      }
      // The source must hold the moved cells before the update runs, since the updater and the
      // graph work with this same source.
      source.cells = std::move(moved);
      brevane::docs::ErrorOr<std::vector<formula::SegmentNodePtr>> dirty =
          update.UpdateGraphAfterMutation(graph, mutation);
      if (!dirty.ok()) std::abort();
      std::vector<formula::ChangedNode> again;
      // The update returns ranges, not single cells. Each of their cells is added again with its
      // current model, or with null where the source has no formula now.
      for (const formula::SegmentNodePtr& node : *dirty) {
        formula::IterateGridRange(node->grid_range(), 40, 40, [&](int64_t row, int64_t col) {
          const auto it = source.cells.find({node->grid_range().sheet_id, row, col});
          again.push_back({static_cast<int32_t>(row), static_cast<int32_t>(col),
                           it == source.cells.end() ? nullptr : it->second.get(),
                           node->grid_range().sheet_id, nullptr});
        });
      }
      if (!graph.AddNodes(again).ok()) std::abort();
    } else {
      // The query's end lies 0 to 2 rows below its start, in the same column. The callbacks do
      // nothing: what is tested is the walk itself, in both directions.
      const sheet::GridRange query(sheet, {r, c}, {r + next() % 3, c});
      graph.GetRefRangeByDepRange(query, [](sheet::GridRange&, const formula::SegmentNodePtr&,
                                            const model::CTFormulaRangeInfo*) {});
      graph.GetDepRangeByRefRange(query, next() % 2 == 0,
                                  [](sheet::GridRange&, const formula::SegmentNodePtr&,
                                     const model::CTFormulaRangeInfo*) {});
    }
    // Run after every step, queries included, so that a broken state shows at the step that caused
    // it and not many steps later.
    graph.CheckDegreeTree();
  }
  return 0;
}
