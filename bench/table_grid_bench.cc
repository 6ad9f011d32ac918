// The table passes around import and export, over many tables and over one long table. Both should
// grow linearly.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "collab/core/doc/document/backfill_table_grid.h"
#include "collab/core/doc/document/testing/document_picture.h"

namespace brevane::docs::core::doc {
namespace {

// `tables` tables of `rows` rows of two cells, 2000 and 3000 wide in even rows and 1000 and 4000
// in odd ones, each table on the grid that they make.
Document MakeTables(int64_t tables, int64_t rows) {
  std::string table = "<";
  // Two rows give the picture "<a|,b|,;a|,b|,;>|", in which a comma closes a cell and '>' the
  // table.
  for (int64_t row = 0; row < rows; ++row) table += "a|,b|,;";
  table += ">|";
  std::string picture;
  for (int64_t i = 0; i < tables; ++i) picture += table;
  Document document = testing::MakeDocument(picture);

  model::CTTbl grid;
  // The column edges fall at 1000, 2000 and 5000. An even row's cells cover two columns and then
  // one, an odd row's cells one and then two.
  for (const double w : {1000, 1000, 3000}) {
    grid.mutable_tbl_grid()->add_grid_col()->mutable_w()->set_value(w);
  }
  int64_t cell = 0;
  for (int64_t i = 0; i < std::ssize(picture); ++i) {
    // Indexes into the picture string serve as document positions, so the string must stay one
    // character per position.
    if (picture[i] == '>') benchmark::DoNotOptimize(document.SetTableProperty(i + 1, grid).ok());
    if (picture[i] != ',') continue;
    static constexpr double kWidths[] = {2000, 3000, 1000, 4000};
    model::CTTcPr width;
    // The counter runs on across tables. Four widths make two rows, so a table starts on the even
    // pattern only if the tables before it have an even number of rows in total.
    width.mutable_tc_w()->mutable_w()->set_value(kWidths[cell++ % 4]);
    width.mutable_tc_w()->set_type(model::STTblWidth_dxa);
    benchmark::DoNotOptimize(document.SetTableColumnProperty(i + 1, width).ok());
  }
  return document;
}

template <bool (*kPass)(Document&)>
void RunPass(benchmark::State& state, int64_t tables, int64_t rows) {
  const Document original = MakeTables(tables, rows);
  for (auto _ : state) {
    state.PauseTiming();
    // The pass takes the document by mutable reference, so every round needs a fresh copy, made
    // while the timer is paused.
    Document document = original;
    state.ResumeTiming();
    benchmark::DoNotOptimize(kPass(document));
  }
  // The size is the total of rows, so 500 tables of two rows count as 1,000.
  state.SetComplexityN(tables * rows);
}

void FixUpManyTables(benchmark::State& state) {
  RunPass<HandleTableImport>(state, state.range(0), 2);
}
void FixUpOneLongTable(benchmark::State& state) {
  RunPass<HandleTableImport>(state, 1, state.range(0));
}
void BackFillManyTables(benchmark::State& state) {
  RunPass<BackFillTableGrid>(state, state.range(0), 2);
}
void BackFillOneLongTable(benchmark::State& state) {
  RunPass<BackFillTableGrid>(state, 1, state.range(0));
}

// The sizes are ten times apart, so a linear pass takes about ten times as long on the second.
BENCHMARK(FixUpManyTables)->Arg(500)->Arg(5'000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(FixUpOneLongTable)->Arg(2'000)->Arg(20'000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(BackFillManyTables)->Arg(500)->Arg(5'000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(BackFillOneLongTable)
    ->Arg(2'000)
    ->Arg(20'000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

}  // namespace
}  // namespace brevane::docs::core::doc
