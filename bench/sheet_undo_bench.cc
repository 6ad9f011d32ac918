// Deleting 1,000 rows of a sheet of a million cells with undo recorded, then undoing it: the
// deletion's reverse takes every deleted cell back into one set-range mutation. bench/sheet_undo.py
// sets the same rows beside openpyxl's delete_rows and insert_rows.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>

#include "collab/core/sheet/command/base/sheet_command.h"
#include "collab/core/sheet/command/executor/workbook_command_executor.h"
#include "collab/core/sheet/formula/manager/formula_support.h"
#include "collab/core/sheet/mutation/layout/dimension_mutations.h"
#include "collab/core/sheet/workbook/workbook.h"

namespace brevane::docs::core::sheet {
namespace {

constexpr int32_t kRows = 2000;
constexpr int32_t kCols = 500;
constexpr int32_t kFirstDeleted = 500;
constexpr int32_t kDeleted = 1000;

void Fill(Workbook& workbook) {
  SheetManager& sheets = workbook.mutable_sheet_manager();
  sheets.InsertWorksheet(0, "sheet1", u"Sheet1", kRows, kCols);
  sheets.InitWorksheetFromTemporary("sheet1");
  Worksheet& sheet = *sheets.GetWorksheetById("sheet1");
  ValueStore& values = workbook.mutable_value_store();
  int64_t i = 0;
  for (int32_t row = 0; row < kRows; ++row) {
    for (int32_t col = 0; col < kCols; ++col, ++i) {
      if (i % 2 == 0) {
        sheet.SetCellData(row, col, {model::STCellType_number, values.numbers.Add(i * 0.5), 0});
      } else {
        const int32_t text = values.SetString("text " + std::to_string(i % 10'000));
        sheet.SetCellData(row, col, {model::STCellType_string, text, 0});
      }
    }
  }
}

// `undo`: the undo as well as the deletion.
void Run(benchmark::State& state, bool undo_too) {
  for (auto _ : state) {
    state.PauseTiming();
    Workbook workbook;
    Fill(workbook);
    WorkbookCommandExecutor executor;
    // The formula support is built once per workbook, before the first command that edits.
    (void)GetFormulaSupport(workbook);
    state.ResumeTiming();

    SheetCommand deletion(command::pb::SetFormat);
    deletion.AddMutation<DeleteDimensionMutation>(kFirstDeleted, kDeleted, "sheet1",
                                                  model::STDimensionType_row);
    ErrorOr<CommandExecuteResult> done =
        executor.ExecuteCommandWithUndo(workbook, deletion, nullptr);
    if (!done.ok() || done->undo_command == nullptr) {
      state.SkipWithError("the deletion failed");
      break;
    }
    if (!undo_too) continue;
    auto& undo = static_cast<SheetCommand&>(*done->undo_command);
    if (!executor.ExecuteCommand(workbook, undo, nullptr).ok()) {
      state.SkipWithError("the undo failed");
      break;
    }
  }
}
void BM_DeleteThousandRowsAndUndo(benchmark::State& state) { Run(state, true); }
BENCHMARK(BM_DeleteThousandRowsAndUndo)->Unit(benchmark::kMillisecond)->Iterations(3);

// The deletion with undo recorded alone.
void BM_DeleteThousandRowsWithUndo(benchmark::State& state) { Run(state, false); }
BENCHMARK(BM_DeleteThousandRowsWithUndo)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace brevane::docs::core::sheet
