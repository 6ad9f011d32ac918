// Recognition of typed numbers: plain, with thousands separators, percentages, scientific
// notation, bare fractions and currency amounts. Each takes UTF-8 text of any length, never fails
// or throws, and answers with a failed RecognizeResult for a text it does not take. Trimming
// removes leading and trailing spaces (0x20) only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "collab/core/sheet/recognizer/recognize_result.h"

namespace brevane::docs::core::sheet {

inline constexpr std::string_view kComa = ",";
inline constexpr std::string_view kSbcComa = "\xEF\xBC\x8C";  // ，

// A decimal number, negative with a leading "-" or in brackets ("(12)", "（12）"), with the code
// "0.00_);[Red](0.00)" or one with as many decimals as it was typed with. With `limit_length`, at
// most 15 bytes without decimals and 16 with.
RecognizeResult RecognizeNumericToNum(const std::string& text, bool limit_length);

// The value that RecognizeNumericToNum gives the text, or nothing when it takes none, without
// making its format code. Allocates nothing.
std::optional<double> RecognizeNumericValue(std::string_view text, bool limit_length);

// A number with thousands separators, "," or "，" (groups after the first of 3 bytes or more):
// "#,##0" or "#,##0.00".
RecognizeResult RecognizeNumericToThousandNum(const std::string& text);

// A number with one "%" anywhere in it: "0%", "0.00%" and the like. A scientific one keeps
// "0.00E+00".
RecognizeResult RecognizePercentageToNum(const std::string& text, bool limit_length);

// "1e5", "-1.5E-3", ".5e1", thousands separators allowed: "0.00E+00". A number beyond the range of
// a double is not taken.
RecognizeResult RecognizeScientificToNum(const std::string& text);

// "3/4", "-3 / 4": up to five digits on each side, no whole part; the format code is empty. A zero
// denominator is not taken.
RecognizeResult RecognizeFractionToNum(const std::string& text);

// A number after a currency symbol ($, ¥, €, HK$, US$, ＄, HK＄, US＄, ￥), negative with a "-"
// before or after the symbol or in brackets.
RecognizeResult RecognizeCurrencyToNum(const std::string& text, bool limit_length);

// The shared steps of the recognizers above.

struct NumericBeforeResult {
  bool ok = false;        // False: the text has both a sign and brackets.
  bool negative = false;  // A "-" or brackets were removed.
  std::string number;     // What remains for the number itself.
};

// Trims the text, then removes a sign that is its first byte, else brackets around it.
NumericBeforeResult RecognizeNumericBefore(const std::string& text);

// The text inside "(...)" or "（...）".
std::optional<std::string_view> RecognieBracket(std::string_view text);

// The bytes after the first ".", at most 30.
int32_t RecognizeDecimalLen(std::string_view text);

// The text without its thousands separators: "，" when it splits the text, else ",". Nothing when
// the first group is empty or a later one shorter than 3 bytes.
std::optional<std::string> SkipComa(const std::string& text);

// SkipComa's text read as a double; nothing when it is no number or out of range.
std::optional<double> RecognizeNumericSkipComa(const std::string& text);

}  // namespace brevane::docs::core::sheet
