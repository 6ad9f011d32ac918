// Formula text comes from strangers' cells: no text may crash the parser or exhaust its stack, and
// a formula that parses must write back to text that parses to the same nodes. The same bytes, cut
// in two, are a wildcard criterion and a cell text, which the matcher must judge as a plain
// dynamic programme over the code points does. Two texts are let
// off: a reference past the edge of the sheet is written as the "#NAME?" it became, which cannot
// stand in an intersection, and a wildcard prefix that became several references outside a call
// leaves no one tree to write.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "bedrock/logging/log.h"
#include "collab/core/sheet/formula/formula_text.h"
#include "collab/core/sheet/formula/parser.h"
#include "collab/core/sheet/formula/rpn.h"
#include "collab/core/sheet/formula/testing/sheet_list_source.h"
#include "collab/core/sheet/formula/wildcard.h"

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

// Whether all of `text` fits `pattern` ("*", "?", "~" before a literal), by the table of which
// prefixes of the one fit which prefixes of the other.
bool FitsByTable(std::u32string_view pattern, std::u32string_view text, bool case_sensitive) {
  std::vector<char32_t> pieces;  // 0 for "?", 1 for "*", otherwise 2 + the folded code point
  for (size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] == U'*' || pattern[i] == U'?') {
      pieces.push_back(pattern[i] == U'*' ? 1 : 0);
    } else if (pattern[i] == U'~' || pattern[i] == 0xFF5E) {
      if (i + 1 < pattern.size()) pieces.push_back(2 + formula::Fold(pattern[++i], case_sensitive));
    } else {
      pieces.push_back(2 + formula::Fold(pattern[i], case_sensitive));
    }
  }
  std::vector<bool> fits(text.size() + 1, false);  // pieces so far against text[0, n)
  fits[0] = true;
  for (char32_t piece : pieces) {
    std::vector<bool> next(text.size() + 1, false);
    for (size_t n = 0; n <= text.size(); ++n) {
      if (piece == 1) {
        next[n] = fits[n] || (n > 0 && next[n - 1]);
      } else if (n > 0 && fits[n - 1]) {
        next[n] = piece == 0 || piece == 2 + formula::Fold(text[n - 1], case_sensitive);
      }
    }
    fits = std::move(next);
  }
  return fits[text.size()];
}

void CheckWildcards(std::string_view bytes) {
  const std::string_view pattern = bytes.substr(0, bytes.size() / 2);
  const std::string_view text = bytes.substr(bytes.size() / 2);
  const std::u32string points = formula::Decode(text);
  for (bool case_sensitive : {false, true}) {
    const auto compiled = formula::WildcardPattern::Compile(pattern, case_sensitive);
    if (!compiled) continue;
    if (compiled->Matches(points) !=
        FitsByTable(formula::Decode(pattern), points, case_sensitive)) {
      std::abort();
    }
    const int64_t found = compiled->Search(points);
    if (found < -1 || found > static_cast<int64_t>(points.size())) std::abort();
  }
}

}  // namespace

// A reference to a sheet the workbook lacks is logged; the log would only slow the runs.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  brevane::docs::SetLogEnabled(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CheckWildcards(std::string_view(reinterpret_cast<const char*>(data), size));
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
