// The cell appliers on their own, without commands: the set-range mutations of 1,000,000 cells
// (200,000 rows by 5 columns of texts, numbers, one style and a formula filled down), applied and
// checked as the executor applies them; bench/sheet_appliers.py has openpyxl set the same values
// and styles on a worksheet in memory beside it. Then one set-cell on a sheet that no formula
// reads, in a workbook of 1 and of 100 sheets whose other sheets hold formulas: the two should cost
// the same.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "collab/core/sheet/applier/apply_mutation.h"
#include "collab/core/sheet/applier/test_formula_cell.h"
#include "collab/core/sheet/mutation/base/grid_ranges.h"
#include "collab/core/sheet/mutation/cell/cell_mutations.h"
#include "collab/core/sheet/workbook/workbook.h"

namespace brevane::docs::core::sheet {
namespace {

constexpr int32_t kRows = 200'000;
constexpr int32_t kCols = 5;
constexpr int32_t kFormulaCol = kCols - 1;
constexpr int32_t kRowsPerMutation = 1'000;
constexpr int32_t kDistinctTexts = 10'000;

const ExecuteOptions kChecked{.check_mutations = true};

// Texts in columns A and C, numbers in B and D, A bold, and E = B + D of its row.
std::vector<std::shared_ptr<SetRangeMutation>> MakeMutations(const Workbook& workbook) {
  const model::CTFormulaModel sum = ParseCellFormula(workbook, "=B1+D1", 0, kFormulaCol, "sheet1");
  std::vector<std::shared_ptr<SetRangeMutation>> mutations;
  for (int32_t top = 0; top < kRows; top += kRowsPerMutation) {
    mutation::pb::SetRangeMutationData data;
    ToGridRangeData(GridRange("sheet1", {top, 0}, {top + kRowsPerMutation - 1, kCols - 1}),
                    data.mutable_grid_range_data());
    data.mutable_xf_delta()->add_xfs()->mutable_font_id()->set_value(0);
    data.mutable_xf_delta()->add_fonts()->mutable_b()->set_value(true);
    auto& values = *data.mutable_value_delta();
    // Every row's formula is the same model, relative to its cell.
    *values.add_formula_calc_datas()->mutable_formula_model() = sum;
    for (int32_t row = top; row < top + kRowsPerMutation; ++row) {
      const int32_t index = row - top;
      values.add_strings()->set_value("text " + std::to_string(row % kDistinctTexts));
      values.add_numbers()->set_value(row + 0.5);
      values.add_formulas()->mutable_formula_calc_data_id()->set_value(0);
      for (int32_t col = 0; col < kCols; ++col) {
        auto& cell = *data.add_cell_delta_at_positions();
        cell.set_row_index(row);
        cell.set_col_index(col);
        auto& delta = *cell.mutable_cell_delta();
        if (col == kFormulaCol) {
          delta.set_type(model::STCellType_formula);
          delta.mutable_value_id()->set_value(index);
        } else if (col % 2 == 0) {
          delta.set_type(model::STCellType_string);
          delta.mutable_value_id()->set_value(index);
        } else {
          delta.set_type(model::STCellType_number);
          delta.mutable_value_id()->set_value(NumberStore::kFirstStoredId + index);
        }
        if (col == 0) delta.mutable_xf_id()->set_value(0);
      }
    }
    mutations.push_back(std::make_shared<SetRangeMutation>(std::move(data)));
  }
  return mutations;
}

void BM_ApplyMillionCells(benchmark::State& state) {
  Workbook empty;
  const std::vector<std::shared_ptr<SetRangeMutation>> mutations = MakeMutations(empty);
  for (auto _ : state) {
    Workbook workbook;
    if (InsertGridSheet(workbook, "sheet1", 0, "Data", kRows, kCols)) {
      state.SkipWithError("no sheet");
    }
    for (const auto& mutation : mutations) {
      if (ApplyMutation(workbook, *mutation, kChecked)) state.SkipWithError("refused");
    }
    benchmark::DoNotOptimize(workbook);
  }
  state.SetItemsProcessed(state.iterations() * int64_t{kRows} * kCols);
}
BENCHMARK(BM_ApplyMillionCells)->Unit(benchmark::kMillisecond);

// Sheet ids have six characters: "s00001" for the first sheet, named "Sheet1".
std::string SheetId(int32_t number) {
  std::string digits = std::to_string(number);
  return "s" + std::string(5 - digits.size(), '0') + digits;
}

// A set-cell of one number at `row` of the first sheet.
SetCellMutation NumberAt(int32_t row, double number) {
  auto cell = std::make_unique<CellDelta>();
  cell->set_type(model::STCellType_number);
  cell->mutable_value_id()->set_value(NumberStore::kFirstStoredId);
  auto values = std::make_unique<ValueDelta>();
  values->add_numbers()->set_value(number);
  return SetCellMutation(GridRange(SheetId(1), {row, 1}, {row, 1}), std::move(cell),
                         std::make_unique<XfDelta>(), std::move(values));
}

// The first sheet holds numbers and no formula reads it; every other sheet holds a column of
// formulas over its own cells, and from the third on a formula that reads the sheet before it.
void BM_SetCellAmongSheets(benchmark::State& state) {
  const auto sheets = static_cast<int32_t>(state.range(0));
  Workbook workbook;
  for (int32_t number = 1; number <= sheets; ++number) {
    const std::string id = SheetId(number);
    const std::string name = "Sheet" + std::to_string(number);
    if (InsertGridSheet(workbook, id, number - 1, name, 1'000, 10)) state.SkipWithError("no sheet");
    if (number == 1) continue;
    for (int32_t row = 0; row < 100; ++row) {
      const std::string text = "=A" + std::to_string(row + 1) + "*2";
      if (SetFormulaCell(workbook, id, row, 2, text)) state.SkipWithError("refused");
    }
    const std::string before = "=Sheet" + std::to_string(number - 1) + "!C1";
    if (number > 2 && SetFormulaCell(workbook, id, 0, 3, before)) state.SkipWithError("refused");
  }
  int32_t row = 0;
  for (auto _ : state) {
    const SetCellMutation mutation = NumberAt(row, row + 0.25);
    if (ApplyMutation(workbook, mutation, kChecked)) state.SkipWithError("refused");
    row = (row + 1) % 1'000;
  }
}
BENCHMARK(BM_SetCellAmongSheets)
    ->Arg(1)
    ->Arg(100)
    ->ArgName("sheets")
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace brevane::docs::core::sheet
