// Names that the spreadsheet converters judge the same way on import and export.
#pragma once

#include <string_view>

namespace brevane::docs::ooxml {

// Whether `name` is one of the table styles that SpreadsheetML predefines ("TableStyleLight1" to
// "TableStyleLight21", "TableStyleMedium1" to "TableStyleMedium28", "TableStyleDark1" to
// "TableStyleDark11"), which need no definition in the styles part. Exact: case and blanks count.
bool IsBuildInName(std::string_view name);

// Whether a sheet's code name may begin with the UTF-16 code unit `c`: an ASCII letter, or anything
// outside ASCII, a lone surrogate included.
constexpr bool IsValidUnicodeChar(char16_t c) {
  return c >= 0x80 || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

}  // namespace brevane::docs::ooxml
