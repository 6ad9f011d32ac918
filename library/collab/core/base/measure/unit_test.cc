/*
 * Checks how text is split into number and unit, and that the conversions agree across units and
 * refuse those without a fixed length.
 */
#include "collab/core/base/measure/unit.h"

#include <gtest/gtest.h>

#include <tuple>

namespace brevane::docs::model::unit {
namespace {

TEST(Unit, SplitsNumberAndUnit) {
  // "xpt" keeps its unit though its number is bad, while "12PT" matches no unit, so the whole text
  // is parsed and fails.
  const std::pair<std::string_view, ValueUnit> cases[] = {
      {"1.5in", {1.5, "in", true}},
      {"3ex", {3, "ex", true}},
      {"12", {12, "", true}},
      {"12 pt", {12, "pt", true}},
      {"pt", {}},
      {"12PT", {}},
      {"100%", {}},
      {"xpt", {0, "pt", false}},
  };
  for (const auto& [text, expected] : cases) {
    const auto [number, unit, valid] = SplitValueUnit(text);
    EXPECT_EQ(std::tie(number, unit, valid),
              std::tie(expected.number, expected.unit, expected.valid))
        << text;
  }
}

TEST(Unit, AnInchIsTheSameInEveryUnit) {
  // Each pair is one inch, so a wrong factor in either column shows up: 2.54 cm * 360000 = 914400
  // EMU.
  const std::pair<double, std::string_view> inch[] = {
      {1, "in"}, {72, "pt"}, {6, "pc"}, {6, "pi"}, {2.54, "cm"}, {25.4, "mm"}, {96, "px"}};
  for (const auto& [value, unit] : inch) {
    // Compared with a small tolerance, since factors such as 1440 / 2.54 are not exact in a
    // double.
    EXPECT_DOUBLE_EQ(*ToEMU(value, unit), 914400) << unit;
    EXPECT_DOUBLE_EQ(*ToTwips(value, unit), 1440) << unit;
  }
  for (const std::string_view unit : {"em", "ex", "", "PT"}) {
    EXPECT_EQ(ToEMU(1, unit).code(), InvalidArgumentError.code);
    EXPECT_EQ(ToTwips(1, unit).code(), InvalidArgumentError.code);
  }
}

}  // namespace
}  // namespace brevane::docs::model::unit
