#include "collab/core/sheet/recognizer/number_spelling.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <array>
#include <cstddef>
#include <cstdint>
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

// What stands beside a number as its unit.
enum class Unit : uint8_t {
  kNone,
  kSign,     // Currency or degree signs alone: €, ₫, $.
  kLetters,  // With a letter: RON, kn, руб., SFr., R$, kg, m².
};

// The characters of ASCII answer without a look-up of their category: the letters, and "$" of the
// currency signs.
bool IsLetter(UChar32 c) {
  return c < 0x80 ? IsAsciiAlpha(static_cast<char>(c)) : (U_GET_GC_MASK(c) & U_GC_L_MASK) != 0;
}

// Whether a unit may start with `c`: a letter, a currency sign or a degree sign.
bool StartsUnit(UChar32 c) {
  if (c < 0x80) return IsAsciiAlpha(static_cast<char>(c)) || c == '$';
  return (U_GET_GC_MASK(c) & (U_GC_L_MASK | U_GC_SC_MASK)) != 0 || c == 0xB0;  // °
}

// What a unit holds after its start: letters, their marks, currency signs, and the dots, slashes,
// degree signs and superscripts of abbreviations and units of measure (SFr., S/., °C, m², cm³).
bool InUnit(UChar32 c) {
  if (c < 0x80) return StartsUnit(c) || c == '.' || c == '/';
  return StartsUnit(c) || (U_GET_GC_MASK(c) & U_GC_M_MASK) != 0 || c == 0xB2 || c == 0xB3;
}

// Removes the unit that `text` starts with: the longest run of unit characters from one that
// starts a unit. Answers what it held.
Unit TakeUnit(std::string_view& text) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
  const auto length = static_cast<int32_t>(text.size());
  int32_t end = 0;
  bool letters = false;
  while (end < length) {
    int32_t next = end;
    UChar32 c = 0;
    U8_NEXT(bytes, next, length, c);
    if (c < 0 || !(end == 0 ? StartsUnit(c) : InUnit(c))) break;
    letters = letters || IsLetter(c);
    end = next;
  }
  if (end == 0) return Unit::kNone;
  text.remove_prefix(static_cast<size_t>(end));
  return letters ? Unit::kLetters : Unit::kSign;
}

// Removes the unit that `text` ends with: the longest run of unit characters that starts with one
// that starts a unit ("руб." of "1,50 руб.", and not the dot of "5."). Answers what it held.
Unit TakeUnitBack(std::string_view& text) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
  const auto length = static_cast<int32_t>(text.size());
  int32_t start = length;
  int32_t taken = length;  // Where the longest unit found starts.
  bool letters = false;
  bool taken_letters = false;
  while (start > 0) {
    int32_t previous = start;
    UChar32 c = 0;
    U8_PREV(bytes, 0, previous, c);
    if (c < 0 || !InUnit(c)) break;
    letters = letters || IsLetter(c);
    start = previous;
    if (StartsUnit(c)) {
      taken = start;
      taken_letters = letters;
    }
  }
  if (taken == length) return Unit::kNone;
  text.remove_suffix(static_cast<size_t>(length - taken));
  return taken_letters ? Unit::kLetters : Unit::kSign;
}

size_t DigitRun(std::string_view text, size_t at) {
  size_t end = at;
  while (end < text.size() && IsAsciiDigit(text[end])) ++end;
  return end - at;
}

// The marks that can have written a number's digits, and the count of marks between them.
struct DigitMarks {
  unsigned found = 0;
  size_t marks = 0;
};

// The marks that can have written the digits and marks of `number`, with its exponent, which a
// space may part from the digits ("1,5 E3"); nothing where `number` is no such number.
std::optional<DigitMarks> MarksOfDigits(std::string_view number) {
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
    if (lead == 0) return std::nullopt;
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
  std::string_view exponent = number.substr(at);
  while (Take(exponent, kSpaces)) {
  }
  if (!exponent.empty() && (exponent.front() == 'e' || exponent.front() == 'E')) {
    exponent.remove_prefix(1);
    Take(exponent, kSigns);
    const size_t run = DigitRun(exponent, 0);
    if (run > 0) at = number.size() - exponent.size() + run;
  }
  if (at != number.size()) return std::nullopt;
  return DigitMarks{.found = found, .marks = marks};
}

// The bytes that may begin a number: a digit, a decimal mark, the first byte of a sign or a
// bracket, or a byte that may begin a unit (an ASCII letter, "$", or any beyond ASCII). Texts of
// signs that are no number fail on their first byte.
constexpr std::array<bool, 256> kNumberStarts = [] {
  std::array<bool, 256> starts{};
  for (char digit = '0'; digit <= '9'; ++digit) starts[static_cast<unsigned char>(digit)] = true;
  for (size_t byte = 0; byte < starts.size(); ++byte) {
    starts[byte] =
        starts[byte] || byte >= 0x80 || byte == '$' || IsAsciiAlpha(static_cast<char>(byte));
  }
  for (const auto& options :
       {std::span<const std::string_view>(kSigns), std::span<const std::string_view>(kOpenings),
        std::span<const std::string_view>(kDigitMarks).first(kDecimalMarks)}) {
    for (const std::string_view option : options) {
      starts[static_cast<unsigned char>(option.front())] = true;
    }
  }
  return starts;
}();

