/*
 * Checks number texts against tables of exact results: rounding and precision, the fixed, General
 * and scientific forms, the shortest text, and fractions. The shortest text also meets two outside
 * references: std::strtod must read it back to the same bits, and std::to_chars must write the
 * same bytes. Those loops draw their doubles from generators with constant seeds, so each run sees
 * the same values and a failure can be repeated.
 */
#include "collab/core/sheet/numberformat/number_text.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <utility>

namespace brevane::docs::core::sheet::numberformat {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(NumberText, RoundsHalfAwayFromZeroAsWritten) {
  EXPECT_EQ(RoundDecimal(2.675, 2), 2.68);
  EXPECT_EQ(RoundDecimal(-2.675, 2), -2.68);
  // 0.125 is exact in binary, so this is a true tie: half to even would give 0.12.
  EXPECT_EQ(RoundDecimal(0.125, 2), 0.13);
  EXPECT_TRUE(std::isnan(RoundDecimal(kNaN, 2)));
  EXPECT_EQ(RoundDecimal(kInf, 2), kInf);
  // Scaling by 10^15 would overflow to infinity here; a value this large has no decimals to round
  // and must come back unchanged.
  EXPECT_EQ(RoundDecimal(1e300, 15), 1e300);
}

TEST(NumberText, KeepsFifteenSignificantDigits) {
  // The counts match 15 minus the ceiling of log10(x): 5 gives 15 - 1 = 14, 10.5 gives 15 - 2 =
  // 13, and an exact power such as 10 gives 14, not 13.
  const std::pair<double, uint64_t> cases[] = {{0.5, 15},  {1, 15},       {5, 14},   {10, 14},
                                               {10.5, 13}, {123.456, 12}, {1e15, 0}, {kNaN, 15}};
  for (const auto& [x, decimals] : cases) EXPECT_EQ(GetMaxDecimalPrecision(x), decimals) << x;
}

TEST(NumberText, WritesTheFixedForm) {
  // Padding zeros stay: 123.456 may have 12 decimals and shows them all. From 17 integer digits
  // on, a positive value loses its ".0", while -1e20 keeps it. 2^64 keeps 1844674407370955 and
  // ends in four zeros.
  const std::pair<double, std::string> cases[] = {
      {0, "0.0"},
      {-0.0, "-0.0"},
      {-0.5, "-0.500000000000000"},
      {123, "123.0"},
      {123.456, "123.456000000000"},
      {0.1 + 0.2, "0.300000000000000"},
      {1.0 / 3, "0.333333333333333"},
      {1e15, "1000000000000000.0"},
      {1e16, "10000000000000000"},
      {1e20, "100000000000000000000"},
      {18446744073709551616.0, "18446744073709550000"},
      {-1e20, "-100000000000000000000.0"},
      {kNaN, "nan"},
      {kInf, "inf"},
  };
  for (const auto& [x, text] : cases) EXPECT_EQ(DoubleToString(x, 15), text) << x;
  // Even with no decimals allowed, one is written: 2.5 rounds to 3 first, then gets ".0".
  EXPECT_EQ(DoubleToString(2.5, 0), "3.0");
  EXPECT_EQ(DoubleToString(1234567.891, 2, ','), "1,234,567.89");
}

TEST(NumberText, CutsTheFixedFormAtItsPoint) {
  using Parts = IntegerAndFraction;
  EXPECT_EQ(DoubleToStringNumber(123, 15), (Parts{"123", ""}));
  EXPECT_EQ(DoubleToStringNumber(0.1 + 0.2, 15), (Parts{"0", "3"}));
  EXPECT_EQ(DoubleToStringNumber(-2.5, 15), (Parts{"-2", "5"}));
  EXPECT_EQ(DoubleToStringNumber(1234.5, 2), (Parts{"1234", "5"}));
  // Zeros at the front of the fraction hold its place value and must stay, unlike those at its
  // end.
  EXPECT_EQ(DoubleToStringNumber(0.0001234, 15), (Parts{"0", "0001234"}));
  EXPECT_EQ(DoubleToStringNumber(-1e20, 15), (Parts{"-100000000000000000000", ""}));
  EXPECT_EQ(DoubleToStringNumber(-0.0, 15), (Parts{"-0", ""}));
}

TEST(NumberText, WritesTheGeneralForm) {
  // Mantissas get five decimals with a two-digit exponent and four with a three-digit one, before
  // trailing zeros go. 0.00001234 ends at the eighth decimal and stays decimal; 0.00001 + 1e-15
  // has digits further out, so it turns scientific although its mantissa rounds to 1.
  const std::pair<double, std::string> cases[] = {
      {0, "0"},
      {-0.0, "0"},
      {-2.5, "2.5"},
      {1234567.891, "1234567.891"},
      {123.456789012, "123.456789"},
      {99999999999, "99999999999"},
      {1e11, "1E+11"},
      {1.23456789012e11, "1.23457E+11"},
      {0.1 + 0.2, "0.3"},
      {0.0001, "0.0001"},
      {0.00001, "0.00001"},
      {0.00001234, "0.00001234"},
      {0.00001 + 1e-15, "1E-05"},
      {0.000012345678, "1.23457E-05"},
      {1.5e-10, "1.5E-10"},
      {1e100, "1E+100"},
      {1e-300, "1E-300"},
      {std::numeric_limits<double>::max(), "1.7977E+308"},
      {std::numeric_limits<double>::denorm_min(), "4.9407E-324"},
  };
  for (const auto& [x, text] : cases) EXPECT_EQ(DoubleToGeneralDafaultFormat(x), text) << x;
}

TEST(NumberText, SplitsScientificNotation) {
  EXPECT_EQ(DoubleToScientific(1.5e-10, 5, ""), (ScientificParts{"1", "5", "10", "E-"}));
  // 9.999999 rounds to 10.00000 at five decimals, so the mantissa becomes 1 and the exponent goes
  // from -5 to -4.
  EXPECT_EQ(DoubleToScientific(9.999999e-5, 5, ""), (ScientificParts{"1", "", "4", "E-"}));
  EXPECT_EQ(DoubleToScientific(0, 2, "E-"), (ScientificParts{"0", "0", "0", "E"}));
  EXPECT_EQ(DoubleToScientific(0, 2, ""), (ScientificParts{"0", "0", "0", "E+"}));
  EXPECT_EQ(SerializeENotation("E-", 0), "E");
  EXPECT_EQ(SerializeENotation("E+", -3), "E-");
  EXPECT_EQ(SerializeENotation("e+", -3), "e+");
  EXPECT_EQ(SerializeENotation("E-", -3), "E-");
}

TEST(NumberText, WritesNumbersThatReadBackExactly) {
  EXPECT_EQ(ShortestNumberText(0.1 + 0.2), "0.30000000000000004");
  EXPECT_EQ(ShortestNumberText(6.0221409e-23), "6.0221409e-23");
  EXPECT_EQ(ShortestNumberText(42), "42");
  EXPECT_EQ(ShortestNumberText(-0.0), "-0");
  EXPECT_EQ(ShortestNumberText(kNaN), std::nullopt);
  EXPECT_EQ(ShortestNumberText(-kInf), std::nullopt);
  std::mt19937_64 random(7);
  for (int i = 0; i < 10000; ++i) {
    const double x = std::bit_cast<double>(random());
    const std::optional<std::string> text = ShortestNumberText(x);
    if (!std::isfinite(x)) continue;
    ASSERT_TRUE(text.has_value());
    // Comparing bits tells -0 from 0, which == on doubles would not.
    EXPECT_EQ(std::bit_cast<uint64_t>(std::strtod(text->c_str(), nullptr)),
              std::bit_cast<uint64_t>(x))
        << *text;
  }
}

// Numbers typed as short decimals take a path of their own: its text must be std::to_chars's to
// the byte, in fixed and scientific notation alike.
TEST(NumberText, WritesShortDecimalsAsToChars) {
  const auto expect_to_chars = [](double x) {
    char buffer[32];
    const std::string expected(buffer, std::to_chars(buffer, buffer + sizeof buffer, x).ptr);
    std::string text = "room";
    ASSERT_TRUE(AssignShortestNumberText(x, text));
    EXPECT_EQ(text, expected) << expected;
  };
  // std::to_chars takes the shorter notation, and the fixed one on a tie: 1e5 becomes "1e+05", a
  // character less than "100000", while 0.001 stays, as "1e-03" is no shorter.
  for (const double x : {0.0,       -0.0,          1.0,     1e5,     1e15,
                         9e14,      123e10,        0.5,     1e-4,    1e-5,
                         0.001,     0.0012,        1.5e-10, 2.5e-11, 999999999999999.0,
                         0.1 + 0.2, 1e100,         1e-100,  5e-324,  1.7976931348623157e308,
                         40001.0,   -1287220.7446, 0.07}) {
    expect_to_chars(x);
    expect_to_chars(-x);
  }
  // The edges of the digits path: 15 digits and 10^15, ten places and past them, the step of a
  // double at 2^53, the least normal and subnormal numbers, and whole numbers of every size.
  for (const double x : {std::nextafter(1e15, 0.0),
                         999999999999999.9,
                         99999999999999.99,
                         123456789012345.0,
                         12345678901234.5,
                         0.123456789012345,
                         1.00000000000001,
                         0.0000000001,
                         std::nextafter(1e-10, 0.0),
                         0.00000000012,
                         1.5e-11,
                         9007199254740992.0,
                         9007199254740993.0,
                         4294967295.0,
                         2147483648.0,
                         std::numeric_limits<double>::min(),
                         std::numeric_limits<double>::denorm_min(),
                         0.30000000000000004,
                         1e16,
                         1e17,
                         123e20,
                         5e-5,
                         1e-7}) {
    expect_to_chars(x);
    expect_to_chars(-x);
  }
  std::mt19937_64 values(64);
  for (int i = 0; i < 100000; ++i) {
    // Any bits (the few infinities and NaNs are left to the other tests), and whole numbers.
    const double bits = std::bit_cast<double>(values());
    if (std::isfinite(bits)) expect_to_chars(bits);
    const auto whole = static_cast<int64_t>(values());
    expect_to_chars(static_cast<double>(whole >> (values() % 64)));
  }
  // Powers of ten up to 10^22 are exact doubles, so the product does not drift and 1 / power is
  // the double nearest to the negative power.
  for (double power = 1; power < 1e22; power *= 10) {
    expect_to_chars(power);
    expect_to_chars(1 / power);
  }
  std::mt19937_64 random(11);
  for (int i = 0; i < 200000; ++i) {
    const int digits = 1 + static_cast<int>(random() % 17);
    const int places = static_cast<int>(random() % 14);
    uint64_t whole = random() % 100000000000000000ull;
    // Each division drops a digit: with digits = 3, fourteen of them cut a number below 10^17 to
    // one below 1000.
    for (int d = digits; d < 17; ++d) whole /= 10;
    const double x = static_cast<double>(whole) / std::pow(10.0, places);
    expect_to_chars((random() & 1) != 0 ? x : -x);
    // Its neighbours need more digits than a short decimal has.
    expect_to_chars(std::nextafter(x, kInf));
    expect_to_chars(std::nextafter(x, -kInf));
  }
}

TEST(NumberText, FindsFractions) {
  // 0.3 * 8 = 2.4 rounds to 2, and 2/8 is not reduced. 2.99 leaves 0.99 * 4 = 3.96, which rounds
  // to 4/4 and is carried as one whole; the 2 is not returned.
  EXPECT_EQ(Dec2FractionFixedDen(0.3, 8), (Fraction{0, 2, 8}));
  EXPECT_EQ(Dec2FractionFixedDen(2.99, 4), (Fraction{1, 0, 4}));
  EXPECT_EQ(Dec2FractionFixedDen(0.1, 4), (Fraction{0, 0, 4}));
  EXPECT_EQ(Dec2FractionFixedDen(0, 8), (Fraction{0, 0, 1}));
  // 0.333 has the convergents 1/3 and 333/1000, and the second needs four digits. For 0.14159265
  // the one after 1/7 is 15/106, too long for two digits. 0.96 becomes 1/1 without a carry into
  // `integer`.
  const std::pair<std::pair<double, int>, Fraction> cases[] = {
      {{0.5, 1}, {0, 1, 2}},        {{0.333, 1}, {0, 1, 3}}, {{0.333, 3}, {0, 1, 3}},
      {{0.333, 4}, {0, 333, 1000}}, {{0.125, 3}, {0, 1, 8}}, {{3.14159265, 2}, {0, 1, 7}},
      {{0.0001, 1}, {0, 0, 1}},     {{0.96, 1}, {0, 1, 1}},  {{0.75, 0}, {0, 0, 1}},
      {{0.75, 9}, {0, 3, 4}},       {{kNaN, 3}, {0, 0, 1}},
  };
  for (const auto& [input, fraction] : cases) {
    EXPECT_EQ(Dec2FractionFixedDenLength(input.first, input.second), fraction)
        << input.first << " " << input.second;
  }
}

}  // namespace
}  // namespace brevane::docs::core::sheet::numberformat
