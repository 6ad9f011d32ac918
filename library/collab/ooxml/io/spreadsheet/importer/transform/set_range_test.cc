/*
 * Checks ParseNumber against the full parser, bit for bit, first on chosen texts and then on
 * random ones. The two numbers outside a double's range are checked apart, against fixed answers.
 */
#include "collab/ooxml/io/spreadsheet/importer/transform/set_range.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <random>
#include <string>

#include "bedrock/lexconv/number.h"

namespace brevane::docs::ooxml::importer::sheet {
namespace {

// The bits, so that -0 and 0 differ.
uint64_t Bits(double value) { return std::bit_cast<uint64_t>(value); }

// What the full parse reads, with the same answer for text that is no number.
double Parsed(const std::string& text) {
  // A failed parse becomes 0.0 here, so texts such as "abc", "-" and the empty one have an
  // expected value too.
  const ErrorOr<double> number = lexconv::ParseStrIntoFp<double>(text);
  return number.ok() ? *number : 0.0;
}

TEST(SetRangeTest, NumbersReadAsTheFullParseReadsThem) {
  for (const std::string text : {"0.1",
                                 "-0.0",
                                 "0.0",
                                 "2.5",
                                 "-663611.3723",
                                 "123456789012.345",
                                 "0.00000000000001",
                                 "99999999999999.9",
                                 "1234567890.12345",
                                 "12345678901234.56",
                                 "0.30000000000000004",
                                 "1.",
                                 ".5",
                                 "-.5",
                                 "1e5",
                                 " 1.5",
                                 "+1.5",
                                 "1.5.2",
                                 "1,5",
                                 "-",
                                 "",
                                 "abc",
                                 "999999999999999",
                                 "007.50"}) {
    // Comparing bits makes "-0.0" fail if its sign is lost, which a comparison of doubles would
    // let pass.
    EXPECT_EQ(Bits(ParseNumber(text)), Bits(Parsed(text))) << text;
  }
  EXPECT_EQ(ParseNumber("1e400"), std::numeric_limits<double>::max());
  // Compared as doubles, so a zero of either sign passes.
  EXPECT_EQ(ParseNumber("-1e-400"), 0.0);

  // The fixed seed gives the same texts on every run, so a failure can be repeated.
  std::mt19937_64 random(64);
  for (int i = 0; i < 200000; ++i) {
    const int digits = 2 + static_cast<int>(random() % 15);
    // With 2 to 16 digits, the point falls between 1 and digits - 1, so a digit stands on both
    // sides of it: 5 digits with point 2 give a text like "12.345".
    const int point = 1 + static_cast<int>(random() % (digits - 1));
    std::string text = random() % 2 == 0 ? "-" : "";
    for (int at = 0; at < digits; ++at) {
      if (at == point) text += '.';
      // Zeros often, for leading and trailing ones.
      text += random() % 3 == 0 ? '0' : static_cast<char>('0' + random() % 10);
    }
    ASSERT_EQ(Bits(ParseNumber(text)), Bits(Parsed(text))) << text;
  }
}

}  // namespace
}  // namespace brevane::docs::ooxml::importer::sheet
