// Deleting 1,000 rows of a sheet of a million cells with undo recorded, then undoing it: the
// deletion's reverse takes every deleted cell back into one set-range mutation. bench/sheet_undo.py
// sets the same rows beside openpyxl's delete_rows and insert_rows.
//
// Then each command over whole rows or whole columns of a sheet of nearly the largest size that
// holds a few cells, with undo recorded, and its undo: every one should take well under a second.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>

#include "collab/core/sheet/command/base/sheet_command.h"
#include "collab/core/sheet/command/executor/workbook_command_executor.h"
#include "collab/core/sheet/formula/manager/formula_support.h"
#include "collab/core/sheet/grid/max_size.h"
#include "collab/core/sheet/mutation/base/grid_ranges.h"
#include "collab/core/sheet/mutation/cell/cell_delta_builder.h"
#include "collab/core/sheet/mutation/cell/cell_mutations.h"
#include "collab/core/sheet/mutation/layout/dimension_mutations.h"
#include "collab/core/sheet/mutation/layout/range_mutations.h"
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
  std::unique_ptr<Workbook> made;
  for (auto _ : state) {
    state.PauseTiming();
    // The workbook of the previous round goes outside the timed part.
    made = std::make_unique<Workbook>();
    Workbook& workbook = *made;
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

// ---- Whole rows and whole columns ----

// Short of the format's largest size by a few lines, which insertions may add. Such a sheet lies
// past the online sizes, within which an insertion of lines is refused and so the undo of a
// deletion: the commands run under the format's sizes.
constexpr int32_t kLargestRows = 1'048'000;
constexpr int32_t kLargestCols = 16'000;
constexpr int64_t kOpen = kOpenBound;

// A sheet of nearly the largest size with a number in a few cells near its corners.
void FillLargest(Workbook& workbook) {
  SheetManager& sheets = workbook.mutable_sheet_manager();
  sheets.InsertWorksheet(0, "sheet1", u"Sheet1", kLargestRows, kLargestCols);
  sheets.InitWorksheetFromTemporary("sheet1");
  Worksheet& sheet = *sheets.GetWorksheetById("sheet1");
  for (int32_t i = 0; i < 8; ++i) {
    sheet.SetCellData(i * 3, i, {model::STCellType_number, i + 1, 0});
    sheet.SetCellData(kLargestRows - 100 - i, kLargestCols - 100 - i,
                      {model::STCellType_number, 7, 0});
  }
}

std::shared_ptr<SetCellMutation> FormatBlock(const Rect& rect, void (*style)(CellDeltaBuilder&)) {
  auto values = std::make_shared<ValueStore>();
  auto styles = std::make_shared<XfStore>();
  CellDeltaBuilder cell(values, styles);
  style(cell);
  return std::make_shared<SetCellMutation>(GridRange("sheet1", rect), cell.GenerateCellDelta(),
                                           cell.GenerateXfDelta(), cell.GenerateValueDelta());
}

void Bold(CellDeltaBuilder& cell) {
  model::CTFontSml font;
  font.mutable_b()->set_value(true);
  cell.SetFont(font);
}

void Border(CellDeltaBuilder& cell) {
  model::CTBorderSml border;
  border.mutable_top()->set_style(model::STBorderStyle_thin);
  border.mutable_bottom()->set_style(model::STBorderStyle_thin);
  cell.SetBorder(border);
}

void Clear(CellDeltaBuilder& cell) {
  cell.ClearValue();
  cell.ClearXf();
}

std::shared_ptr<core::Mutation> Rotate(const Rect& rect, model::STDimensionType type, int first) {
  Permutation permutation;
  permutation.mutable_bounding()->mutable_start()->set_value(first);
  permutation.mutable_bounding()->mutable_end()->set_value(first + 2);
  for (int i = 0; i < 3; ++i) (*permutation.mutable_mapping())[first + i] = first + (i + 1) % 3;
  return std::make_shared<ReorderRangeMutation>(ToGridRangeData(GridRange("sheet1", rect)), type,
                                                permutation);
}

std::shared_ptr<core::Mutation> Paste(const Rect& source, const Rect& destination) {
  PasteMapping mapping;
  *mapping.mutable_source() = ToGridRangeData(GridRange("sheet1", source));
  *mapping.mutable_destination() = ToGridRangeData(GridRange("sheet1", destination));
  return std::make_shared<CopyPasteMutation>(std::vector<PasteMapping>{mapping}, 0, 0, 0);
}

std::shared_ptr<core::Mutation> WholeLineCommand(int kind) {
  constexpr auto kRowType = model::STDimensionType_row;
  constexpr auto kColType = model::STDimensionType_col;
  switch (kind) {
    case 0:
      return FormatBlock({{0, 1}, {kOpen, 3}}, Bold);
    case 1:
      return FormatBlock({{1, 0}, {3, kOpen}}, Border);
    case 2:
      return FormatBlock({{0, 0}, {kOpen, 25}}, Clear);
    case 3:
      return FormatBlock({{0, 0}, {kOpen, kOpen}}, Bold);
    case 4:
      return Rotate({{0, 1}, {kOpen, 3}}, kColType, 1);
    case 5:
      return Rotate({{1, 0}, {3, kOpen}}, kRowType, 1);
    case 6:
      return Paste({{0, 0}, {kLargestRows - 1, 1}}, {{0, 2}, {kLargestRows - 1, 3}});
    case 7:
      return Paste({{0, 0}, {1, kLargestCols - 1}}, {{2, 0}, {3, kLargestCols - 1}});
    case 8:
      return std::make_shared<InsertDimensionMutation>(2, 3, "sheet1", kColType);
    case 9:
      return std::make_shared<DeleteDimensionMutation>(2, 3, "sheet1", kColType);
    case 10:
      return std::make_shared<InsertDimensionMutation>(2, 3, "sheet1", kRowType);
    default:
      return std::make_shared<DeleteDimensionMutation>(2, 3, "sheet1", kRowType);
  }
}

// One command over whole lines with undo recorded, then its undo.
void BM_WholeLinesAndUndo(benchmark::State& state) {
  const int kind = static_cast<int>(state.range(0));
  const MaxSizeScope format_sizes(false);
  std::unique_ptr<Workbook> made;
  for (auto _ : state) {
    state.PauseTiming();
    // The workbook of the previous round goes outside the timed part.
    made = std::make_unique<Workbook>();
    Workbook& workbook = *made;
    FillLargest(workbook);
    WorkbookCommandExecutor executor;
    (void)GetFormulaSupport(workbook);
    state.ResumeTiming();

    SheetCommand command(command::pb::SetFormat);
    command.mutations().push_back(WholeLineCommand(kind));
    ErrorOr<CommandExecuteResult> done =
        executor.ExecuteCommandWithUndo(workbook, command, nullptr);
    if (!done.ok() || done->undo_command == nullptr) {
      const std::string why = done.ok() ? "no undo" : done.ToString();
      state.SkipWithError(why.c_str());
      break;
    }
    auto& undo = static_cast<SheetCommand&>(*done->undo_command);
    if (!executor.ExecuteCommand(workbook, undo, nullptr).ok()) {
      state.SkipWithError("the undo failed");
      break;
    }
  }
}
BENCHMARK(BM_WholeLinesAndUndo)
    ->ArgName("kind")
    ->DenseRange(0, 11)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace
}  // namespace brevane::docs::core::sheet
