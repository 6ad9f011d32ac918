/*
 * Converts numbers to text and back. Reading goes through FromBasicString, which picks the
 * boolean, floating-point or integer parser by type; UTF-16 input becomes UTF-8 first. Integers
 * are written from a sign and a 64-bit magnitude, so one routine serves each width, and the order
 * of its padding, grouping and sign steps decides the result. Doubles are formatted in the chosen
 * notation and grouped afterwards.
 */
#include "bedrock/lexconv/number.h"

#include <fmt/format.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <initializer_list>
#include <limits>
#include <string>
#include <system_error>
#include <utility>

#include "bedrock/intrinsic/check.h"
#include "bedrock/lexconv/utf.h"
#include "bedrock/strings/ascii.h"

namespace brevane::docs::lexconv {
namespace {

// std::from_chars and std::to_chars require a base from 2 to 36. A radix outside that is a
// caller's mistake and ends the process instead of returning an error.
void CheckRadix(const IntLexOptions& options) {
  CHECK_NOT_FALSE(options.radix >= IntRadix::kMinimum);
  CHECK_NOT_FALSE(options.radix <= IntRadix::kMaximum);
}

template <typename T>
ErrorOr<T> ParseInteger(std::string_view text, const IntLexOptions& options) {
  CheckRadix(options);
  text = TrimAsciiWhitespace(text);
  const bool negative = text.starts_with('-');
  // One sign at most is removed. std::from_chars takes no sign for an unsigned result, so "+-1"
  // and "--1" fail below.
  if (negative || text.starts_with('+')) text.remove_prefix(1);
  if (options.radix == 16 && StartsWithIgnoreCase(text, "0x")) text.remove_prefix(2);
  // An unsigned T refuses any minus sign, that of "-0" too.
  if (negative && std::is_unsigned_v<T>) return InvalidArgumentError();

  uint64_t magnitude = 0;
  const char* const end = text.data() + text.size();
  const auto [stop, status] = std::from_chars(text.data(), end, magnitude, options.radix);
  // A negative number may be one larger in magnitude: for int32_t, 2147483648 passes only after a
  // minus sign. No unsigned T gets here with `negative` set, so the sum cannot wrap.
  const uint64_t largest = static_cast<uint64_t>(std::numeric_limits<T>::max()) + negative;
  // `stop` short of `end` means trailing characters, as the ".0" of "1.0". Empty text already
  // fails in std::from_chars.
  if (status != std::errc() || stop != end || magnitude > largest) return InvalidArgumentError();
  // The subtraction wraps in 64 bits and the cast keeps the low bits: for int32_t, 0 - 2147483648
  // ends in 0x80000000, which is the minimum. Negating a signed value could overflow there.
  return static_cast<T>(negative ? 0 - magnitude : magnitude);
}

ErrorOr<bool> ParseBool(std::string_view text) {
  const auto is_one_of = [text](std::initializer_list<std::string_view> words) {
    return std::ranges::any_of(words, [text](auto word) { return EqualsIgnoreCase(text, word); });
  };
  if (is_one_of({"1", "true", "t", "yes", "y"})) return true;
  if (is_one_of({"0", "false", "f", "no", "n"})) return false;
  return InvalidArgumentError("NOT any boolean string notation: {}", text);
}

std::string Digits(uint64_t value, int radix) {
  // Radix 2 needs the most room, one character per bit, so 64 characters hold any value and
  // std::to_chars cannot run out.
  char digits[std::numeric_limits<uint64_t>::digits];
  return {digits, std::to_chars(digits, std::end(digits), value, radix).ptr};
}

void PadLeft(std::string& text, int length, char fill, int radix) {
  // A negative length asks for the digits of the largest int64_t in this radix: 19 in radix 10, 16
  // in radix 16. Longer text is never cut.
  const size_t wanted = length >= 0 ? static_cast<size_t>(length)
                                    : Digits(std::numeric_limits<int64_t>::max(), radix).size();
  if (text.size() < wanted) text.insert(0, wanted - text.size(), fill);
}

// Separates the first run of digits into groups of three, counted from its end.
void GroupDigits(std::string& text, char separator) {
  const size_t begin = text.find_first_of(kAsciiDigits);
  if (begin == std::string::npos) return;
  size_t end = std::min(text.find_first_not_of(kAsciiDigits, begin), text.size());
  // Going from the right keeps the positions still to be visited valid. In "-1234567.2" the digits
  // span 1 to 8, so separators go in at 5 and then 2, giving "-1,234,567.2".
  while (end > begin + 3) {
    end -= 3;
    text.insert(end, 1, separator);
  }
}

std::string FormatFinite(double value, FpNotation notation, int precision) {
  switch (notation) {
    case FpNotation::kHex:
      // Six is the precision that printf is not told, and "%a" then writes the exact value.
      return precision == 6 ? fmt::format("{:a}", value) : fmt::format("{:.{}a}", value, precision);
    case FpNotation::kScientific:
      return fmt::format("{:.{}e}", value, precision);
    case FpNotation::kFixed:
      return fmt::format("{:.{}f}", value, precision);
    case FpNotation::kGeneral:
      break;
  }
  return fmt::format("{:.{}g}", value, precision);
}

}  // namespace

template <std::floating_point T>
ErrorOr<T> ParseStrIntoFp(std::string_view text, absl::chars_format format) {
  text = TrimAsciiWhitespace(text);
  // Tested before the plus is removed, since "+-1" would otherwise be read as -1. The plus has to
  // go because absl::from_chars does not accept one.
  if (text.starts_with("+-")) return InvalidArgumentError("Bad sign order like '+-1.0'");
  if (text.starts_with('+')) text.remove_prefix(1);

  // Most numbers of a document are short integers: those are exact as a double, and rounding one
  // to a float rounds the decimal once, as the full parse does.
  if (format == absl::chars_format::general) {
    const bool negative = text.starts_with('-');
    const std::string_view digits = text.substr(negative ? 1 : 0);
    // The largest such number, 999999999999999, is below 2^53, so the conversion to double is
    // exact.
    constexpr size_t kExactDigits = 15;
    if (!digits.empty() && digits.size() <= kExactDigits &&
        std::ranges::all_of(digits, [](char c) { return c >= '0' && c <= '9'; })) {
      uint64_t magnitude = 0;
      for (const char c : digits) magnitude = magnitude * 10 + static_cast<uint64_t>(c - '0');
      const double exact = static_cast<double>(magnitude);
      // The sign is applied to the double, not the integer, so that "-0" keeps its sign.
      return static_cast<T>(negative ? -exact : exact);
    }
  }

  T value = 0;
  const char* const end = text.data() + text.size();
  const auto [stop, status] = absl::from_chars(text.data(), end, value, format);
  // Leftover text is checked before the range, so "1e999x" is malformed, not out of range.
  if (status == std::errc::invalid_argument || stop != end) return InvalidArgumentError();
  if (status != std::errc()) return MakeError(ERANGE, std::generic_category().message(ERANGE));
  return value;
}

ErrorOr<double> ParseStrIntoNearestDouble(std::string_view text) {
  ErrorOr<double> value = ParseStrIntoFp<double>(text);
  // Success and malformed text leave here, so what follows sees only well-formed numbers that are
  // out of range.
  if (value.ok() || value.code() != ERANGE) return value;
  // Only the range failed: strtod tells an overflow, an infinity, from an underflow.
  const double nearest = std::strtod(std::string(TrimAsciiWhitespace(text)).c_str(), nullptr);
  if (!std::isfinite(nearest)) return value;
  return nearest;
}

template <typename T>
ErrorOr<T> FromBasicString(std::string_view text, const IntLexOptions& options) {
  if constexpr (std::is_same_v<T, bool>) {
    return ParseBool(text);
  } else if constexpr (std::is_floating_point_v<T>) {
    return ParseStrIntoFp<T>(text);
  } else {
    return ParseInteger<T>(text, options);
  }
}

template <typename T>
ErrorOr<T> FromBasicString(std::u16string_view text, const IntLexOptions& options) {
  // ToU8String gives empty text for ill-formed UTF-16, and the parsers refuse empty text, so such
  // input fails too.
  return FromBasicString<T>(ToU8String(text), options);
}

template ErrorOr<float> ParseStrIntoFp(std::string_view, absl::chars_format);
template ErrorOr<double> ParseStrIntoFp(std::string_view, absl::chars_format);

// The templates are defined here and only declared in the header, so a type missing from this list
// compiles elsewhere but does not link.
#define INSTANTIATE_FROM_BASIC_STRING(T)                                       \
  template ErrorOr<T> FromBasicString(std::string_view, const IntLexOptions&); \
  template ErrorOr<T> FromBasicString(std::u16string_view, const IntLexOptions&)
INSTANTIATE_FROM_BASIC_STRING(bool);
INSTANTIATE_FROM_BASIC_STRING(int32_t);
INSTANTIATE_FROM_BASIC_STRING(uint32_t);
INSTANTIATE_FROM_BASIC_STRING(int64_t);
INSTANTIATE_FROM_BASIC_STRING(uint64_t);
INSTANTIATE_FROM_BASIC_STRING(float);
INSTANTIATE_FROM_BASIC_STRING(double);
#undef INSTANTIATE_FROM_BASIC_STRING

std::string detail::IntegerToString(bool negative, uint64_t magnitude,
                                    const IntLexOptions& options) {
  CheckRadix(options);
  std::string text = Digits(magnitude, options.radix);
  // Zeros come before grouping, so they are grouped as well: 7 with four digits and ',' gives
  // "0,007". The spaces come last, so the width counts separators and sign: 7 with three digits, a
  // plus and width 6 gives "  +007".
  PadLeft(text, options.min_digits, '0', options.radix);
  if (options.thousand_separator != 0 && options.radix == 10) {
    GroupDigits(text, options.thousand_separator);
  }
  if (negative || (options.plus_sign && magnitude != 0)) text.insert(0, 1, negative ? '-' : '+');
  PadLeft(text, options.min_width, ' ', options.radix);
  return text;
}

std::string ToBasicString(double value, const FloatingLexOptions& options) {
  if (std::isnan(value)) return "nan";
  if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
  // A precision of 0 or less becomes 1, also in the fixed notation, which then shows one decimal.
  return ParseFpThousandSep(FormatFinite(value, options.format, std::max(options.precision, 1)),
                            options);
}

std::string ParseFpThousandSep(std::string text, const FloatingLexOptions& options) {
  // Scientific and hexadecimal text comes back unchanged.
  if (options.thousand_separator != 0 &&
      (options.format == FpNotation::kFixed || options.format == FpNotation::kGeneral)) {
    GroupDigits(text, options.thousand_separator);
  }
  return text;
}

}  // namespace brevane::docs::lexconv
