// Writing a workbook of 100,000 rows by 10 columns, numbers and texts, as an .xlsx.
// bench/sheet_export.py times openpyxl saving the same cells beside it.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>

#include "bedrock/nio/local/temporary_directory.h"
#include "collab/core/sheet/workbook/workbook.h"
#include "collab/ooxml/io/spreadsheet/exporter/sheet_exporter.h"

namespace brevane::docs::ooxml::exporter::sheet {
namespace {

constexpr int32_t kRows = 100'000;
constexpr int32_t kCols = 10;

// Builds the workbook once, outside the measured time, and returns it as the shared pointer that
// Export takes.
std::shared_ptr<core::sheet::Workbook> Fill() {
  auto workbook = std::make_shared<core::sheet::Workbook>();
  core::sheet::SheetManager& sheets = workbook->mutable_sheet_manager();
  sheets.InsertWorksheet(0, "sheet1", u"Sheet1", kRows, kCols);
  sheets.InitWorksheetFromTemporary("sheet1");
  core::sheet::Worksheet& sheet = *sheets.GetWorksheetById("sheet1");
  core::sheet::ValueStore& values = workbook->mutable_value_store();
  for (int32_t row = 0; row < kRows; ++row) {
    for (int32_t col = 0; col < kCols; ++col) {
      if (col % 2 == 0) {
        // Even columns hold numbers that vary by row and column: row 3, column 2 stores 3 * 0.25 +
        // 2 = 2.75.
        const int32_t number = values.numbers.Add(row * 0.25 + col);
        sheet.SetCellData(row, col, {model::STCellType_number, number, 0});
      } else {
        // Texts repeat every 100 rows, as 100 * 10 is 1,000. Only odd columns come here, so 500
        // distinct texts serve half a million cells; row 3, column 5 holds "text 35".
        const int32_t text = values.SetString("text " + std::to_string((row * kCols + col) % 1000));
        sheet.SetCellData(row, col, {model::STCellType_string, text, 0});
      }
    }
  }
  return workbook;
}

void BM_ExportMillionCells(benchmark::State& state) {
  const std::shared_ptr<core::sheet::Workbook> workbook = Fill();
  // Held in a variable for the whole run, because the output path lies inside this directory.
  const nio::TemporaryDirectory directory = nio::TemporaryDirectory::Create().Take();
  const std::string path = (directory.path() / "out.xlsx").text();
  for (auto _ : state) {
    SpreadSheetExporter exporter;
    // An ErrorRef tests true when it holds an error, so the branch is taken on failure.
    if (ErrorRef error = exporter.Export(workbook, path, {})) state.SkipWithError("export failed");
  }
  state.SetItemsProcessed(state.iterations() * kRows * kCols);
}
// One iteration writes the full million cells, enough work to time without repeating it.
BENCHMARK(BM_ExportMillionCells)->Unit(benchmark::kMillisecond)->Iterations(1);

// A sheet of the largest size that holds ten cells: the cost follows the cells, not the area.
void BM_ExportTenCellsOfAFullSheet(benchmark::State& state) {
  auto workbook = std::make_shared<core::sheet::Workbook>();
  core::sheet::SheetManager& sheets = workbook->mutable_sheet_manager();
  // These are the row and column limits of the .xlsx format, 2^20 by 2^14, or about 17 billion
  // positions.
  sheets.InsertWorksheet(0, "sheet1", u"Sheet1", 1'048'576, 16'384);
  sheets.InitWorksheetFromTemporary("sheet1");
  core::sheet::Worksheet& sheet = *sheets.GetWorksheetById("sheet1");
  for (int32_t i = 0; i < 10; ++i) {
    const int32_t number = workbook->mutable_value_store().numbers.Add(i);
    // The cells lie on a diagonal, each in its own row and column, the last at row 900,000 and
    // column 14,400. Their bounding rectangle spans about 13 billion positions, so an exporter
    // that walked it instead of the stored cells would show at once in the time.
    sheet.SetCellData(i * 100'000, i * 1'600, {model::STCellType_number, number, 0});
  }
  const nio::TemporaryDirectory directory = nio::TemporaryDirectory::Create().Take();
  const std::string path = (directory.path() / "out.xlsx").text();
  for (auto _ : state) {
    SpreadSheetExporter exporter;
    if (ErrorRef error = exporter.Export(workbook, path, {})) state.SkipWithError("export failed");
  }
}
BENCHMARK(BM_ExportTenCellsOfAFullSheet)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace brevane::docs::ooxml::exporter::sheet
