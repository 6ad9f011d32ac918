// The language and numeral system of a format section, and the writing of digit strings in a
// numeral system: digit by digit, or as a Chinese number with its units (十 百 千 within a group of
// four digits, 万 亿 兆 between groups). Nothing here fails: what no table knows falls back to
// ASCII digits or to the empty text.
#pragma once

#include <cstdint>
#include <string>

namespace brevane::docs::core::sheet::numberformat {

// A Windows locale identifier. Values of other locale codes are held as they are.
enum class Language : int32_t {
  kNone = 0,
  kEnUs = 1033,
  kZhCn = 2052,
};

// The digit N of "[DBNumN]"; 4 to 9 are held as their number.
enum class DbNumber : int32_t {
  kNone = 0,
  kDbNum1 = 1,
  kDbNum2 = 2,
  kDbNum3 = 3,
};

// The numeral-system byte of a locale code. Values without a table behave as kDefault.
enum class NumericalStyle : int32_t {
  kDefault = 0,
  kChineseLowercase = 30,  // 〇 一 二 with 十 百 千 and 万 亿 兆.
  kChineseUppercase = 31,  // 零 壹 贰 with 拾 佰 仟 and 万 亿 兆.
};

struct Culture {
  DbNumber db_number = DbNumber::kNone;
  NumericalStyle numerical_style = NumericalStyle::kDefault;
  Language language = Language::kNone;

  // "DBNum1" and the like, case-sensitive; anything else changes nothing.
  void ParseDbNumber(const std::string& text);
  // The hexadecimal digits of a locale code. The numeral style is fixed here: from the code's high
  // byte, else from the language and the DBNum digit held now. A code that is no 32-bit hexadecimal
  // number changes nothing.
  void ParseLocaleCode(const std::string& text);

  friend bool operator==(const Culture&, const Culture&) = default;
};

// kChineseLowercase and kChineseUppercase for DBNum 1 and 2 under kZhCn; kDefault otherwise.
NumericalStyle GetNumbericStyle(Language language, DbNumber db_number);

// The digit 0 to 9 in `style`; any other value in decimal.
std::string FormatDigit(int digit, NumericalStyle style);
// An ASCII digit in `style`; NUL gives nothing and any other byte itself.
std::string FormatDigit(char digit, NumericalStyle style);

// The unit after the digit at `position` (from the right) of a group of four; after the group of
// index `index` (from the right). Empty outside 0 to 3 and for styles without units.
std::string GetInnerSectionUnit(NumericalStyle style, int position);
std::string GetSectionUnit(NumericalStyle style, int index);

// One "0" or more, and nothing else.
bool IsZero(const std::string& text);

// The ASCII digits of `digits` as a Chinese number with units; `keep_leading_one` keeps the 一 of
// 一十. Empty for a style that is not Chinese.
std::string ToChineseNumber(const std::string& digits, NumericalStyle style, bool keep_leading_one);

// Every ASCII digit of `text` in `style`; NUL bytes dropped, other bytes copied.
std::string FormatNumberWithoutUnits(const std::string& text, NumericalStyle style);

// Digits with Chinese units under `with_units` and a Chinese style, else digit by digit.
std::string FormatNumber(const std::string& digits, NumericalStyle style, bool with_units,
                         bool keep_leading_one);
// The integer part of `value` (a magnitude) as above, then its fraction of up to 15 places digit
// by digit.
std::string FormatNumber(double value, NumericalStyle style, bool with_units,
                         bool keep_leading_one);

// The General form of |x| in `style`: the default General form, or, in any other style, the number
// with up to 15 decimals and Chinese units where the style has them.
std::string DoubleToGeneralFormat(double x, NumericalStyle style);

}  // namespace brevane::docs::core::sheet::numberformat
