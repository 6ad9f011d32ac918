// Filling a sheet with a million cells, as an import does, and reading them back through cell
// views, as an export does: numbers, 10,000 distinct texts and 1,000 number formats.
// bench/sheet_cells.py sets the same work beside openpyxl.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "collab/core/sheet/workbook/workbook.h"

namespace brevane::docs::core::sheet {
namespace {

constexpr int32_t kRows = 1000;
constexpr int32_t kCols = 1000;
constexpr int32_t kTexts = 10'000;
constexpr int32_t kFormats = 1'000;

void Fill(Workbook& workbook) {
  SheetManager& sheets = workbook.mutable_sheet_manager();
  // The sheet is inserted, then initialised, and only then looked up by its id to be filled.
  sheets.InsertWorksheet(0, "s1", u"Sheet1", kRows, kCols);
  sheets.InitWorksheetFromTemporary("s1");
  Worksheet& sheet = *sheets.GetWorksheetById("s1");
  std::vector<int32_t> xfs;
  for (int32_t i = 0; i < kFormats; ++i) {
    model::CTNumFmtSml format;
    format.mutable_format_code()->set_value("0.00_" + std::to_string(i));
    model::CTXf xf;
    // The number format is registered first because the xf stores its id; the xf's own id is what
    // the cells take.
    xf.mutable_num_fmt_id()->set_value(workbook.mutable_xf_store().SetNumberFormat(format));
    xfs.push_back(workbook.mutable_xf_store().SetXf(xf));
  }
  ValueStore& values = workbook.mutable_value_store();
  int64_t i = 0;
  for (int32_t row = 0; row < kRows; ++row) {
    for (int32_t col = 0; col < kCols; ++col, ++i) {
      // With as many formats as columns, i % kFormats equals the column, so each column has one
      // format. Row 3, column 7 is cell 3,007 and takes format 7, "0.00_7".
      const int32_t xf = xfs[i % kFormats];
      if (i % 2 == 0) {
        sheet.SetCellData(row, col, {model::STCellType_number, values.numbers.Add(i * 0.5), xf});
      } else {
        // Only odd i come here, so the texts are the odd-numbered ones, 5,000 in all, and each is
        // set many times over; SetString gives the id to store.
        const int32_t text = values.SetString("text " + std::to_string(i % kTexts));
        sheet.SetCellData(row, col, {model::STCellType_string, text, xf});
      }
    }
  }
}

int64_t Read(const Workbook& workbook) {
  const Worksheet& sheet = *workbook.sheet_manager().GetWorksheetById("s1");
  // Every value read goes into the sum, so the compiler cannot drop the reads.
  int64_t checksum = 0;
  for (const auto& cell : sheet.cell_data_grid().NewCellDataGridView(DimensionFirst::kRow)) {
    const CellView view = sheet.GetCellView(cell.row(), cell.col());
    if (view.type() == model::STCellType_number) {
      // Numbers were stored for even i as i * 0.5, so they are whole and the cast loses nothing:
      // cell 4 adds 2.
      checksum += static_cast<int64_t>(view.GetNumberValue());
    } else {
      // Fill writes only numbers and strings, so any other cell is a string. Cell 3,007 adds 9 for
      // "text 3007", then 6 for its pattern.
      checksum += view.GetStringValue().size();
    }
    checksum += view.GetNumFmtPattern().size();
  }
  return checksum;
}

void BM_FillAndReadMillionCells(benchmark::State& state) {
  for (auto _ : state) {
    Workbook workbook;
    Fill(workbook);
    benchmark::DoNotOptimize(Read(workbook));
  }
  state.SetItemsProcessed(state.iterations() * kRows * kCols);
}
BENCHMARK(BM_FillAndReadMillionCells)->Unit(benchmark::kMillisecond)->Iterations(1);

// A copy kept to restore on failure, then a write: what the executor does for every command.
void BM_CopyAndWriteFilledWorkbook(benchmark::State& state) {
  Workbook workbook;
  Fill(workbook);
  for (auto _ : state) {
    const Workbook saved = workbook;
    // Looked up in each pass, since the assignment below replaces the workbook's contents and a
    // reference kept from before it could dangle.
    Worksheet& sheet = *workbook.mutable_sheet_manager().GetWorksheetById("s1");
    sheet.SetCellData(0, 0,
                      {model::STCellType_string, workbook.mutable_value_store().SetString("x"), 0});
    // Restoring brings each pass back to the same filled workbook; the copy, the write and the
    // restore are all timed.
    workbook = saved;
  }
}
BENCHMARK(BM_CopyAndWriteFilledWorkbook)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace brevane::docs::core::sheet
