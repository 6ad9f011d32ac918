/*
 * Tests number conversion in both directions, with emphasis on limits and on which error a bad
 * text gives. Two tests compare against a reference instead of fixed values: short integers
 * against the full floating-point parse, and written doubles against snprintf.
 */
#include "bedrock/lexconv/number.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <random>

namespace brevane::docs::lexconv {
namespace {

TEST(Number, ReadsWholeIntegersInRange) {
  EXPECT_EQ(*FromBasicString<int>(" +12\n"), 12);
  EXPECT_EQ(*FromBasicString<int>(u"-2147483648"), INT32_MIN);
  EXPECT_EQ(*FromBasicString<int>("-0XfF", {.radix = 16}), -255);
  EXPECT_EQ(*FromBasicString<int64_t>("-9223372036854775808"), INT64_MIN);
  EXPECT_EQ(*FromBasicString<uint64_t>("18446744073709551615"), UINT64_MAX);
  // The last two lie one past each end of int32_t; "0x1" fails because the radix is 10.
  for (const std::string_view text :
       {"", " ", "-", "+-1", "--1", "- 1", "1.0", "1 2", "0x1", "2147483648", "-2147483649"}) {
    EXPECT_EQ(FromBasicString<int>(text).code(), InvalidArgumentError.code) << text;
  }
  EXPECT_FALSE(FromBasicString<uint32_t>("-1").ok());
  EXPECT_DEATH((void)FromBasicString<int>("1", {.radix = 37}), "IntRadix::kMaximum' is false");
}

TEST(Number, ReadsBooleans) {
  for (const std::string_view text : {"1", "T", "y", "True", "YES"})
    EXPECT_TRUE(*FromBasicString<bool>(text));
  for (const std::string_view text : {"0", "f", "N", "FALSE", "no"})
    EXPECT_FALSE(*FromBasicString<bool>(text));
  EXPECT_EQ(FromBasicString<bool>("on").ToString(), "[22]NOT any boolean string notation: on");
}

TEST(Number, ReadsFloatingPoint) {
  EXPECT_EQ(*ParseStrIntoFp<double>(" +1.5e2\t"), 150);
  EXPECT_EQ(*ParseStrIntoFp<double>("-Infinity"), -INFINITY);
  EXPECT_EQ(*FromBasicString<float>(u".25"), 0.25f);
  EXPECT_EQ(ParseStrIntoFp<double>("+-1").ToString(), "[22]Bad sign order like '+-1.0'");
  for (const std::string_view text : {"", "+", "1x", "1,5", "1e999x"}) {
    EXPECT_EQ(ParseStrIntoFp<double>(text).code(), InvalidArgumentError.code) << text;
  }
  EXPECT_EQ(ParseStrIntoFp<double>("1e999").code(), ERANGE);
  // A double holds 1e39, but the largest float is about 3.4e38.
  EXPECT_EQ(ParseStrIntoFp<float>("1e39").code(), ERANGE);
  // The nearest double of a number too small for one; one too large stays out of range.
  EXPECT_EQ(*ParseStrIntoNearestDouble(" 1e-400"), 0);
  // Negative zero equals zero, so only the sign bit shows that the sign survived.
  EXPECT_TRUE(std::signbit(*ParseStrIntoNearestDouble("-1e-400")));
  EXPECT_EQ(*ParseStrIntoNearestDouble("2.5"), 2.5);
  EXPECT_EQ(ParseStrIntoNearestDouble("1e999").code(), ERANGE);
  EXPECT_EQ(ParseStrIntoNearestDouble("1e-400x").code(), InvalidArgumentError.code);
}

TEST(Number, ReadsIntegersAsTheFullParseDoes) {
  // Short integers take a shorter way; its values must be those that the general form gives.
  for (const std::string_view text :
       {"0", "-0", "007", "24", "-1440", "16777217", "999999999999999", "-999999999999999",
        "9007199254740993", "1234567890123456789"}) {
    // The point is no digit, so this form cannot take the short way.
    const std::string with_point = std::string(text) + ".0";
    EXPECT_EQ(*ParseStrIntoFp<double>(text), *ParseStrIntoFp<double>(with_point)) << text;
    EXPECT_EQ(*ParseStrIntoFp<float>(text), *ParseStrIntoFp<float>(with_point)) << text;
    EXPECT_EQ(std::signbit(*ParseStrIntoFp<double>(text)), text.starts_with('-')) << text;
  }
  // Digits in another format must bypass the short way, which would read 10.
  EXPECT_EQ(*ParseStrIntoFp<double>("10", absl::chars_format::hex), 16);
  EXPECT_EQ(ParseStrIntoFp<double>("-").code(), InvalidArgumentError.code);
}

TEST(Number, WritesIntegers) {
  EXPECT_EQ(ToBasicString(INT64_MIN), "-9223372036854775808");
  EXPECT_EQ(ToBasicString(0, {.plus_sign = true}), "0");
  // The largest int64_t has 16 hexadecimal digits, so -1 pads to 16.
  EXPECT_EQ(ToBasicString(255u, {.radix = 16, .min_digits = -1}), "00000000000000ff");
  EXPECT_EQ(ToBasicString(7, {.min_digits = 3, .min_width = 6, .plus_sign = true}), "  +007");
  EXPECT_EQ(ToBasicString(-123456, {.thousand_separator = ','}), "-123,456");
}

TEST(Number, WritesDoublesAsPrintfDoes) {
  // The fixed seed repeats the same values in each run.
  std::mt19937 random(1);
  for (int round = 0; round < 5000; ++round) {
    // Gives eighths from -125 to 125, scaled by 10^-20 to 10^19. The casts to int come before the
    // subtractions, which would wrap in the generator's unsigned type.
    const double value = (static_cast<int>(random() % 2001) - 1000) / 8.0 *
                         std::pow(10, static_cast<int>(random() % 40) - 20);
    // Starts at 1 because ToBasicString raises 0 to 1 and snprintf does not.
    const int precision = static_cast<int>(random() % 17) + 1;
    const char letter = "efg"[round % 3];
    char expected[100];
    std::snprintf(expected, sizeof expected, (std::string("%.*") + letter).c_str(), precision,
                  value);
    ASSERT_EQ(ToBasicString(value, {static_cast<FpNotation>(letter), precision}), expected);
  }
  EXPECT_EQ(ToBasicString(-std::nan("")), "nan");
  // The precision 0 counts as 1, and the exact tie .25 rounds to the even digit 2.
  EXPECT_EQ(ToBasicString(-1234567.25, {FpNotation::kFixed, 0, ','}), "-1,234,567.2");
}

}  // namespace
}  // namespace brevane::docs::lexconv
