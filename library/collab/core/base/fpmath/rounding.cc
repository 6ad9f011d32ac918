#include "collab/core/base/fpmath/rounding.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

namespace brevane::docs::fpmath {
namespace {

constexpr int kStoredBits = 52;
constexpr double kFirstWithoutFraction = 0x1p52;

// The double nearest to 10^exponent, which pow does not promise. The exponent is not negative.
double PowerOfTen(int64_t exponent) {
  static const auto kPowers = [] {
    std::array<double, std::numeric_limits<double>::max_exponent10 + 1> powers{};
    for (size_t i = 0; i < powers.size(); ++i) {
      powers[i] = std::strtod(("1e" + std::to_string(i)).c_str(), nullptr);
    }
    return powers;
  }();
  return exponent < std::ssize(kPowers) ? kPowers[exponent]
                                        : std::numeric_limits<double>::infinity();
}

// Moves the decimal point to the right, or for a negative count to the left.
double ShiftPoint(double value, int64_t places) {
  return places < 0 ? value / PowerOfTen(-places) : value * PowerOfTen(places);
}

// How many bits of the significand lie after the binary point.
int FractionWidth(double value) {
  constexpr int kExponentOfUnitStep = 1075;
  return kExponentOfUnitStep -
         static_cast<int>(std::bit_cast<uint64_t>(value) >> kStoredBits & 0x7FF);
}

double RoundMagnitude(double magnitude, bool negative, RoundingMode mode) {
  const double whole = std::floor(magnitude);
  const double fraction = magnitude - whole;
  const auto corrected = [magnitude](bool up) {
    return up ? std::ceil(ApproxValue(magnitude)) : std::floor(ApproxValue(magnitude));
  };
  switch (mode) {
    case RoundingMode::kRoundCorrected:
      return std::floor(ApproxValue(magnitude + 0.5));
    case RoundingMode::kRoundTowardZero:
      return corrected(false);
    case RoundingMode::kRoundAwayFromZero:
      return corrected(true);
    case RoundingMode::kRoundTowardNegative:
      return corrected(negative);
    case RoundingMode::kRoundTowardPositive:
      return corrected(!negative);
    case RoundingMode::kRoundHalfTowardZero:
      return whole + (fraction > 0.5);
    case RoundingMode::kRoundHalfAwayFromZero:
      return whole + (fraction >= 0.5);
    case RoundingMode::kRoundHalfToEven:
      return whole + (fraction > 0.5 || (fraction == 0.5 && std::fmod(whole, 2) != 0));
  }
  return magnitude;
}

}  // namespace

bool isRepresentableInteger(double value) {
  return value >= -0x1p63 && value < 0x1p53 && value == std::trunc(value);
}

int findFirstSetBit(uint32_t bits) { return bits == 0 ? 0 : std::countr_zero(bits) + 1; }

int getBitsInFracPart(double value) {
  if (value == 0) return 0;
  const uint64_t significand = std::bit_cast<uint64_t>(value) | uint64_t{1} << kStoredBits;
  return std::max(FractionWidth(value) - std::countr_zero(significand), 0);
}

double ApproxValue(double value) {
  constexpr int kSignificantDigits = 15;
  constexpr int kExactFractionBits = 11;
  if (!std::isfinite(value) || value > 0x1p41 || getBitsInFracPart(value) <= kExactFractionBits) {
    return value;
  }
  const double magnitude = std::abs(value);
  const int places = kSignificantDigits - 1 - static_cast<int>(std::floor(std::log10(magnitude)));
  const double rounded = ShiftPoint(std::round(ShiftPoint(magnitude, places)), -places);
  return std::isfinite(rounded) ? std::copysign(rounded, value) : value;
}

bool ApproxEqual(double a, double b) {
  if (a == b) return true;
  const double difference = std::abs(a - b);
  a = std::abs(a);
  b = std::abs(b);
  return difference < std::min(a, b) * 0x1p-48 &&
         !(isRepresentableInteger(a) && isRepresentableInteger(b));
}

double Round(double value, int32_t places, RoundingMode mode) {
  if (value == 0 || !std::isfinite(value)) return value;
  if (places == 0 && mode == RoundingMode::kRoundCorrected) return std::round(value);
  const double magnitude = std::abs(value);
  if (places >= 0 && magnitude == std::trunc(magnitude)) return value;

  // A number has no more decimals than it has bits after the point.
  const int64_t shift = places > 0 ? std::min(places, FractionWidth(magnitude)) : places;
  if (shift < 0 && std::isinf(PowerOfTen(-shift))) return 0;
  double scaled = ShiftPoint(magnitude, shift);
  if (scaled < kFirstWithoutFraction) scaled = RoundMagnitude(scaled, value < 0, mode);
  const double rounded = ShiftPoint(scaled, -shift);
  return std::isfinite(rounded) ? std::copysign(rounded, value) : value;
}

}  // namespace brevane::docs::fpmath
