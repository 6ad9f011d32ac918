// number_format_probe: answers, line by line on standard output, the requests that arrive one a
// line on standard input as "CODE<TAB>VALUE", so that independent judges can check the display
// texts of number formats. VALUE is a number, or a text after "@". Each answer is the text before
// the fill, a tab, the fill character, a tab and the text after it; or "error CODE" on failure.

#include <iostream>
#include <string>

#include "bedrock/lexconv/number.h"
#include "collab/core/sheet/numberformat/number_formatter.h"

namespace numberformat = brevane::docs::core::sheet::numberformat;

int main() {
  std::ios::sync_with_stdio(false);
  std::string line;
  while (std::getline(std::cin, line)) {
    const size_t tab = line.rfind('\t');
    const numberformat::NumberFormatter formatter(line.substr(0, tab));
    const std::string value = tab == std::string::npos ? "" : line.substr(tab + 1);
    numberformat::FormatResult result;
    if (value.starts_with('@')) {
      result = formatter.Format(value.substr(1));
    } else {
      const brevane::docs::ErrorOr<double> number =
          brevane::docs::lexconv::ParseStrIntoFp<double>(value);
      result = formatter.Format(number.ok() ? *number : 0.0);
    }
    if (!result.error.ok()) {
      std::cout << "error " << result.error.code() << '\n';
      continue;
    }
    std::cout << result.before_fill << '\t' << result.fill << '\t' << result.text << '\n';
  }
  return 0;
}
