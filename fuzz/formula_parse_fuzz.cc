// Formula text comes from strangers' cells: no text may crash the parser or exhaust its stack, and
// a formula that parses must write back to text that parses to the same nodes. Two texts are let
// off: a reference past the edge of the sheet is written as the "#NAME?" it became, which cannot
// stand in an intersection, and a wildcard prefix that became several references outside a call
// leaves no one tree to write.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "collab/core/sheet/formula/formula_text.h"
#include "collab/core/sheet/formula/parser.h"
#include "collab/core/sheet/formula/rpn.h"
#include "collab/core/sheet/formula/testing/sheet_list_source.h"

namespace formula = brevane::docs::core::sheet::formula;

namespace {

bool WritesBack(const std::vector<formula::BaseNodePtr>& nodes) {
  for (const formula::BaseNodePtr& node : nodes) {
    if (node->type() == formula::NodeType::kErrorLiteral) return false;
  }
  return formula::GetNextRpnNodeIdx(nodes, static_cast<int>(nodes.size()) - 1) == -1;
}

std::string Describe(const std::vector<formula::BaseNodePtr>& nodes) {
  std::string text;
  for (const formula::BaseNodePtr& node : nodes) text += node->ToString() + "\n";
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  formula::SheetListSource source({"Sheet1", "Sheet2", "My Sheet", "S3"});
  formula::Parser parser(&source);
  const std::string text(reinterpret_cast<const char*>(data), size);
  brevane::docs::ErrorOr<std::vector<formula::BaseNodePtr>> nodes =
      parser.Parse(text, "id-Sheet1", formula::ParseType::kOther);
  if (!nodes.ok()) return 0;
  (void)formula::TransformRpnNodesToAstNodes(*nodes);
  const std::string written = formula::FormulaText(*nodes, source);
  // Numbers may come out longer (".5" as "0.5").
  parser.set_limit_formula_length(false);
  brevane::docs::ErrorOr<std::vector<formula::BaseNodePtr>> again =
      parser.Parse(written, "id-Sheet1", formula::ParseType::kOther);
  if (!again.ok() && !WritesBack(*nodes)) return 0;
  if (!again.ok() || Describe(*again) != Describe(*nodes)) std::abort();
  return 0;
}
