#include "collab/core/sheet/numberformat/number_text.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <limits>
#include <string>
#include <string_view>
#include <utility>

#include "bedrock/lexconv/number.h"

namespace brevane::docs::core::sheet::numberformat {
namespace {

constexpr int kMinPow10 = -323;
constexpr int kMaxPow10 = 308;
constexpr uint64_t kSignificantDigits = 15;

// The double nearest to 10^n, 0 below the subnormals and infinity above the largest double.
double Pow10(int64_t n) {
  static const auto* table = [] {
    auto* powers = new std::array<double, kMaxPow10 - kMinPow10 + 1>();
    for (int e = kMinPow10; e <= kMaxPow10; ++e) {
      const std::string text = "1e" + std::to_string(e);
      (*powers)[e - kMinPow10] = std::strtod(text.c_str(), nullptr);
    }
    return powers;
  }();
  if (n < kMinPow10) return 0;
  if (n > kMaxPow10) return std::numeric_limits<double>::infinity();
  return (*table)[n - kMinPow10];
}

// ⌊log10 |x|⌋ of a finite x other than 0.
int64_t DecimalExponent(double x) {
  return static_cast<int64_t>(std::floor(std::log10(std::abs(x))));
}

// x / 10^exponent without leaving the normal doubles where 10^exponent is subnormal.
double ScaleDown(double x, int64_t exponent) {
  constexpr int64_t kNormalLimit = -300;
  if (exponent >= kNormalLimit) return x / Pow10(exponent);
  return (x * Pow10(-kNormalLimit)) / Pow10(exponent - kNormalLimit);
}

std::string FixedText(double v, int precision, lexconv::IntThousandSeparator separator) {
  return lexconv::ToBasicString(v, {.format = lexconv::FpNotation::kFixed,
                                    .precision = precision,
                                    .thousand_separator = separator});
}

// The powers of ten that a double holds exactly.
constexpr double kExactPow10[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                  1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
// The fraction digits that the short form below tries.
constexpr int kMaxShortPlaces = 10;

// Writes `digits` (no trailing zero) times 10^`exponent` at `out` as std::to_chars writes the
// shortest form: in fixed notation, or in scientific notation where that is shorter.
char* WriteDigits(std::string_view digits, int exponent, char* out) {
  const int count = static_cast<int>(digits.size());
  const int scientific_exponent = count - 1 + exponent;
  int fixed_size = count + 1 - scientific_exponent;  // "0.00ddd"
  if (exponent >= 0) {
    fixed_size = count + exponent;  // "ddd00"
  } else if (scientific_exponent >= 0) {
    fixed_size = count + 1;  // "dd.d"
  }
  const int magnitude = std::abs(scientific_exponent);
  const int scientific_size = count + (count > 1 ? 1 : 0) + 2 + (magnitude >= 100 ? 3 : 2);
  if (fixed_size <= scientific_size) {
    if (exponent >= 0) {
      out = std::copy(digits.begin(), digits.end(), out);
      return std::fill_n(out, exponent, '0');
    }
    if (scientific_exponent >= 0) {
      const auto point = static_cast<size_t>(scientific_exponent + 1);
      out = std::copy_n(digits.begin(), point, out);
      *out++ = '.';
      return std::copy(digits.begin() + point, digits.end(), out);
    }
    *out++ = '0';
    *out++ = '.';
    out = std::fill_n(out, -scientific_exponent - 1, '0');
    return std::copy(digits.begin(), digits.end(), out);
  }
  *out++ = digits[0];
  if (count > 1) {
    *out++ = '.';
    out = std::copy(digits.begin() + 1, digits.end(), out);
  }
  *out++ = 'e';
  *out++ = scientific_exponent < 0 ? '-' : '+';
  if (magnitude < 10) *out++ = '0';
  return std::to_chars(out, out + 3, magnitude).ptr;
}

// The shortest form of `x` when |x| is m / 10^k for a whole m below 10^15 and k at most
// kMaxShortPlaces, as numbers that a user or a file typed mostly are; null otherwise. Any decimal
// of at most 15 significant digits that reads back as `x` is the only one of so few digits that
// does, since a double tells 15 digits apart; so it is also the shortest, and the division, exact
// in its operands and rounded once, tells whether it reads back.
char* WriteShortDecimal(double x, char* out) {
  const double magnitude = std::abs(x);
  if (magnitude == 0) {
    if (std::signbit(x)) *out++ = '-';
    *out++ = '0';
    return out;
  }
  if (!(magnitude < kExactPow10[15])) return nullptr;
  for (int places = 0; places <= kMaxShortPlaces; ++places) {
    const double scaled = magnitude * kExactPow10[places];
    if (!(scaled < kExactPow10[15])) return nullptr;
    // Below 2^53, so that both conversions are exact and single instructions.
    auto whole = static_cast<int64_t>(scaled + 0.5);
    if (whole == 0 || static_cast<double>(whole) / kExactPow10[places] != magnitude) continue;
    int exponent = -places;
    while (whole % 10 == 0) {
      whole /= 10;
      ++exponent;
    }
    char digits[16];
    const char* digits_end = std::to_chars(digits, std::end(digits), whole).ptr;
    if (std::signbit(x)) *out++ = '-';
    return WriteDigits(std::string_view(digits, digits_end), exponent, out);
  }
  return nullptr;
}

}  // namespace

double RoundDecimal(double x, uint64_t decimals) {
  if (!std::isfinite(x)) return x;
  double nudge = 0;
  if (x != 0) {
    nudge = std::ldexp(1.0, std::ilogb(x)) * std::numeric_limits<double>::epsilon();
    if (x < 0) nudge = -nudge;
  }
  // Beyond the subnormals nothing is left to round.
  if (decimals > static_cast<uint64_t>(-kMinPow10)) return x;
  const double factor = Pow10(static_cast<int64_t>(decimals));
  const double scaled = (x + nudge) * factor;
  if (!std::isfinite(scaled)) return x;
  return std::round(scaled) / factor;
}

uint64_t GetMaxDecimalPrecision(double x) {
  const double magnitude = std::abs(x);
  if (!(magnitude >= 1)) return kSignificantDigits;
  const double digits = std::ceil(std::log10(magnitude));
  if (digits > static_cast<double>(kSignificantDigits)) return 0;
  return kSignificantDigits - static_cast<uint64_t>(digits);
}

std::string DoubleToString(double x, uint64_t max_decimals,
                           lexconv::IntThousandSeparator separator) {
  if (!std::isfinite(x)) return lexconv::ToBasicString(x);
  uint64_t precision = 0;
  double v = x;
  if (x != std::floor(x)) {
    precision = std::min(GetMaxDecimalPrecision(x), max_decimals);
    v = RoundDecimal(x, precision);
  }
  int64_t shift = 0;
  // Only positive values are scaled: a negative one keeps all its integer digits.
  if (v > 0) {
    const int64_t exponent = DecimalExponent(v);
    if (exponent >= static_cast<int64_t>(kSignificantDigits)) {
      shift = exponent - static_cast<int64_t>(kSignificantDigits);
      v = v / Pow10(shift);
    }
  }
  std::string text = precision > 0 ? FixedText(v, static_cast<int>(precision), separator)
                                   : FixedText(std::round(v), 0, separator);
  if (shift > 0) {
    text.resize(std::min(text.find('.'), text.size()));
    text.append(static_cast<size_t>(shift), '0');
  }
  return text;
}

IntegerAndFraction DoubleToStringNumber(double x, uint64_t max_decimals) {
  const std::string text = DoubleToString(x, max_decimals);
  const size_t point = text.find('.');
  if (point == std::string::npos) return {text, ""};
  std::string fraction = text.substr(point + 1);
  fraction.erase(fraction.find_last_not_of('0') + 1);
  return {text.substr(0, point), std::move(fraction)};
}

std::string DoubleToGeneralNumber(double x, int decimals) {
  auto [integer, fraction] = DoubleToStringNumber(x, static_cast<uint64_t>(std::max(decimals, 0)));
  if (fraction.empty()) return integer;
  return integer + "." + fraction;
}

std::string DoubleToGeneralDafaultFormat(double x) {
  if (x == 0) return "0";
  const double a = std::abs(x);
  if (!std::isfinite(a)) return lexconv::ToBasicString(a);
  const int64_t exponent = DecimalExponent(a);
  constexpr int64_t kLargestDecimalExponent = 10;
  constexpr double kSmallestPlainValue = 0.0001;
  constexpr uint64_t kSmallDecimals = 9;
  const bool decimal =
      (exponent >= 0 && exponent <= kLargestDecimalExponent) ||
      (exponent < 0 && (a >= kSmallestPlainValue || RoundDecimal(a, kSmallDecimals) == a));
  if (decimal) {
    const int64_t integer_digits = exponent > 0 ? exponent + 1 : 1;
    const int64_t decimals = std::max<int64_t>(10 - integer_digits, 0);
    return DoubleToGeneralNumber(a, static_cast<int>(decimals));
  }
  const size_t exponent_digits = std::max<size_t>(std::to_string(std::abs(exponent)).size(), 2);
  const ScientificParts parts = DoubleToScientific(a, 7 - static_cast<int>(exponent_digits), "");
  std::string text = parts[0];
  if (!parts[1].empty()) text += "." + parts[1];
  text += parts[3];
  if (parts[2].size() < 2) text.append(2 - parts[2].size(), '0');
  return text + parts[2];
}

ScientificParts DoubleToScientific(double x, int decimals, std::string marker) {
  if (x == 0 || !std::isfinite(x)) {
    std::string shown = marker.empty() ? "E+" : marker == "E-" ? "E" : marker;
    return {x == 0 ? "0" : lexconv::ToBasicString(x), "0", "0", std::move(shown)};
  }
  const uint64_t places = static_cast<uint64_t>(std::max(decimals, 0));
  int64_t exponent = DecimalExponent(x);
  double mantissa = RoundDecimal(ScaleDown(x, exponent), places);
  // The rounding may reach 10, or the logarithm may have been one too large.
  const int64_t carry = DecimalExponent(mantissa);
  if (carry != 0) {
    exponent += carry;
    mantissa = ScaleDown(mantissa, carry);
  }
  auto [integer, fraction] = DoubleToStringNumber(mantissa, places);
  return {std::move(integer), std::move(fraction), std::to_string(std::abs(exponent)),
          SerializeENotation(marker, static_cast<int>(exponent))};
}

std::string SerializeENotation(const std::string& marker, int exponent) {
  if (marker.empty()) return exponent < 0 ? "E-" : "E+";
  if (exponent < 0 && marker == "E+") return "E-";
  if (exponent >= 0 && marker == "E-") return "E";
  return marker;
}

std::optional<std::string> ShortestNumberText(double x) {
  std::string text;
  if (!AssignShortestNumberText(x, text)) return std::nullopt;
  return text;
}

bool AssignShortestNumberText(double x, std::string& out) {
  if (!std::isfinite(x)) return false;
  // The longest shortest form is "-2.2250738585072014e-308".
  char buffer[32];
  char* end = WriteShortDecimal(x, buffer);
  if (end == nullptr) end = std::to_chars(buffer, buffer + sizeof buffer, x).ptr;
  out.assign(buffer, end);
  return true;
}

Fraction Dec2FractionFixedDen(double x, int denominator) {
  double a = std::abs(x);
  if (a >= 1) a -= std::floor(a);
  if (a == 0) return {0, 0, 1};
  const double n = denominator;
  const double k = std::round(a * n);
  if (k == n) return {1, 0, n};
  return {0, k, n};
}

Fraction Dec2FractionFixedDenLength(double x, int digits) {
  double a = std::abs(x);
  if (!std::isfinite(a)) return {0, 0, 1};
  if (a >= 1) a -= std::floor(a);
  if (digits <= 0 || a == 0) return {0, 0, 1};
  constexpr int kMaxDenominatorDigits = 7;
  constexpr double kCloseEnough = 1e-10;
  const double limit = Pow10(std::min(digits, kMaxDenominatorDigits));
  double remainder = a;
  double denominator = 1;
  double previous = 0;
  Fraction accepted{0, 0, 1};
  // Each step at least adds the previous denominator, so the limit ends the walk within a few
  // dozen steps.
  while (true) {
    const double t = 1 / (remainder - std::floor(remainder));
    const double k = std::floor(t);
    const double next = denominator * k + previous;
    const double numerator = std::round(a * next);
    if (!(next >= 0) || next >= limit || numerator <= 0) return accepted;
    if (t == k) return {0, numerator, next};
    previous = accepted.denominator;
    accepted = {0, numerator, next};
    denominator = next;
    remainder = t;
    if (std::abs(numerator / next - a) < kCloseEnough) return accepted;
  }
}

}  // namespace brevane::docs::core::sheet::numberformat
