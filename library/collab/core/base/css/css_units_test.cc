/*
 * Pins how CSS length texts turn into twips, EMU, em, points and pixels, and which texts the
 * predicates accept. The conversion tables stream the text of a failing row. Only the converter
 * test keeps an object from row to row, changing its length while viewport, resolution and font
 * size stay fixed.
 */
#include "collab/core/base/css/css_units.h"

#include <gtest/gtest.h>

namespace brevane::docs::core::css {
namespace {

TEST(CssUnitsTest, EmOrPxToTwipsTruncates) {
  // One em counts 240 twips and one px 15, and the fraction is dropped: 12.5px is 187.5 and gives
  // 187. A leading or inner blank is allowed, a trailing one gives 0.
  const std::pair<std::string_view, int64_t> cases[] = {
      {"1em", 240},   {"1.5em", 360}, {"-0.5em", -120}, {"10px", 150}, {"12.5px", 187},
      {" 12px", 180}, {"12 px", 180}, {"12px ", 0},     {"12PX", 0},   {"12pt", 0},
      {"em", 0},      {"", 0},        {"2pxem", 30}};
  for (const auto& [text, twips] : cases) EXPECT_EQ(EmOrPxToTwips(text), twips) << text;
}

TEST(CssUnitsTest, EmOrPxToEmuGoesThroughTwips) {
  EXPECT_EQ(EmOrPxToEMU("10px", 1), 95250);
  EXPECT_EQ(EmOrPxToEMU("1em", 1), 152400);
  // 0.001em is 0.24 twips, which truncates to 0 before the step of 635 EMU per twip. The second
  // argument comes back only for texts that do not convert, as below.
  EXPECT_EQ(EmOrPxToEMU("0.001em", 1), 0);
  EXPECT_EQ(EmOrPxToEMU("1pt", 5274310), 5274310);
  EXPECT_EQ(EmOrPxToEMU("abcpx", 5274310), 5274310);
}

TEST(CssUnitsTest, TwipsToEmHasSixDigits) {
  EXPECT_EQ(TwipsToEm(240), "1em");
  EXPECT_EQ(TwipsToEm(360), "1.5em");
  EXPECT_EQ(TwipsToEm(100), "0.416667em");
  EXPECT_EQ(TwipsToEm(0), "0em");
  EXPECT_EQ(TwipsToEm(-240), "-1em");
}

TEST(CssUnitsTest, Predicates) {
  for (const std::string_view length : {"12px", "1.5rem", "-.5em", "50%"}) {
    EXPECT_TRUE(IsCssLength(length)) << length;
  }
  for (const std::string_view other : {"0", "px", "12PX", "+1px", "1e3px", "12 px", ""}) {
    EXPECT_FALSE(IsCssLength(other)) << other;
  }
  EXPECT_TRUE(IsPxNumber("12px"));
  EXPECT_FALSE(IsPxNumber("12px;"));
  EXPECT_FALSE(IsPxNumber("12"));
  EXPECT_TRUE(IsNumber("--.."));
  EXPECT_FALSE(IsNumber(""));
  EXPECT_FALSE(IsNumber("1e3"));
  EXPECT_TRUE(IsPercentNumber("50%"));
  EXPECT_TRUE(IsPercentNumber("5x%"));
  EXPECT_FALSE(IsPercentNumber("%"));
  EXPECT_FALSE(IsPercentNumber("50"));
  EXPECT_TRUE(IsUrl("url(a.png)"));
  EXPECT_TRUE(IsUrl("uri(x)"));
  EXPECT_FALSE(IsUrl("URL(x)"));
  EXPECT_FALSE(IsUrl("ur"));
}

// The units of CSS Values and Units: 1in = 2.54cm = 72pt = 96px, 1pc = 12pt.
TEST(CssUnitsTest, ConverterFollowsCssUnits) {
  CssLengthConverter converter{
      .resolution = 96, .viewport_width = 800, .viewport_height = 600, .font_size = 12};
  // At 96 pixels to the inch 16px is 16 * 72 / 96 = 12pt, and 2em is twice the font size of 12.
  const std::pair<std::string_view, double> cases[] = {
      {"12pt", 12}, {"16px", 12}, {"1in", 72},   {"2.54cm", 72}, {"25.4mm", 72}, {"1pc", 12},
      {"2em", 24},  {"50%", 50},  {"10vw", 9.6}, {"12", 0},      {"abc", 0},     {"1e2px", 0}};
  for (const auto& [text, points] : cases) {
    converter.length = text;
    EXPECT_DOUBLE_EQ(converter.ToPt(), points) << text;
  }
  converter.length = "12pt";
  EXPECT_DOUBLE_EQ(converter.ToPx(), 16);
}

}  // namespace
}  // namespace brevane::docs::core::css