// What a text tells of the decimal mark that wrote it: alone, and beside words.
struct Told {
  DecimalMarks alone = DecimalMarks::kNone;
  DecimalMarks beside_words = DecimalMarks::kNone;
};

// Whether `text` holds a letter of any script.
bool HoldsLetter(std::string_view text) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
  const auto length = static_cast<int32_t>(text.size());
  for (int32_t at = 0; at < length;) {
    UChar32 c = 0;
    U8_NEXT(bytes, at, length, c);
    if (c >= 0 && IsLetter(c)) return true;
  }
  return false;
}

// Whether the character that ends at `end` of `text` is a letter: "m" of "m2".
bool LetterBefore(std::string_view text, size_t end) {
  if (end == 0) return false;
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
  auto at = static_cast<int32_t>(end);
  UChar32 c = 0;
  U8_PREV(bytes, 0, at, c);
  return c >= 0 && IsLetter(c);
}

// The length of the number that starts at the digit at `at`: digits, parted by a decimal mark
// before a digit, or by another thousands mark before a group of three digits that ends there.
size_t NumberRun(std::string_view text, size_t at) {
  size_t end = at + DigitRun(text, at);
  while (end < text.size()) {
    std::string_view rest = text.substr(end);
    const std::optional<size_t> mark = Take(rest, kDigitMarks);
    if (!mark) break;
    const size_t run = DigitRun(rest, 0);
    const bool joins = *mark < kDecimalMarks ? run > 0 : run == kGroup;
    if (!joins) break;
    end = text.size() - rest.size() + run;
  }
  return end - at;
}

// What a text that reads as no one number tells by the numbers in it: "1,5 Mio. €", "ca. 1,5 kg",
// "1,5 ± 0,1", "12,50 €/m2". A run of digits glued to the letter before it belongs to a word or
// a unit ("m2", "CO2", "Q1") and tells nothing; numbers that tell both marks tell nothing.
Told MarksOfNumbersIn(std::string_view text) {
  const bool words = HoldsLetter(text);
  unsigned alone = 0;
  unsigned beside_words = 0;
  for (size_t at = 0; at < text.size();) {
    if (!IsAsciiDigit(text[at])) {
      ++at;
      continue;
    }
    const size_t length = NumberRun(text, at);
    if (!LetterBefore(text, at)) {
      const std::optional<DigitMarks> digits = MarksOfDigits(text.substr(at, length));
      const auto found = static_cast<DecimalMarks>(digits ? digits->found : 0);
      if (found == DecimalMarks::kPoint || found == DecimalMarks::kComma) {
        (words && digits->marks <= 1 ? beside_words : alone) |= digits->found;
      }
    }
    at += length;
  }
  const auto one = [](unsigned marks) {
    return marks == static_cast<unsigned>(DecimalMarks::kEither) ? DecimalMarks::kNone
                                                                 : static_cast<DecimalMarks>(marks);
  };
  return {.alone = one(alone), .beside_words = one(beside_words)};
}

Told MarksOf(std::string_view text) {
  TrimSpaces(text);
  // Words, which may start as a unit does, hold no digit.
  if (text.empty() || text.find_first_of(kAsciiDigits) == std::string_view::npos) return {};
  const std::string_view whole = text;
  if (!kNumberStarts[static_cast<unsigned char>(text.front())]) return MarksOfNumbersIn(whole);
  bool sign = false;
  bool opened = false;
  Unit unit = Unit::kNone;
  for (bool taken = !IsAsciiDigit(text.front()); taken;) {
    taken = (!sign && (sign = Take(text, kSigns).has_value())) ||
            (!opened && (opened = Take(text, kOpenings).has_value())) ||
            (unit == Unit::kNone && (unit = TakeUnit(text)) != Unit::kNone);
    TrimSpaces(text);
  }
  bool closed = false;
  bool percent = false;
  bool minus = false;
  for (bool taken = !text.empty() && !IsAsciiDigit(text.back()); taken;) {
    taken = (opened && !closed && (closed = Take(text, kClosings, true).has_value())) ||
            (!percent && (percent = Take(text, kPercent, true).has_value())) ||
            (unit == Unit::kNone && (unit = TakeUnitBack(text)) != Unit::kNone) ||
            (!minus && (minus = Take(text, kMinus, true).has_value()));
    TrimSpaces(text);
  }
  if (opened != closed) return MarksOfNumbersIn(whole);
  const std::optional<DigitMarks> digits = MarksOfDigits(text);
  if (!digits) return MarksOfNumbersIn(whole);
  const auto found = static_cast<DecimalMarks>(digits->found);
  // Beside letters a number's only mark may part the numbers of a version, a chapter or a list as
  // well as decimals ("Version 2.5", "Kap. 3.2", "items 3,4"), in every country.
  if (unit == Unit::kLetters && digits->marks <= 1 &&
      (found == DecimalMarks::kPoint || found == DecimalMarks::kComma)) {
    return {.beside_words = found};
  }
  return {.alone = found};
}

}  // namespace

NumberSpelling ReadNumberSpelling(std::string_view text, bool limit_length) {
  const Told told = MarksOf(text);
  return {.marks = told.alone,
          .marks_beside_words = told.beside_words,
          .value = RecognizeNumericValue(text, limit_length)};
}

}  // namespace brevane::docs::core::sheet
