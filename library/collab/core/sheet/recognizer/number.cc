/*
 * Recognizes typed numbers: plain ones, numbers with thousands separators, scientific notation,
 * percentages, fractions and currency amounts. Most of them first pass SplitNumberPart, which
 * takes off a sign or a pair of brackets and keeps the minus aside, so that the parsers below see
 * an unsigned text. Plain numbers go through ReadPlainNumber, and percentages and currency amounts
 * call the plain and scientific recognizers on what is left without their symbol. Each recognizer
 * stands alone and returns an unrecognized result when the text is not its own, so a caller can
 * try one after another.
 */
#include "collab/core/sheet/recognizer/number.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <utility>
#include <vector>

#include "bedrock/lexconv/number.h"
#include "bedrock/strings/split.h"
#include "collab/core/sheet/recognizer/scanner.h"

namespace brevane::docs::core::sheet {
namespace {

// Caps the decimals counted, and with them the zeros written into a format code, however long the
// typed text is.
constexpr int32_t kMaxDecimalLen = 30;
// What a number may hold with `limit_length`, without decimals and with them.
constexpr size_t kMaxIntegerLength = 15;
// One more than for integers because the point is counted too: 12345678901234.5 has 15 digits and
// 16 characters. A sign and brackets are taken off before the count.
constexpr size_t kMaxDecimalLength = 16;

struct CurrencySymbol {
  std::string_view symbol;
  std::string_view format_code;
};

constexpr std::string_view kDollarCode = "\\$#,##0.00;[Red]\\$-#,##0.00";
constexpr std::string_view kYenCode = "\\\xC2\xA5#,##0.00;[Red]\\\xC2\xA5-#,##0.00";
// Both Hong Kong symbols, "HK$" too, take this code with two decimals in either section: one with
// no decimals in its positive section and two in its negative one would show an amount typed as
// HK$10.50 as HK$11, while -HK$10.50 kept its cents.
constexpr std::string_view kHongKongCode = "[$HK$-C04]#,##0.00_);[Red]\\([$HK$-C04]#,##0.00\\)";

// In the order of the search: a symbol that begins another stands after it.
constexpr std::array<CurrencySymbol, 9> kCurrencySymbols = {{
    {"$", kDollarCode},
    {"\xC2\xA5", kYenCode},                                                   // ¥
    {"\xE2\x82\xAC", "\\\xE2\x82\xAC#,##0.00;[Red]\\\xE2\x82\xAC-#,##0.00"},  // €
    {"HK$", kHongKongCode},
    {"US$", kDollarCode},
    {"\xEF\xBC\x84", kDollarCode},      // ＄
    {"HK\xEF\xBC\x84", kHongKongCode},  // HK＄
    {"US\xEF\xBC\x84", kDollarCode},    // US＄
    {"\xEF\xBF\xA5", kYenCode},         // ￥
}};

RecognizeResult Failed() { return {}; }

// Trims the space character only, not tabs or other white space. The result points into the text
// passed, and a text of nothing but spaces gives an empty view.
std::string_view TrimSpaces(std::string_view text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

bool Contains(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

// Every byte a digit, ".", "," or one of the bytes of "，".
bool HasNumericTokensOnly(std::string_view text) {
  // The test for empty is needed, since all_of is true for an empty range.
  return !text.empty() && std::ranges::all_of(text, [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return IsAsciiDigit(c) || c == '.' || c == ',' || byte == 0xEF || byte == 0xBC || byte == 0x8C;
  });
}

// The groups between thousands separators joined, `text` itself when no separator splits it, or
// nothing when a group breaks the rule.
std::optional<std::string> JoinGroups(std::string_view text, bool& split) {
  // The first separator that splits the text decides, the full-width one before the ASCII one. The
  // other is not removed, so a text that mixes the two keeps it in the joined result.
  for (const std::string_view separator : {kSbcComa, kComa}) {
    std::vector<std::string_view> pieces;
    BasicStrSplitTo(text, separator, std::back_inserter(pieces));
    if (pieces.size() < 2) continue;
    split = true;
    // The first group may have any length but not none, and each later one needs at least three
    // bytes: 1,234 becomes 1234 and 1,23 gives nothing. Longer groups pass, so 1,2345 becomes
    // 12345. Decimals stay in the last group, as in 1,234.5.
    if (pieces.front().empty() || std::any_of(pieces.begin() + 1, pieces.end(),
                                              [](std::string_view p) { return p.size() < 3; })) {
      return std::nullopt;
    }
    std::string joined;
    joined.reserve(text.size());
    for (const std::string_view piece : pieces) joined += piece;
    return joined;
  }
  split = false;
  return std::string(text);
}

// ^[+-]?(\d+(\.\d*)?|\.\d+)([eE][+-]?\d+)$
bool IsScientific(std::string_view text) {
  Scanner scan(text);
  // The minus is tried only when there is no plus, so at most one sign is taken and +-1e5 fails.
  if (!scan.Consume("+")) scan.Consume("-");
  if (!scan.Digits().empty()) {
    if (scan.Consume(".")) scan.Digits();
  } else if (!scan.Consume(".") || scan.Digits().empty()) {
    return false;
  }
  if (!scan.Consume("e") && !scan.Consume("E")) return false;
  if (!scan.Consume("+")) scan.Consume("-");
  return !scan.Digits().empty() && scan.AtEnd();
}

// The count must not be negative, as it becomes the unsigned length of the string. Zero gives an
// empty string.
std::string DecimalZeros(int32_t decimals) { return std::string(decimals, '0'); }

// What RecognizeNumericBefore leaves of a text: the number itself, and whether a sign or brackets
// made it negative. Nothing when the text has both a sign and brackets.
struct NumberPart {
  bool negative = false;
  // Points into the text that was split, so it must not outlive that text.
  std::string_view number;
};

// A plain number as RecognizeNumericToNum takes it: its value and the decimals it was typed with.
struct PlainNumber {
  double value = 0;
  int32_t decimals = 0;
};

// Trims, takes off one sign, then one pair of brackets, which means negative as in accounting:
// both -5 and (5) give 5 with negative set. The inside of the brackets is not trimmed, so ( 5 )
// leaves spaces that HasNumericTokensOnly refuses.
std::optional<NumberPart> SplitNumberPart(std::string_view text) {
  std::string_view number = TrimSpaces(text);
  bool signed_text = false;
  bool negative = false;
  // A sign counts only as the very first byte, before any space.
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
    signed_text = true;
    negative = text.front() == '-';
    // The text begins with the sign, so trimming took nothing from its front and the sign is still
    // the first byte to drop. The second trim allows spaces after it, as in - 5.
    number = TrimSpaces(number.substr(1));
  }
  if (const std::optional<std::string_view> inner = RecognieBracket(number)) {
    if (signed_text) return std::nullopt;
    number = *inner;
    negative = true;
  }
  return NumberPart{.negative = negative, .number = number};
}

// Shared by RecognizeNumericToNum and RecognizeNumericValue, so that both take the same texts. The
// sign is put back only at the end, after parsing and the length check.
std::optional<PlainNumber> ReadPlainNumber(std::string_view text, bool limit_length) {
  const std::optional<NumberPart> part = SplitNumberPart(text);
  if (!part || !HasNumericTokensOnly(part->number)) return std::nullopt;
  const std::string_view number = part->number;
  // Numbers with separators belong to RecognizeNumericToThousandNum; without one, a second "."
  // makes no number.
  if (Contains(number, kComa) || Contains(number, kSbcComa)) return std::nullopt;
  if (std::ranges::count(number, '.') > 1) return std::nullopt;
  const ErrorOr<double> value = lexconv::ParseStrIntoFp<double>(number);
  if (!value.ok()) return std::nullopt;
  const int32_t decimals = RecognizeDecimalLen(number);
  // With no decimals the shorter limit applies, also to a number that ends in a point, since
  // RecognizeDecimalLen gives 0 for it.
  if (limit_length && number.size() > (decimals > 0 ? kMaxDecimalLength : kMaxIntegerLength)) {
    return std::nullopt;
  }
  return PlainNumber{.value = part->negative ? -*value : *value, .decimals = decimals};
}

}  // namespace

// Returns what stands between a pair of brackets, as a view into the text, or nothing when there
// is no such pair. Both brackets must be of one width. An empty pair gives an empty view, not
// nothing.
std::optional<std::string_view> RecognieBracket(std::string_view text) {
  constexpr std::string_view kOpen = "\xEF\xBC\x88";   // （
  constexpr std::string_view kClose = "\xEF\xBC\x89";  // ）
  // Keeps a single bracket from being taken for a pair, and front and back from being called on an
  // empty text.
  if (text.size() < 2) return std::nullopt;
  if (text.front() == '(' && text.back() == ')') return text.substr(1, text.size() - 2);
  // The first closing bracket must also be the end of the text, so a full-width one further inside
  // makes the pair invalid.
  if (text.size() >= kOpen.size() + kClose.size() && text.starts_with(kOpen) &&
      text.find(kClose) == text.size() - kClose.size()) {
    return text.substr(kOpen.size(), text.size() - kOpen.size() - kClose.size());
  }
  return std::nullopt;
}

// Counts every byte after the first point, so brackets and a percent sign have to be gone before
// the call. For 1.25 it is 4 - 1 - 1 = 2.
int32_t RecognizeDecimalLen(std::string_view text) {
  const size_t point = text.find('.');
  if (point == std::string_view::npos) return 0;
  return static_cast<int32_t>(std::min<size_t>(text.size() - point - 1, kMaxDecimalLen));
}

NumericBeforeResult RecognizeNumericBefore(const std::string& text) {
  const std::optional<NumberPart> part = SplitNumberPart(text);
  if (!part) return {};
  // Copies the number out of the view, so the result stays valid after the text is gone.
  return {.ok = true, .negative = part->negative, .number = std::string(part->number)};
}

std::optional<std::string> SkipComa(const std::string& text) {
  bool split = false;
  return JoinGroups(text, split);
}

std::optional<double> RecognizeNumericSkipComa(const std::string& text) {
  bool split = false;
  const std::optional<std::string> joined = JoinGroups(text, split);
  if (!joined) return std::nullopt;
  // A second point is looked for only in a text that no separator split; 1.2.3 gives nothing here.
  if (!split && std::ranges::count(text, '.') > 1) return std::nullopt;
  const ErrorOr<double> value = lexconv::ParseStrIntoFp<double>(*joined);
  if (!value.ok()) return std::nullopt;
  return *value;
}

RecognizeResult RecognizeNumericToNum(const std::string& text, bool limit_length) {
  const std::optional<PlainNumber> number = ReadPlainNumber(text, limit_length);
  if (!number) return Failed();
  // Decimals are kept as typed, 1.234 giving three zeros in both sections. A number typed without
  // any is shown with two: 5 gets 0.00_);[Red](0.00).
  const std::string zeros = DecimalZeros(number->decimals > 0 ? number->decimals : 2);
  return Recognized(number->value, "0." + zeros + "_);[Red](0." + zeros + ")",
                    RecognizeKind::kNumber);
}

// Takes the same texts as RecognizeNumericToNum but builds no format code, for callers that need
// only the value.
std::optional<double> RecognizeNumericValue(std::string_view text, bool limit_length) {
  const std::optional<PlainNumber> number = ReadPlainNumber(text, limit_length);
  if (!number) return std::nullopt;
  return number->value;
}

RecognizeResult RecognizeNumericToThousandNum(const std::string& text) {
  const NumericBeforeResult before = RecognizeNumericBefore(text);
  const std::string& number = before.number;
  if (!before.ok || !HasNumericTokensOnly(number)) return Failed();
  // ReadPlainNumber refuses what passes here and the other way round, so no text is both a plain
  // number and one with thousands separators.
  if (!Contains(number, kComa) && !Contains(number, kSbcComa)) return Failed();
  const std::optional<double> value = RecognizeNumericSkipComa(number);
  if (!value) return Failed();
  // The format depends only on whether a point was typed, not on how many decimals follow:
  // -1,234.5 gives -1234.5 with two decimals.
  return Recognized(before.negative ? -*value : *value,
                    Contains(number, ".") ? "#,##0.00" : "#,##0", RecognizeKind::kNumber);
}

RecognizeResult RecognizeScientificToNum(const std::string& text) {
  const NumericBeforeResult before = RecognizeNumericBefore(text);
  if (!before.ok) return Failed();
  const std::optional<std::string> number = SkipComa(before.number);
  // The shape is checked before parsing because a number without an exponent must not count as
  // scientific, though it would parse. Separators are gone by now, so 1,234e5 is read as 1234e5.
  if (!number || !IsScientific(*number)) return Failed();
  // A number beyond the range of a double is text, as no cell can hold it; one too small for a
  // double is its nearest double, zero.
  const ErrorOr<double> value = lexconv::ParseStrIntoNearestDouble(*number);
  if (!value.ok()) return Failed();
  return Recognized(before.negative ? -*value : *value, "0.00E+00", RecognizeKind::kScientific);
}

RecognizeResult RecognizePercentageToNum(const std::string& text, bool limit_length) {
  std::string number(TrimSpaces(text));
  const size_t percent = number.find('%');
  if (percent == std::string::npos) return Failed();
  // The sign may stand anywhere, so 5%, %5 and (5%) all leave a number to read. One is removed,
  // and a second one makes the text invalid.
  number.erase(percent, 1);
  if (Contains(number, "%")) return Failed();

  if (Contains(number, "e")) {
    RecognizeResult scientific = RecognizeScientificToNum(number);
    if (scientific.recognized) {
      *scientific.value /= 100;
      // Keeps the kind and the format code of scientific notation: 1e3% gives 10 and is not shown
      // as a percentage.
      return scientific;
    }
  }
  const RecognizeResult plain = RecognizeNumericToNum(number, limit_length);
  if (!plain.recognized) return Failed();
  std::string_view digits = number;
  // The closing bracket would otherwise count as a decimal: (1.25%) is (1.25) by now, which would
  // give three instead of two.
  if (const std::optional<std::string_view> inner = RecognieBracket(digits)) digits = *inner;
  const int32_t decimals = RecognizeDecimalLen(digits);
  // The value is a hundredth of the number typed, while the decimals stay those of the typed text:
  // 12.5% gives 0.125 with the format 0.0%.
  return Recognized(*plain.value / 100, decimals == 0 ? "0%" : "0." + DecimalZeros(decimals) + "%",
                    RecognizeKind::kPercentage);
}

RecognizeResult RecognizeFractionToNum(const std::string& text) {
  std::string_view fraction = TrimSpaces(text);
  bool negative = false;
  // The text is already trimmed here, so a sign after leading spaces counts, unlike in
  // SplitNumberPart.
  if (!fraction.empty() && (fraction.front() == '-' || fraction.front() == '+')) {
    negative = fraction.front() == '-';
    fraction = TrimSpaces(fraction.substr(1));
  }
  // Five digits stay far within the range of int32_t.
  constexpr size_t kMaxDigits = 5;
  Scanner scan(fraction);
  const std::optional<int32_t> numerator = scan.Number(1, kMaxDigits);
  if (!numerator || !scan.Spaced("/")) return Failed();
  const std::optional<int32_t> denominator = scan.Number(1, kMaxDigits);
  // A zero denominator stands for no number.
  if (!denominator || !scan.AtEnd() || *denominator == 0) return Failed();
  // The cast comes before the division, which would otherwise be one of integers: 3/4 would give 0
  // and not 0.75.
  const double value = static_cast<double>(*numerator) / *denominator;
  return Recognized(negative ? -value : value, "", RecognizeKind::kFraction);
}

// Takes off brackets or a sign, then the currency symbol, and leaves the rest to the other
// recognizers. Nothing is trimmed before the symbol, so a leading space makes the text no amount.
RecognizeResult RecognizeCurrencyToNum(const std::string& text, bool limit_length) {
  // The calls of front below need at least one character.
  if (text.empty()) return Failed();
  std::string_view amount = text;
  bool negative = false;
  if (amount.size() >= 2 && amount.front() == '(' && amount.back() == ')') {
    amount = amount.substr(1, amount.size() - 2);
    negative = true;
  } else if (amount.front() == '+') {
    amount.remove_prefix(1);
  } else if (amount.front() == '-') {
    amount.remove_prefix(1);
    negative = true;
  }
  const auto* const currency = std::ranges::find_if(
      kCurrencySymbols, [&](const CurrencySymbol& c) { return amount.starts_with(c.symbol); });
  if (currency == kCurrencySymbols.end()) return Failed();
  amount.remove_prefix(currency->symbol.size());

  const std::string number(amount);
  RecognizeResult result = RecognizeNumericToNum(number, limit_length);
  // Amounts in scientific notation count too: $1e3 is 1000. Only the value of either result is
  // used, and its format code gives way to that of the currency.
  if (!result.recognized) result = RecognizeScientificToNum(number);
  if (!result.recognized) return Failed();
  double value = *result.value;
  if (negative) {
    // The rest may bring its own sign, so $-5 and $(5) are -5. With a minus or brackets in front
    // as well, as in -$-5, the amount is refused instead of turning positive.
    if (value < 0) return Failed();  // Negative twice.
    value = -value;
  }
  return Recognized(value, std::string(currency->format_code), RecognizeKind::kCurrency);
}

}  // namespace brevane::docs::core::sheet
