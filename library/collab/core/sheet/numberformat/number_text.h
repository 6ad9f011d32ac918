// The decimal texts from which number formats are assembled: rounding to a count of decimals, the
// fixed form with at most 15 significant digits, the General form, scientific parts and fractions.
// Every routine is pure, and none fails or throws, for finite or non-finite input.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "bedrock/lexconv/number.h"

namespace brevane::docs::core::sheet::numberformat {

// A mixed fraction; `integer` is the carry of a fraction rounded up to one whole (0 or 1) where the
// routines below make it.
struct Fraction {
  double integer = 0;
  double numerator = 0;
  double denominator = 1;

  friend bool operator==(const Fraction&, const Fraction&) = default;
};

// The integer digits (with "-" for a negative value) and the fraction digits without trailing
// zeros.
using IntegerAndFraction = std::pair<std::string, std::string>;

// The parts of a scientific notation: the mantissa's integer digit, its fraction digits, the
// exponent's magnitude in decimal, and the exponent marker.
using ScientificParts = std::array<std::string, 4>;

// `x` rounded half away from zero to `decimals` places, after a nudge of one unit in the last place
// away from zero, so that 2.675 (stored as 2.67499...) gives 2.68. NaN and infinities come back.
double RoundDecimal(double x, uint64_t decimals);

// How many decimals keep 15 significant digits of `x`: 15 below 1, none from 10^15 on.
uint64_t GetMaxDecimalPrecision(double x);

// The fixed form of `x` with at most min(GetMaxDecimalPrecision(x), max_decimals) decimals, always
// at least one ("123.0"). Positive values keep 15 significant digits, and at most 16 before the
// point; the digits beyond are zeros ('18446744073709550000' for 2^64).
std::string DoubleToString(double x, uint64_t max_decimals,
                           lexconv::IntThousandSeparator separator = 0);

// DoubleToString without separator, cut at its point: 0.1 + 0.2 with 15 places gives ("0", "3").
IntegerAndFraction DoubleToStringNumber(double x, uint64_t max_decimals);

// The General form of |x|: at most 10 significant digits in decimal notation, scientific notation
// from 10^11 on and for small values with digits beyond the ninth decimal ('1.23457E-05').
std::string DoubleToGeneralDafaultFormat(double x);

// The integer text, then "." and the fraction text when there is one.
std::string DoubleToGeneralNumber(double x, int decimals);

// The parts of the magnitude `x` with `decimals` mantissa decimals and the format's marker text.
ScientificParts DoubleToScientific(double x, int decimals, std::string marker);

// The marker to write for `exponent`: an empty marker gives "E+" or "E-", "E+" before a negative
// exponent gives "E-", and "E-" before one of 0 or more gives "E"; any other marker stays.
std::string SerializeENotation(const std::string& marker, int exponent);

// The text that a file stores for a number: the shortest that reads back to the same double
// ("0.30000000000000004", "6.0221409e-23", "1e+20", "-0"), whatever the number format. Nothing for
// NaN and the infinities, which a file cannot hold as numbers.
std::optional<std::string> ShortestNumberText(double x);
// The same text in `out`, replacing what it held, where that keeps its room; false, leaving `out`
// as it was, for NaN and the infinities.
bool AssignShortestNumberText(double x, std::string& out);

// The fraction part of |x| over `denominator`; (1, 0, n) when it rounds up to a whole.
Fraction Dec2FractionFixedDen(double x, int denominator);

// The best fraction of the fraction part of |x| whose denominator has at most `digits` digits (and
// at most 7), by continued fractions.
Fraction Dec2FractionFixedDenLength(double x, int digits);

}  // namespace brevane::docs::core::sheet::numberformat
