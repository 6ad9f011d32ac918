/*
 * Converts lengths to whole twips, from a number with a known unit or from text.
 * UniverseMeasureToTwips() splits the text and hands both parts to TwipsFromUnitValue(), which
 * looks the unit up in one table through MeasuredTwips(). The converters the table points to all
 * end in Truncate(), so rounding and overflow are settled in one place.
 */
#include "collab/core/base/measure/measure.h"

#include <cmath>
#include <limits>

#include "bedrock/lexconv/number.h"
#include "bedrock/strings/ascii.h"

namespace brevane::docs::core::measure {
namespace {

constexpr double kTwipsPerInch = 1440;
constexpr double kCmPerInch = 2.54;

// Casting NaN or an out-of-range double to int64_t is undefined, so those cases return first. The
// upper bound is 2^63 because a double cannot hold 2^63 - 1 exactly.
int64_t Truncate(double twips) {
  if (std::isnan(twips)) return 0;
  if (twips >= 0x1p63) return std::numeric_limits<int64_t>::max();
  if (twips <= -0x1p63) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(twips);
}

struct Conversion {
  std::string_view unit;
  int64_t (*to_twips)(double);
};

constexpr Conversion kConversions[] = {
    {"", Truncate},      {"pt", PtToTwips}, {"px", PxToTwips}, {"cm", CmToTwips}, {"mm", MmToTwips},
    {"in", InchToTwips}, {"pc", PcToTwips}, {"pi", PcToTwips}, {"em", EmToTwips},
};

}  // namespace

int64_t CmToTwips(double value) { return Truncate(value * kTwipsPerInch / kCmPerInch); }
int64_t MmToTwips(double value) { return Truncate(value * kTwipsPerInch / kCmPerInch / 10); }
int64_t InchToTwips(double value) { return Truncate(value * kTwipsPerInch); }
int64_t PtToTwips(double value) { return Truncate(value * 20); }
int64_t PcToTwips(double value) { return Truncate(value * 240); }
int64_t PxToTwips(double value) { return Truncate(value * 15); }
int64_t EmToTwips(double value) { return Truncate(value * 240); }

int64_t TwipsFromUnitValue(double value, std::string_view unit) {
  return MeasuredTwips(value, unit).value_or(0);
}

std::optional<int64_t> MeasuredTwips(double value, std::string_view unit) {
  for (const Conversion& conversion : kConversions) {
    if (conversion.unit == unit) return conversion.to_twips(value);
  }
  return std::nullopt;
}

int64_t UniverseMeasureToTwips(std::string_view text) {
  // The last digit ends the number, so the exponent in "1e3pt" stays with it and the unit is "pt".
  // "5.pt" leaves the unit ".pt", which no row matches, and gives 0.
  const size_t last_digit = text.find_last_of(kAsciiDigits);
  if (last_digit == std::string_view::npos) return 0;
  std::string_view unit = text.substr(last_digit + 1);
  while (!unit.empty() && IsAsciiWhitespace(unit.front())) unit.remove_prefix(1);
  return TwipsFromUnitValue(
      lexconv::ParseStrIntoFp<double>(text.substr(0, last_digit + 1)).GetOr(0), unit);
}

}  // namespace brevane::docs::core::measure
