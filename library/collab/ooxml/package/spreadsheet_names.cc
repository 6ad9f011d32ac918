/*
 * Recognizes the predefined table styles by splitting a name into a known prefix and a number,
 * then checking that number against the prefix's count.
 */
#include "collab/ooxml/package/spreadsheet_names.h"

#include <charconv>

namespace brevane::docs::ooxml {
namespace {

struct BuiltInTableStyles {
  std::string_view prefix;
  int count;  // Numbered from 1.
};

constexpr BuiltInTableStyles kBuiltInTableStyles[] = {
    {.prefix = "TableStyleLight", .count = 21},
    {.prefix = "TableStyleMedium", .count = 28},
    {.prefix = "TableStyleDark", .count = 11},
};

}  // namespace

bool IsBuildInName(std::string_view name) {
  for (const BuiltInTableStyles& styles : kBuiltInTableStyles) {
    // No prefix begins another, so the first match decides and the later rows needn't be tried.
    if (!name.starts_with(styles.prefix)) continue;
    const std::string_view number = name.substr(styles.prefix.size());
    // Only digits, the first of them not 0: from_chars alone would take a sign.
    if (number.empty() || number.front() < '1' || number.front() > '9') return false;
    int value = 0;
    // "12x" stops before the "x" and fails the end check, a number too large for int sets the
    // error, and "TableStyleDark12" exceeds its count of 11.
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    return error == std::errc() && end == number.data() + number.size() && value <= styles.count;
  }
  return false;
}

}  // namespace brevane::docs::ooxml
