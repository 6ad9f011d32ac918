#include "collab/core/base/fpmath/decimal_text.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

namespace brevane::docs::fpmath {
namespace {

TEST(StringToDouble, ReadsTheLeadingNumber) {
  const struct {
    std::string_view text;
    double value;
    size_t length;
    bool out_of_range = false;
  } cases[] = {
      {"1.234,5", 1234.5, 7},
      {" \t-,5x", -0.5, 5},
      {"1.x", 1, 1},
      {"+2E+2", 200, 5},
      {"2e-1", 0.2, 4},
      {"2e+", 2, 1},
      {"", 0, 0},
      {" -,", 0, 0},
      {"-NaN", 0, 0},
      {"1e999", INFINITY, 5, true},
      {"1e-999", 0, 6, true},
      {"-INF", -INFINITY, 4, true},
      {"1,#INF00", INFINITY, 8, true},
      {"-1,79769313486232E+308", -DBL_MAX, 22},
  };
  for (const auto& [text, value, length, out_of_range] : cases) {
    const ParsedDouble parsed = StringToDouble(text, ',', '.');
    EXPECT_EQ(parsed.value, value) << text;
    EXPECT_EQ(parsed.length, length) << text;
    EXPECT_EQ(parsed.status == ConversionStatus::kConversionOutOfRange, out_of_range) << text;
  }
  EXPECT_TRUE(std::isnan(StringToDouble("NaN", '.', ',').value));
  EXPECT_TRUE(std::isnan(StringToDouble("-1.#NAN", '.', ',').value));
}

}  // namespace
}  // namespace brevane::docs::fpmath
