// Display texts of values under a number-format code, parsed once and used for any number of
// values. Always the 1900 date system and the Chinese (PRC) system patterns. Failures are reported
// in FormatResult::error, with every text empty: kNoMatchingSectionError when no section takes
// a number, kNonUtf8Error when the display text is not UTF-8, or the calendar's error for a date
// out of its range.
#pragma once

#include <string>

#include "collab/core/sheet/numberformat/section.h"

namespace brevane::docs::core::sheet::numberformat {

class NumberFormatter {
 public:
  explicit NumberFormatter(const std::string& code)
      : manager_(code, calendar::ExcelDateSystem::k1900, Language::kZhCn) {}

  FormatResult Format(double value) const;
  // Through the code's text section, or one that shows the text itself.
  FormatResult Format(const std::string& text) const;

 private:
  SectionManager manager_;
};

}  // namespace brevane::docs::core::sheet::numberformat
