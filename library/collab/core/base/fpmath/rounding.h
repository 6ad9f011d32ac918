// Treats binary doubles as the decimals that spreadsheet users take them for.
#pragma once

#include <cstdint>

namespace brevane::docs::fpmath {

// The first five modes correct the scaled number with ApproxValue; the last three take it as it is.
enum class RoundingMode : int32_t {
  kRoundCorrected = 0,  // Halves go away from zero.
  kRoundTowardZero = 1,
  kRoundAwayFromZero = 2,
  kRoundTowardNegative = 3,
  kRoundTowardPositive = 4,
  kRoundHalfTowardZero = 5,
  kRoundHalfAwayFromZero = 6,
  kRoundHalfToEven = 7,
};

// Whether `value` is a whole number from -2^63 to 2^53 - 1.
bool isRepresentableInteger(double value);

// One plus the index of the lowest set bit; 0 for 0.
int findFirstSetBit(uint32_t bits);

// The number of significant binary digits after the point.
int getBitsInFracPart(double value);

// Rounds to 15 significant decimal digits. Values above 2^41 and short binary fractions are exact
// already and stay as they are.
double ApproxValue(double value);

// Whether the two differ by less than 2^-48 of either. Distinct whole numbers never count as
// equal, and only 0 equals 0.
bool ApproxEqual(double a, double b);

// Rounds to `places` decimals, or for a negative number to tens, hundreds and so on. The result
// keeps the sign of `value`. A value that cannot be scaled comes back unchanged.
double Round(double value, int32_t places, RoundingMode mode = RoundingMode::kRoundCorrected);

}  // namespace brevane::docs::fpmath
