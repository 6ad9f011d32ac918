// recognize_probe: answers, line by line on standard output, the texts that arrive one a line on
// standard input as "KIND TEXT", so that independent judges in Python can check the recognizers:
//
//   number | thousand | percent | scientific | fraction | currency | date | time | datetime
//
// Each answer is "VALUE<TAB>FORMAT_CODE", the value in its shortest exact form, or "no". Dates are
// read in Chinese (PRC) and the 1900 date system.

#include <charconv>
#include <iostream>
#include <string>
#include <string_view>

#include "collab/core/sheet/recognizer/date.h"
#include "collab/core/sheet/recognizer/number.h"
#include "collab/core/sheet/recognizer/time.h"

namespace sheet = brevane::docs::core::sheet;

namespace {

sheet::RecognizeResult Recognize(std::string_view kind, const std::string& text) {
  constexpr sheet::Language kLanguage = sheet::Language::kZhCn;
  if (kind == "number") return sheet::RecognizeNumericToNum(text, false);
  if (kind == "thousand") return sheet::RecognizeNumericToThousandNum(text);
  if (kind == "percent") return sheet::RecognizePercentageToNum(text, false);
  if (kind == "scientific") return sheet::RecognizeScientificToNum(text);
  if (kind == "fraction") return sheet::RecognizeFractionToNum(text);
  if (kind == "currency") return sheet::RecognizeCurrencyToNum(text, false);
  if (kind == "date") return sheet::RecognizeDateToNum(text, kLanguage, false);
  if (kind == "time") return sheet::RecognizeTimeToNum(text);
  if (kind == "datetime") return sheet::RecognizeDateTimeToNum(text, kLanguage, false);
  return {};
}

}  // namespace

int main() {
  std::ios::sync_with_stdio(false);
  std::string line;
  while (std::getline(std::cin, line)) {
    const size_t space = line.find(' ');
    const std::string_view kind = std::string_view(line).substr(0, space);
    const std::string text = space == std::string::npos ? "" : line.substr(space + 1);
    const sheet::RecognizeResult result = Recognize(kind, text);
    if (!result.recognized) {
      std::cout << "no\n";
      continue;
    }
    char digits[32];
    const auto written = std::to_chars(digits, digits + sizeof digits, *result.value);
    std::cout << std::string_view(digits, written.ptr - digits) << '\t' << result.format_code
              << '\n';
  }
  return 0;
}
