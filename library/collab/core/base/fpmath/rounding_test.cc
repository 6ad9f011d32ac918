#include "collab/core/base/fpmath/rounding.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

namespace brevane::docs::fpmath {
namespace {

using enum RoundingMode;

TEST(Rounding, ApproxEqual) {
  EXPECT_TRUE(ApproxEqual(0.1 + 0.2, 0.3));
  EXPECT_TRUE(ApproxEqual(1, 1 + 0x1p-52));
  EXPECT_TRUE(ApproxEqual(INFINITY, INFINITY));
  EXPECT_FALSE(ApproxEqual(1, 1 + 0x1p-47));
  EXPECT_FALSE(ApproxEqual(0x1p52, 0x1p52 + 1));
  EXPECT_FALSE(ApproxEqual(0, 1e-300));
  EXPECT_FALSE(ApproxEqual(NAN, NAN));
  EXPECT_FALSE(ApproxEqual(INFINITY, -INFINITY));
}

TEST(Rounding, ApproxValue) {
  EXPECT_EQ(ApproxValue(0.1 + 0.2), 0.3);
  EXPECT_EQ(ApproxValue(-0.1 - 0.2), -0.3);
  for (const double exact : {0x1p41 + 0.1, 0x1p40 + 0x1p-11, 1e-310})
    EXPECT_EQ(ApproxValue(exact), exact);
  EXPECT_EQ(getBitsInFracPart(5.375), 3);
  EXPECT_EQ(getBitsInFracPart(1024), 0);
  EXPECT_EQ(findFirstSetBit(12), 3);
}

TEST(Rounding, EveryMode) {
  constexpr double kValues[] = {2.5, -2.5, 3.5, 2.4, -2.6};
  const struct {
    RoundingMode mode;
    double results[5];
  } cases[] = {
      {kRoundCorrected, {3, -3, 4, 2, -3}},        {kRoundTowardZero, {2, -2, 3, 2, -2}},
      {kRoundAwayFromZero, {3, -3, 4, 3, -3}},     {kRoundTowardNegative, {2, -3, 3, 2, -3}},
      {kRoundTowardPositive, {3, -2, 4, 3, -2}},   {kRoundHalfTowardZero, {2, -2, 3, 2, -3}},
      {kRoundHalfAwayFromZero, {3, -3, 4, 2, -3}}, {kRoundHalfToEven, {2, -2, 4, 2, -3}},
  };
  for (const auto& [mode, results] : cases) {
    for (int i = 0; i < 5; ++i) {
      SCOPED_TRACE(testing::Message() << kValues[i] << " in mode " << static_cast<int>(mode));
      EXPECT_EQ(Round(kValues[i], 0, mode), results[i]);
      EXPECT_EQ(Round(kValues[i] * 100, -2, mode), results[i] * 100);
    }
  }
}

TEST(Rounding, CorrectionSignAndExtremes) {
  EXPECT_EQ(Round(1.005, 2), 1.01);
  EXPECT_EQ(Round(1.005, 2, kRoundHalfAwayFromZero), 1);
  EXPECT_TRUE(std::signbit(Round(-0.4, 0, kRoundTowardZero)));
  EXPECT_EQ(Round(1.5, INT32_MAX), 1.5);
  EXPECT_EQ(Round(1e-300, 400), 1e-300);
  EXPECT_EQ(Round(1.5, INT32_MIN), 0);
  EXPECT_EQ(Round(1.7e308, -308), 1.7e308);
}

}  // namespace
}  // namespace brevane::docs::fpmath
