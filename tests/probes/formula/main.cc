// formula_probe: answers each line of its standard input with one line, so that the scripts beside
// it can hold the scanner, the parser and the function table to references of their own.
//   functions         one line per function of the table, then an empty line:
//                     NAME, PREFIX, KINDS (comma-separated, hexadecimal), REPEAT and RESULT,
//                     separated by tabs
//   tree FORMULA      the prefix-order nodes of FORMULA parsed as a defined name (no implicit
//                     intersection), separated by tabs, or "fail"
//   tokens FORMULA    each token of the scanner as "start-end:code" (byte offsets and its token
//                     code), separated by spaces
// Formulas are parsed on Sheet1 of a workbook of Sheet1 and Sheet2.

#include <iostream>
#include <string>
#include <string_view>

#include "bedrock/logging/log.h"
#include "collab/core/sheet/formula/func_config.h"
#include "collab/core/sheet/formula/parser.h"
#include "collab/core/sheet/formula/rpn.h"
#include "collab/core/sheet/formula/scanner.h"
#include "collab/core/sheet/formula/testing/sheet_list_source.h"

namespace formula = brevane::docs::core::sheet::formula;

namespace {

void PrintFunctions() {
  for (std::string_view name : formula::GetFunctionNames()) {
    const formula::FunctionConfigData row = *formula::GetFunctionConfig(name);
    std::cout << name << '\t' << formula::GetFunctionFilePrefix(name) << '\t';
    bool first = true;
    for (formula::ParamType kind : row.param_types) {
      if (kind == 0) break;
      std::cout << (first ? "" : ",") << std::hex << kind << std::dec;
      first = false;
    }
    std::cout << '\t' << row.repeat_count << '\t' << std::hex << row.return_type << std::dec
              << '\n';
  }
  std::cout << '\n';
}

void PrintTree(formula::Parser& parser, const std::string& text) {
  auto nodes = parser.Parse(text, "id-Sheet1", formula::ParseType::kOther);
  if (!nodes.ok()) {
    std::cout << "fail\n";
    return;
  }
  bool first = true;
  for (const formula::BaseNodePtr& node : formula::TransformRpnNodesToAstNodes(*nodes)) {
    std::cout << (first ? "" : "\t") << node->ToString();
    first = false;
  }
  std::cout << '\n';
}

void PrintTokens(const std::string& text) {
  bool first = true;
  for (const formula::ScannedToken& token : formula::ScanTokens(text)) {
    const size_t start = token.text.data() - text.data();
    std::cout << (first ? "" : " ") << start << '-' << start + token.text.size() << ':'
              << token.code;
    first = false;
  }
  std::cout << '\n';
}

}  // namespace

int main() {
  // The answers go to standard output; a parse's log lines (an unknown sheet) must not mix in.
  brevane::docs::SetLogEnabled(false);
  formula::SheetListSource source({"Sheet1", "Sheet2"});
  formula::Parser parser(&source);
  for (std::string line; std::getline(std::cin, line);) {
    const size_t space = line.find(' ');
    const std::string_view mode = std::string_view(line).substr(0, space);
    const std::string text = space == std::string::npos ? std::string() : line.substr(space + 1);
    if (mode == "functions") {
      PrintFunctions();
    } else if (mode == "tree") {
      PrintTree(parser, text);
    } else if (mode == "tokens") {
      PrintTokens(text);
    } else {
      std::cerr << "unknown case: " << line << '\n';
      return 1;
    }
  }
  return 0;
}
