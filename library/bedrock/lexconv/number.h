// Conversions between numbers and text. They do not depend on the locale.
#pragma once

#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

#include "absl/strings/charconv.h"
#include "bedrock/error/error_or.h"

namespace brevane::docs::lexconv {

struct IntRadix {
  static constexpr int kMinimum = 2;
  static constexpr int kMaximum = 36;
};

// The character between groups of three digits, or 0 for none.
using IntThousandSeparator = char;

// The defaults give the plain decimal form. Reading looks at `radix` alone. A negative digit count
// or width stands for the number of digits of the largest signed 64-bit value.
struct IntLexOptions {
  int radix = 10;
  int min_digits = 1;                           // Filled with zeros on the left.
  int min_width = 1;                            // Filled with spaces on the left.
  bool plus_sign = false;                       // "+" before positive values.
  IntThousandSeparator thousand_separator = 0;  // In radix 10 only.
};

// The conversion letters of printf.
enum class FpNotation : char { kHex = 'a', kScientific = 'e', kFixed = 'f', kGeneral = 'g' };

// The defaults give "%g": six significant digits.
struct FloatingLexOptions {
  FpNotation format = FpNotation::kGeneral;
  int precision = 6;                            // Values below 1 count as 1.
  IntThousandSeparator thousand_separator = 0;  // In the fixed and general notations only.
};

// Reads all of `text` as a float or double. White space around it and a leading "+" are allowed.
// Fails with InvalidArgumentError, or with code ERANGE when T cannot hold the number.
template <std::floating_point T>
ErrorOr<T> ParseStrIntoFp(std::string_view text,
                          absl::chars_format format = absl::chars_format::general);
// Reads all of `text` as ParseStrIntoFp<double> does, but a number too small for a double as the
// nearest double, zero or a subnormal; one too large still fails with code ERANGE.
ErrorOr<double> ParseStrIntoNearestDouble(std::string_view text);

// Reads all of `text` as a T, which is one of:
// - a 32-bit or 64-bit integer: white space around it, a sign and, in radix 16, "0x" are allowed;
// - float or double, as ParseStrIntoFp reads them;
// - bool: true, yes, t, y, 1 or false, no, f, n, 0 in any letter case.
// Anything else, and an integer that T cannot hold, fails with InvalidArgumentError.
template <typename T>
ErrorOr<T> FromBasicString(std::string_view text, const IntLexOptions& options = {});
template <typename T>
ErrorOr<T> FromBasicString(std::u16string_view text, const IntLexOptions& options = {});

namespace detail {
std::string IntegerToString(bool negative, uint64_t magnitude, const IntLexOptions& options);
}  // namespace detail

// Digits above 9 are lower-case letters.
template <std::integral T>
std::string ToBasicString(T value, const IntLexOptions& options = {}) {
  const auto bits = static_cast<uint64_t>(value);
  if constexpr (std::is_signed_v<T>) {
    if (value < 0) return detail::IntegerToString(true, 0 - bits, options);
  }
  return detail::IntegerToString(false, bits, options);
}

// What printf gives for the notation and precision; "nan", "inf" or "-inf" for those values.
std::string ToBasicString(double value, const FloatingLexOptions& options = {});

// Groups the integer digits of a formatted number as `options` ask.
std::string ParseFpThousandSep(std::string text, const FloatingLexOptions& options);

}  // namespace brevane::docs::lexconv
