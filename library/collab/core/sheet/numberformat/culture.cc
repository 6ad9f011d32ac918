/*
 * Reads the DBNum and locale codes of a format section into a Culture, and writes digit strings
 * and doubles in the numeral system it names. ParseLocaleCode settles the numeral style from the
 * DBNum digit held at that moment, so ParseDbNumber has to run before it for the digit to count. A
 * number with units goes through ToChineseNumber, which cuts it into groups of four, lets
 * GroupToChinese write each and adds the group's unit. Every other number is written digit by
 * digit by FormatNumberWithoutUnits. Apart from Culture's fields there is no state.
 */
#include "collab/core/sheet/numberformat/culture.h"

#include <array>
#include <cmath>
#include <string_view>

#include "bedrock/lexconv/number.h"
#include "bedrock/strings/ascii.h"
#include "collab/core/sheet/numberformat/number_text.h"

namespace brevane::docs::core::sheet::numberformat {
namespace {

// Indexed by the digit's value. An entry is three UTF-8 bytes, so the last digit of a text cannot
// be removed with a single pop_back.
constexpr std::array<std::string_view, 10> kLowercaseDigits = {
    "\xE3\x80\x87", "\xE4\xB8\x80", "\xE4\xBA\x8C", "\xE4\xB8\x89", "\xE5\x9B\x9B",
    "\xE4\xBA\x94", "\xE5\x85\xAD", "\xE4\xB8\x83", "\xE5\x85\xAB", "\xE4\xB9\x9D"};  // 〇一二…九
constexpr std::array<std::string_view, 10> kUppercaseDigits = {
    "\xE9\x9B\xB6", "\xE5\xA3\xB9", "\xE8\xB4\xB0", "\xE5\x8F\x81", "\xE8\x82\x86",
    "\xE4\xBC\x8D", "\xE9\x99\x86", "\xE6\x9F\x92", "\xE6\x8D\x8C", "\xE7\x8E\x96"};  // 零壹贰…玖
// Indexed by position from the right. Entry 0 is empty because the ones digit carries no unit.
constexpr std::array<std::string_view, 4> kLowercaseInnerUnits = {
    "", "\xE5\x8D\x81", "\xE7\x99\xBE", "\xE5\x8D\x83"};  // 十 百 千
constexpr std::array<std::string_view, 4> kUppercaseInnerUnits = {
    "", "\xE6\x8B\xBE", "\xE4\xBD\xB0", "\xE4\xBB\x9F"};  // 拾 佰 仟
constexpr std::array<std::string_view, 4> kGroupUnits = {"", "\xE4\xB8\x87", "\xE4\xBA\xBF",
                                                         "\xE5\x85\x86"};  // 万 亿 兆

// These two must match the lengths of the unit tables, since the range checks before indexing rely
// on them.
constexpr size_t kGroupDigits = 4;
constexpr size_t kGroupCount = 4;

bool IsChinese(NumericalStyle style) {
  return style == NumericalStyle::kChineseLowercase || style == NumericalStyle::kChineseUppercase;
}

// Drops the last UTF-8 character of `text`.
void PopCharacter(std::string& text) {
  // Continuation bytes have the form 10xxxxxx. For 〇 (E3 80 87) the loop removes 87 and 80, and
  // the lead byte E3 goes after it.
  while (!text.empty() && (static_cast<unsigned char>(text.back()) & 0xC0) == 0x80) {
    text.pop_back();
  }
  if (!text.empty()) text.pop_back();
}

// One group of at most four digits, most significant first.
std::string GroupToChinese(std::string_view group, NumericalStyle style, bool keep_leading_one) {
  std::string text;
  bool after_zero = false;
  for (size_t i = 0; i < group.size(); ++i) {
    const char digit = group[i];
    const int position = static_cast<int>(group.size() - 1 - i);
    // A run of zeros is written once: "1001" becomes 一千〇一.
    if (digit == '0' && after_zero) continue;
    // Only a 1 in the tens place loses its digit, whatever stands before it: "110" gives 一百十
    // without the leading one and 一百一十 with it.
    if (!(digit == '1' && position == 1 && !keep_leading_one)) text += FormatDigit(digit, style);
    // A zero takes no unit; otherwise "101" would read 一百〇十一.
    if (digit != '0') text += GetInnerSectionUnit(style, position);
    after_zero = digit == '0';
  }
  // The zero that stood for the group's trailing zeros.
  if (after_zero) PopCharacter(text);
  return text;
}

}  // namespace

void Culture::ParseDbNumber(const std::string& text) {
  // ^DBNum\s*(\d)
  constexpr std::string_view kWord = "DBNum";
  if (!std::string_view(text).starts_with(kWord)) return;
  size_t at = kWord.size();
  while (at < text.size() && IsAsciiWhitespace(text[at])) ++at;
  // One digit is read and the rest ignored, so "DBNum12" counts as 1.
  if (at < text.size() && IsAsciiDigit(text[at])) {
    db_number = static_cast<DbNumber>(text[at] - '0');
  }
}

void Culture::ParseLocaleCode(const std::string& text) {
  if (text.empty()) return;
  const ErrorOr<int> code = lexconv::FromBasicString<int>(text, {.radix = 16});
  if (!code.ok()) return;
  const int value = *code;
  // For "1E000804" the high byte 0x1E is 30, kChineseLowercase, and the low 16 bits 0x0804 are
  // 2052, kZhCn.
  numerical_style = static_cast<NumericalStyle>(value >> 24);
  language = static_cast<Language>(value & 0xFFFF);
  if (value >> 24 == 0) numerical_style = GetNumbericStyle(language, db_number);
}

NumericalStyle GetNumbericStyle(Language language, DbNumber db_number) {
  if (language != Language::kZhCn) return NumericalStyle::kDefault;
  if (db_number == DbNumber::kDbNum1) return NumericalStyle::kChineseLowercase;
  if (db_number == DbNumber::kDbNum2) return NumericalStyle::kChineseUppercase;
  return NumericalStyle::kDefault;
}

std::string FormatDigit(int digit, NumericalStyle style) {
  if (digit >= 0 && digit <= 9) {
    if (style == NumericalStyle::kChineseLowercase) return std::string(kLowercaseDigits[digit]);
    if (style == NumericalStyle::kChineseUppercase) return std::string(kUppercaseDigits[digit]);
  }
  return std::to_string(digit);
}

std::string FormatDigit(char digit, NumericalStyle style) {
  if (digit == '\0') return {};
  // The difference is an int, so this calls the int overload and does not recurse.
  if (IsAsciiDigit(digit)) return FormatDigit(digit - '0', style);
  return std::string(1, digit);
}

std::string GetInnerSectionUnit(NumericalStyle style, int position) {
  // As unsigned, a negative position becomes a huge value, so one comparison guards both ends of
  // the table.
  if (static_cast<unsigned>(position) >= kGroupDigits) return {};
  if (style == NumericalStyle::kChineseLowercase) {
    return std::string(kLowercaseInnerUnits[position]);
  }
  if (style == NumericalStyle::kChineseUppercase) {
    return std::string(kUppercaseInnerUnits[position]);
  }
  return {};
}

std::string GetSectionUnit(NumericalStyle style, int index) {
  if (static_cast<unsigned>(index) >= kGroupCount || !IsChinese(style)) return {};
  return std::string(kGroupUnits[index]);
}

bool IsZero(const std::string& text) {
  return !text.empty() && text.find_first_not_of('0') == std::string::npos;
}

std::string ToChineseNumber(const std::string& digits, NumericalStyle style,
                            bool keep_leading_one) {
  if (!IsChinese(style)) return {};
  // Without this a number of zeros would come out empty, because the loop below skips zero groups.
  if (digits.empty() || IsZero(digits)) return FormatDigit(0, style);
  const size_t n = digits.size();
  size_t groups = (n + kGroupDigits - 1) / kGroupDigits;
  // The head is the leftmost group and may be short: "10010" splits into "1" and "0010", giving 一万
  // and then 〇十.
  size_t head = n % kGroupDigits == 0 ? kGroupDigits : n % kGroupDigits;
  // Beyond 兆 the head holds every digit above the last three groups.
  if (groups > kGroupCount) {
    // With 17 digits the head is 17 - 12 = 5 digits long.
    head = n - (kGroupCount - 1) * kGroupDigits;
    groups = kGroupCount;
  }
  std::string result;
  size_t at = 0;
  for (size_t index = groups; index-- > 0;) {
    const size_t length = at == 0 ? head : kGroupDigits;
    const std::string group = digits.substr(at, length);
    at += length;
    // A zero group loses its unit too: "300000001" is 三亿〇一, with no 万. The 〇 comes from the
    // leading zeros of the last group.
    if (IsZero(group)) continue;
    // Only a head beyond 兆 is this long. Inner units end at 千, so it is written digit by digit.
    if (group.size() > kGroupDigits) {
      result += FormatNumber(group, style, /*with_units=*/false, /*keep_leading_one=*/false);
    } else {
      result += GroupToChinese(group, style, keep_leading_one);
    }
    result += GetSectionUnit(style, static_cast<int>(index));
  }
  return result;
}

std::string FormatNumberWithoutUnits(const std::string& text, NumericalStyle style) {
  if (!IsChinese(style)) {
    std::string copy;
    copy.reserve(text.size());
    for (const char c : text) {
      if (c != '\0') copy += c;
    }
    return copy;
  }
  std::string result;
  for (const char c : text) result += FormatDigit(c, style);
  return result;
}

std::string FormatNumber(const std::string& digits, NumericalStyle style, bool with_units,
                         bool keep_leading_one) {
  // The style is tested here because ToChineseNumber returns nothing for a style that is not
  // Chinese.
  if (with_units && IsChinese(style)) return ToChineseNumber(digits, style, keep_leading_one);
  return FormatNumberWithoutUnits(digits, style);
}

std::string FormatNumber(double value, NumericalStyle style, bool with_units,
                         bool keep_leading_one) {
  constexpr uint64_t kPlaces = 15;
  const auto [integer, fraction] = DoubleToStringNumber(value, kPlaces);
  std::string result = FormatNumber(integer, style, with_units, keep_leading_one);
  // The fraction never takes units: 10.25 is 一十.二五. An empty fraction leaves out the point as
  // well.
  if (!fraction.empty()) result += "." + FormatNumberWithoutUnits(fraction, style);
  return result;
}

std::string DoubleToGeneralFormat(double x, NumericalStyle style) {
  // Both branches drop the sign, so a caller that needs a minus has to write it.
  if (style == NumericalStyle::kDefault) return DoubleToGeneralDafaultFormat(std::fabs(x));
  return FormatNumber(std::fabs(x), style, /*with_units=*/true, /*keep_leading_one=*/true);
}

}  // namespace brevane::docs::core::sheet::numberformat
