// Formula text to prefix tree, over a list of formulas: those of the file named by the environment
// variable FORMULA_BENCH_INPUT (one a line), or a built-in mix of the shapes real workbooks hold.
// formula_parse.py sets the variable and sets the figure beside openpyxl's tokenizer.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "bedrock/logging/log.h"
#include "collab/core/sheet/formula/parser.h"
#include "collab/core/sheet/formula/rpn.h"
#include "collab/core/sheet/formula/testing/sheet_list_source.h"

namespace brevane::docs::core::sheet::formula {
namespace {

std::vector<std::string> BuiltInFormulas() {
  std::vector<std::string> formulas;
  for (int row = 1; row <= 200; ++row) {
    const std::string r = std::to_string(row);
    formulas.push_back("A" + r + "*2+B" + r);
    formulas.push_back("SUM($A$1:A" + r + ")/COUNT(Sheet2!B1:B" + r + ")");
    formulas.push_back("IF(AND(C" + r + ">0,D" + r + "<>\"\"),VLOOKUP(C" + r +
                       ",Sheet2!$A$1:$D$500,3,FALSE),\"n/a\")");
    formulas.push_back("ROUND(IFERROR(INDEX(Sheet2!$B:$B,MATCH(E" + r +
                       ",Sheet2!$A:$A,0)),0)*1.05%,2)");
    formulas.push_back("SUMIFS(Sheet2!C:C,Sheet2!A:A,A" + r + ",Sheet2!B:B,\">=\"&DATE(2024,1,1))");
  }
  return formulas;
}

std::vector<std::string> Formulas() {
  const char* path = std::getenv("FORMULA_BENCH_INPUT");
  if (path == nullptr) return BuiltInFormulas();
  std::vector<std::string> formulas;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty()) formulas.push_back(line);
  }
  return formulas;
}

void BM_ParseToTree(benchmark::State& state) {
  const std::vector<std::string> formulas = Formulas();
  // References to sheets the workbook lacks are logged; the figure is the parse alone.
  SetLogEnabled(false);
  SheetListSource source({"Sheet1", "Sheet2"});
  int64_t bytes = 0;
  for (const std::string& formula : formulas) bytes += static_cast<int64_t>(formula.size());
  for (auto _ : state) {
    for (const std::string& formula : formulas) {
      Parser parser(&source);
      auto nodes = parser.Parse(formula, "id-Sheet1", ParseType::kCell);
      if (nodes.ok()) benchmark::DoNotOptimize(TransformRpnNodesToAstNodes(*nodes));
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(formulas.size()));
  state.SetBytesProcessed(state.iterations() * bytes);
}
BENCHMARK(BM_ParseToTree)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace brevane::docs::core::sheet::formula
