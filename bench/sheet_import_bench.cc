// The import of a spreadsheet package into sheet commands, through the whole importer.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "bedrock/text/format.h"
#include "collab/ooxml/io/spreadsheet/importer/testing/sheet_import.h"

namespace brevane::docs::ooxml::importer::sheet {
namespace {

// A sheet of `rows` rows of ten cells: numbers, shared strings, booleans, styled numbers and
// formulas, imported whole or in slices of 2300 rows.
void ImportCells(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  std::string data = "<sheetData>";
  for (int row = 1; row <= rows; ++row) {
    data += Format(
        R"(<row r="{0}"><c r="A{0}"><v>{0}.5</v></c><c r="B{0}" t="s"><v>{1}</v></c>)"
        R"(<c r="C{0}" t="b"><v>1</v></c><c r="D{0}" s="1"><v>{0}</v></c>)"
        R"(<c r="E{0}"><f>A{0}*2</f><v>{0}</v></c><c r="F{0}"><v>7</v></c>)"
        R"(<c r="G{0}" t="s"><v>0</v></c><c r="H{0}" s="1"><v>0.25</v></c>)"
        R"(<c r="I{0}" t="inlineStr"><is><t>text</t></is></c><c r="J{0}"><v>1e10</v></c></row>)",
        row, row % 100);
  }
  data += "</sheetData>";
  std::string strings;
  for (int i = 0; i < 100; ++i) strings += Format("<si><t>string {}</t></si>", i);
  testing::SheetImportTest fixture;
  const std::string path = fixture.Write(
      {.sheets = {{"Data", "", data}},
       .shared_strings = strings,
       .styles =
           R"(<fonts><font><b/></font></fonts><cellXfs><xf/><xf numFmtId="10" fontId="0"/></cellXfs>)"});
  const SliceOption option{.mode = state.range(1) ? core::ImportMode::kSliced
                                                  : core::ImportMode::kNormal};
  for (auto _ : state) benchmark::DoNotOptimize(testing::SheetImportTest::Import(path, option));
  state.SetItemsProcessed(state.iterations() * rows * 10);
}

BENCHMARK(ImportCells)
    ->Args({10'000, 0})
    ->Args({100'000, 0})
    ->Args({100'000, 1})
    ->Unit(benchmark::kMillisecond);

// The workbook named by BREVANE_BENCH_XLSX, such as one that bin/big-xlsx writes.
void ImportFile(benchmark::State& state) {
  const char* path = std::getenv("BREVANE_BENCH_XLSX");
  if (path == nullptr) {
    state.SkipWithError("BREVANE_BENCH_XLSX names no workbook");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(testing::SheetImportTest::Import(path));
}

BENCHMARK(ImportFile)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace brevane::docs::ooxml::importer::sheet
