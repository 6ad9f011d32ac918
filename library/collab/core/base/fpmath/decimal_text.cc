#include "collab/core/base/fpmath/decimal_text.h"

#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include "absl/strings/charconv.h"
#include "bedrock/strings/ascii.h"

namespace brevane::docs::fpmath {
namespace {

using Limits = std::numeric_limits<double>;

// Each Take function removes what it recognises from the front of `text`.
bool Take(std::string_view& text, std::string_view word) {
  if (!text.starts_with(word)) return false;
  text.remove_prefix(word.size());
  return true;
}

std::string_view TakeAnyOf(std::string_view& text, std::string_view characters) {
  const std::string_view run = text.substr(0, text.find_first_not_of(characters));
  text.remove_prefix(run.size());
  return run;
}

std::optional<double> TakeNonFinite(std::string_view& text, bool has_sign, char decimal_separator) {
  if (!has_sign && Take(text, "NaN")) return Limits::quiet_NaN();
  if (Take(text, "INF")) return Limits::infinity();

  const std::string mark{'1', decimal_separator, '#'};
  const bool infinite = Take(text, mark + "INF");
  if (!infinite && !Take(text, mark + "NAN")) return std::nullopt;
  TakeAnyOf(text, kAsciiDigits);
  return infinite ? Limits::infinity() : Limits::quiet_NaN();
}

// Returns the number with a full stop and without group separators; empty when there is none.
std::string TakePlainNumber(std::string_view& text, char decimal_separator, char group_separator) {
  std::string plain(TakeAnyOf(text, kAsciiDigits));
  while (!plain.empty() && group_separator != decimal_separator && text.size() >= 2 &&
         text[0] == group_separator && IsAsciiDigit(text[1])) {
    text.remove_prefix(1);
    plain += TakeAnyOf(text, kAsciiDigits);
  }
  if (Take(text, {&decimal_separator, 1})) plain.append(".").append(TakeAnyOf(text, kAsciiDigits));
  if (plain.empty() || plain == ".") return {};

  std::string_view rest = text;
  if (Take(rest, "e") || Take(rest, "E")) {
    const bool negative = !Take(rest, "+") && Take(rest, "-");
    if (const std::string_view digits = TakeAnyOf(rest, kAsciiDigits); !digits.empty()) {
      plain.append(negative ? "e-" : "e").append(digits);
      text = rest;
    }
  }
  return plain;
}

ParsedDouble Convert(const std::string& plain) {
  // Written with 15 digits, the largest double rounds up beyond itself.
  if (plain == "1.79769313486232e308") return {.value = Limits::max()};
  double value = 0;
  const auto result = absl::from_chars(plain.data(), plain.data() + plain.size(), value);
  if (result.ec == std::errc() && std::fpclassify(value) != FP_SUBNORMAL) return {.value = value};
  return {.value = value > 1 ? Limits::infinity() : value,
          .status = ConversionStatus::kConversionOutOfRange};
}

}  // namespace

ParsedDouble StringToDouble(std::string_view text, char decimal_separator, char group_separator) {
  std::string_view rest = text;
  TakeAnyOf(rest, " \t");
  const bool negative = Take(rest, "-");
  const bool has_sign = negative || Take(rest, "+");

  ParsedDouble parsed;
  if (const std::optional<double> value = TakeNonFinite(rest, has_sign, decimal_separator)) {
    parsed.value = *value;
    if (std::isinf(*value)) parsed.status = ConversionStatus::kConversionOutOfRange;
  } else {
    const std::string plain = TakePlainNumber(rest, decimal_separator, group_separator);
    if (plain.empty()) return {};
    parsed = Convert(plain);
  }
  if (negative) parsed.value = -parsed.value;
  parsed.length = text.size() - rest.size();
  return parsed;
}

}  // namespace brevane::docs::fpmath
