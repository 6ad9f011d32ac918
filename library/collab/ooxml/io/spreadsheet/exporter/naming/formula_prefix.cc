#include "collab/ooxml/io/spreadsheet/exporter/naming/formula_prefix.h"

#include <string>
#include <string_view>

namespace brevane::docs::ooxml::exporter::sheet {
namespace {

bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }
bool IsNameByte(char c) { return IsAsciiLetter(c) || IsAsciiDigit(c) || c == '.'; }

}  // namespace

const StringMap<std::string_view>& FormulaPrefixMap() {
  static const auto* map = [] {
    auto* prefixes = new StringMap<std::string_view>();
    for (std::string_view name : core::sheet::formula::GetFunctionNames()) {
      const std::string_view prefix = core::sheet::formula::GetFunctionFilePrefix(name);
      if (!prefix.empty()) prefixes->emplace(name, prefix);
    }
    return prefixes;
  }();
  return *map;
}

void InsertPrefixForFormula(std::string& formula) {
  // Most formulas call no function at all.
  if (formula.find('(') == std::string::npos) return;
  const StringMap<std::string_view>& prefixes = FormulaPrefixMap();
  std::string out;
  size_t copied = 0;
  char quote = 0;
  for (size_t end = 0; end < formula.size(); ++end) {
    const char c = formula[end];
    if (quote != 0) {
      // A doubled quote inside a literal closes and reopens it, which comes to the same.
      if (c == quote) quote = 0;
      continue;
    }
    if (c == '"' || c == '\'') {
      quote = c;
      continue;
    }
    if (c != '(') continue;
    size_t run = end;
    while (run > 0 && IsNameByte(formula[run - 1])) --run;
    // A name starts the run or follows a digit inside it; a letter or "." before it means that it
    // continues a longer name or already carries a prefix. The longest such name is taken.
    for (size_t start = run; start < end; ++start) {
      if (start > run && !IsAsciiDigit(formula[start - 1])) continue;
      const auto found = prefixes.find(std::string_view(formula).substr(start, end - start));
      if (found == prefixes.end()) continue;
      out.append(formula, copied, start - copied);
      out.append(found->second);
      copied = start;
      break;
    }
  }
  if (copied == 0 && out.empty()) return;
  out.append(formula, copied, std::string::npos);
  formula = std::move(out);
}

}  // namespace brevane::docs::ooxml::exporter::sheet
