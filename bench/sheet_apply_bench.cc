// Applying the set-range commands of 1,000,000 cells (200,000 rows by 5 columns of texts, numbers
// and one style), as an import does, with the executor's rollback on and off; and serialising the
// workbook they make into the bytes of a model file. bench/sheet_apply.py times openpyxl writing
// the same cells to an .xlsx beside the latter.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "collab/core/sheet/command/base/sheet_command.h"
#include "collab/core/sheet/command/executor/workbook_command_executor.h"
#include "collab/core/sheet/mutation/cell/cell_mutations.h"
#include "collab/core/sheet/mutation/layout/sheet_mutations.h"
#include "collab/core/sheet/workbook/workbook.h"
#include "converter/sheet/base/doc_utils.h"

namespace brevane::docs::core::sheet {
namespace {

constexpr int32_t kRows = 200'000;
constexpr int32_t kCols = 5;
// Must divide kRows evenly, since each block is written whole: 200,000 rows make 200 blocks, and a
// partial last block would run past the end of the sheet.
constexpr int32_t kRowsPerCommand = 1'000;
constexpr int32_t kDistinctTexts = 10'000;

// One command per block of rows; the first inserts the sheet.
std::vector<std::shared_ptr<SheetCommand>> MakeCommands() {
  std::vector<std::shared_ptr<SheetCommand>> commands;
  auto first = std::make_shared<SheetCommand>(command::pb::Keyframe);
  // The blocks name "sheet1" in their ranges, so this command has to be executed before them.
  first->AddMutation<InsertSheetMutation>("sheet1", 0, u"Data", kRows, kCols,
                                          model::STSheetType_grid);
  commands.push_back(first);
  for (int32_t top = 0; top < kRows; top += kRowsPerCommand) {
    mutation::pb::SetRangeMutationData data;
    auto& range = *data.mutable_grid_range_data();
    range.set_sheet_id("sheet1");
    range.set_start_row_index(top);
    // The end indices are inclusive: the block at top 1,000 covers rows 1,000 to 1,999 and columns
    // 0 to 4.
    range.set_end_row_index(top + kRowsPerCommand - 1);
    range.set_end_col_index(kCols - 1);
    // Ids in a delta count within the mutation's own lists: font 0 is the bold font added on the
    // next line, and the cells refer to this xf as 0.
    data.mutable_xf_delta()->add_xfs()->mutable_font_id()->set_value(0);
    data.mutable_xf_delta()->add_fonts()->mutable_b()->set_value(true);
    auto& values = *data.mutable_value_delta();
    for (int32_t row = top; row < top + kRowsPerCommand; ++row) {
      // Each row adds one string and one number, which its three text cells and two number cells
      // share.
      values.add_strings()->set_value("text " + std::to_string(row % kDistinctTexts));
      values.add_numbers()->set_value(row + 0.5);
      for (int32_t col = 0; col < kCols; ++col) {
        auto& cell = *data.add_cell_delta_at_positions();
        cell.set_row_index(row);
        cell.set_col_index(col);
        auto& delta = *cell.mutable_cell_delta();
        // The position in this block's lists, not in the sheet. Row 12,345 lies in the block at
        // 12,000, so its index is 345, its text "text 2345" and its number 12345.5.
        const int32_t index = row - top;
        if (col % 2 == 0) {
          delta.set_type(model::STCellType_string);
          delta.mutable_value_id()->set_value(index);
        } else {
          delta.set_type(model::STCellType_number);
          // Listed numbers have ids that start at kFirstStoredId, unlike strings, which start at
          // 0; a bare index would not name the entry added above.
          delta.mutable_value_id()->set_value(NumberStore::kFirstStoredId + index);
        }
        if (col == 0) delta.mutable_xf_id()->set_value(0);
      }
    }
    auto block = std::make_shared<SheetCommand>(command::pb::Keyframe);
    block->AddMutation<SetRangeMutation>(std::move(data));
    commands.push_back(std::move(block));
  }
  return commands;
}

void BM_ApplySetRanges(benchmark::State& state) {
  const std::vector<std::shared_ptr<SheetCommand>> commands = MakeCommands();
  for (auto _ : state) {
    // Each pass needs an empty workbook, because the first command inserts "sheet1" again. The
    // commands are built once, outside the measured time.
    Workbook workbook;
    WorkbookCommandExecutor executor;
    // The benchmark argument is the switch: 0 runs without rollback, 1 with it. It is set before
    // the first command so that it holds for all of them.
    executor.options().rollback_enabled = state.range(0) != 0;
    for (const auto& block : commands) {
      if (!executor.ExecuteCommand(workbook, *block).ok()) state.SkipWithError("refused");
    }
    benchmark::DoNotOptimize(workbook);
  }
  state.SetItemsProcessed(state.iterations() * int64_t{kRows} * kCols);
}
BENCHMARK(BM_ApplySetRanges)->Arg(0)->Arg(1)->ArgName("rollback")->Unit(benchmark::kMillisecond);

void BM_SerializeModelFile(benchmark::State& state) {
  auto workbook = std::make_shared<Workbook>();
  WorkbookCommandExecutor executor;
  // The commands live only as long as this loop; the workbook they fill is what the measured part
  // reads.
  for (const auto& block : MakeCommands()) {
    if (!executor.ExecuteCommand(*workbook, *block).ok()) state.SkipWithError("refused");
  }
  for (auto _ : state) {
    // The time covers both steps, building the file message from the workbook and encoding it into
    // a new string.
    ErrorOr<converter::pb::FileData> file = converter::sheet::DocToCmds(workbook);
    if (!file.ok()) state.SkipWithError("not serialised");
    std::string bytes;
    file->SerializeToString(&bytes);
    benchmark::DoNotOptimize(bytes);
  }
  state.SetItemsProcessed(state.iterations() * int64_t{kRows} * kCols);
}
BENCHMARK(BM_SerializeModelFile)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace brevane::docs::core::sheet
