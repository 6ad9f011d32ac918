#include "collab/core/sheet/recognizer/number_spelling.h"

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

#include "bedrock/strings/ascii.h"
#include "collab/core/sheet/recognizer/number.h"

namespace brevane::docs::core::sheet {
namespace {

constexpr std::string_view kNoBreakSpace = "\xC2\xA0";
constexpr std::string_view kNarrowNoBreakSpace = "\xE2\x80\xAF";
// What may part a number from its sign, bracket, currency or percent sign.
constexpr std::string_view kSpaces[] = {" ", kNoBreakSpace, kNarrowNoBreakSpace};
// The marks between a number's digits, the two decimal marks first.
constexpr std::string_view kDigitMarks[] = {
    ".", ",", " ", kNoBreakSpace, kNarrowNoBreakSpace, "'", "\xE2\x80\x99"};  // ’
constexpr size_t kPointMark = 0;
constexpr size_t kCommaMark = 1;
constexpr size_t kDecimalMarks = 2;
constexpr std::string_view kSigns[] = {"+", "-"};
constexpr std::string_view kOpenings[] = {"(", "\xEF\xBC\x88"};  // （
constexpr std::string_view kClosings[] = {")", "\xEF\xBC\x89"};  // ）
constexpr std::string_view kPercent[] = {"%"};
constexpr std::string_view kMinus[] = {"-"};
// The currencies that offices write beside amounts, as symbols and codes; one that another begins
// with stands after it.
constexpr std::string_view kCurrencies[] = {
    "US$", "HK$", "A$",  "C$",  "R$",  "$",   "€",   "£",   "¥",   "￥",  "＄",  "₹",
    "₽",   "₩",   "₺",   "₪",   "₴",   "CHF", "EUR", "USD", "GBP", "JPY", "CNY", "SEK",
    "NOK", "DKK", "PLN", "CZK", "HUF", "Fr.", "kr.", "kr",  "zł",  "Kč",  "Ft"};
constexpr size_t kGroup = 3;  // The digits after a thousands mark.

// Removes one of `options` from the front of `text` (the back with `back`); its index, or nothing.
std::optional<size_t> Take(std::string_view& text, std::span<const std::string_view> options,
                           bool back = false) {
  for (size_t i = 0; i < options.size(); ++i) {
    if (back ? text.ends_with(options[i]) : text.starts_with(options[i])) {
      back ? text.remove_suffix(options[i].size()) : text.remove_prefix(options[i].size());
      return i;
    }
  }
  return std::nullopt;
}

void TrimSpaces(std::string_view& text) {
  while (Take(text, kSpaces)) {
  }
  while (Take(text, kSpaces, true)) {
  }
}

size_t DigitRun(std::string_view text, size_t at) {
  size_t end = at;
  while (end < text.size() && IsAsciiDigit(text[end])) ++end;
  return end - at;
}

// The marks that can have written the digits and marks of `number`, with its exponent.
unsigned MarksOfDigits(std::string_view number) {
  size_t at = DigitRun(number, 0);
  const size_t lead = at;  // The digits before the first mark.
  size_t marks = 0;
  size_t first = 0;
  size_t last = 0;
  size_t last_run = 0;
  bool same_before_last = true;  // The marks before the last are all the first one.
  bool inner_groups = true;      // The groups between two marks hold three digits each.
  while (at < number.size()) {
    std::string_view rest = number.substr(at);
    const std::optional<size_t> mark = Take(rest, kDigitMarks);
    const size_t run = mark ? DigitRun(rest, 0) : 0;
    if (run == 0) break;
    if (marks > 0) {
      same_before_last = same_before_last && last == first;
      inner_groups = inner_groups && last_run == kGroup;
    } else {
      first = *mark;
    }
    last = *mark;
    last_run = run;
    ++marks;
    at = number.size() - rest.size() + run;
  }
  unsigned found = 0;
  const auto decimal = [](size_t mark) {
    return static_cast<unsigned>(mark == kPointMark ? DecimalMarks::kPoint : DecimalMarks::kComma);
  };
  if (marks == 0) {
    if (lead == 0) return 0;
    // A decimal mark after the digits, and no digit after it ("5.").
    std::string_view rest = number.substr(at);
    const std::optional<size_t> mark = Take(rest, std::span(kDigitMarks).first(kDecimalMarks));
    found = mark ? decimal(*mark) : static_cast<unsigned>(DecimalMarks::kEither);
    at = number.size() - rest.size();
  } else {
    // Every mark parts thousands: a dot then leaves the comma for decimals, and a comma the dot.
    if (same_before_last && last == first && lead > 0 && inner_groups && last_run == kGroup) {
      found |= first == kPointMark   ? static_cast<unsigned>(DecimalMarks::kComma)
               : first == kCommaMark ? static_cast<unsigned>(DecimalMarks::kPoint)
                                     : static_cast<unsigned>(DecimalMarks::kEither);
    }
    // The last mark is the decimal one, after the groups of another.
    if (last < kDecimalMarks &&
        (marks == 1 || (same_before_last && first != last && lead > 0 && inner_groups))) {
      found |= decimal(last);
    }
  }
  if (at < number.size() && (number[at] == 'e' || number[at] == 'E')) {
    std::string_view exponent = number.substr(at + 1);
    Take(exponent, kSigns);
    const size_t run = DigitRun(exponent, 0);
    if (run > 0) at = number.size() - exponent.size() + run;
  }
  return at == number.size() ? found : 0;
}

// The bytes that may begin a number: a digit, a decimal mark, or the first byte of a sign, a
// bracket or a currency. Most texts that are no number fail on their first byte.
constexpr std::array<bool, 256> kNumberStarts = [] {
  std::array<bool, 256> starts{};
  for (char digit = '0'; digit <= '9'; ++digit) starts[static_cast<unsigned char>(digit)] = true;
  for (const auto& options :
       {std::span<const std::string_view>(kSigns), std::span<const std::string_view>(kOpenings),
        std::span<const std::string_view>(kCurrencies),
        std::span<const std::string_view>(kDigitMarks).first(kDecimalMarks)}) {
    for (const std::string_view option : options) {
      starts[static_cast<unsigned char>(option.front())] = true;
    }
  }
  return starts;
}();

DecimalMarks MarksOf(std::string_view text) {
  TrimSpaces(text);
  if (text.empty() || !kNumberStarts[static_cast<unsigned char>(text.front())]) {
    return DecimalMarks::kNone;
  }
  bool sign = false;
  bool opened = false;
  bool currency = false;
  for (bool taken = !IsAsciiDigit(text.front()); taken;) {
    taken = (!sign && (sign = Take(text, kSigns).has_value())) ||
            (!opened && (opened = Take(text, kOpenings).has_value())) ||
            (!currency && (currency = Take(text, kCurrencies).has_value()));
    TrimSpaces(text);
  }
  bool closed = false;
  bool percent = false;
  bool minus = false;
  for (bool taken = !text.empty() && !IsAsciiDigit(text.back()); taken;) {
    taken = (opened && !closed && (closed = Take(text, kClosings, true).has_value())) ||
            (!percent && (percent = Take(text, kPercent, true).has_value())) ||
            (!currency && (currency = Take(text, kCurrencies, true).has_value())) ||
            (!minus && (minus = Take(text, kMinus, true).has_value()));
    TrimSpaces(text);
  }
  if (opened != closed) return DecimalMarks::kNone;
  return static_cast<DecimalMarks>(MarksOfDigits(text));
}

}  // namespace

NumberSpelling ReadNumberSpelling(std::string_view text, bool limit_length) {
  return {.marks = MarksOf(text), .value = RecognizeNumericValue(text, limit_length)};
}

}  // namespace brevane::docs::core::sheet
