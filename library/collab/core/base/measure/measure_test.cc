/*
 * Runs text through UniverseMeasureToTwips(), which also exercises the unit table and the cut
 * toward zero.
 */
#include "collab/core/base/measure/measure.h"

#include <gtest/gtest.h>

#include <utility>

namespace brevane::docs::core::measure {
namespace {

TEST(Measure, ReadsLengthsAsTwips) {
  // One centimetre is 1440 / 2.54 = 566.9 twips, cut to 566; -2cm is -1133.9, cut to -1133. The
  // number of "x1pt" is "x1", which does not parse.
  const std::pair<std::string_view, int64_t> cases[] = {
      {"1cm", 566},
      {"2.54cm", 1440},
      {"-2cm", -1133},
      {"25.4mm", 1440},
      {"1mm", 56},
      {"0.5in", 720},
      {"10.5pt", 210},
      {"1pc", 240},
      {"1em", 240},
      {"2pi", 480},
      {"0.5px", 7},
      {"12.9", 12},
      {"12 pt", 240},
      {"1e3pt", 20000},
      {"12PT", 0},
      {"10%", 0},
      {"2ex", 0},
      {"5.pt", 0},
      {"pt", 0},
      {"", 0},
      {"x1pt", 0},
      {"1e300in", INT64_MAX},
      {"-1e300in", INT64_MIN},
  };
  for (const auto& [text, twips] : cases) EXPECT_EQ(UniverseMeasureToTwips(text), twips) << text;
}

}  // namespace
}  // namespace brevane::docs::core::measure
