/*
 * Checks reading, rejection, the name table and writing of colours, mostly through tables of texts
 * with their expected results. Parsing goes through one helper that starts from a default RGB, so
 * no case depends on an earlier one.
 */
#include "collab/core/base/css/css_color.h"

#include <gtest/gtest.h>

#include <tuple>

namespace brevane::docs::core::css {
namespace {

using Components = std::tuple<int, int, int, int>;

// A new RGB for each text matters, because Parse sets `invalid` but does not clear it; a reused
// value would carry an earlier failure along.
RGB Read(std::string_view text) {
  RGB color;
  color.Parse(text);
  return color;
}

TEST(CssColorTest, ReadsTheFormsOfCss) {
  // Halves show the truncation: 50% and 0.5 both give 127, not 128. The alpha cases cover both
  // scales, a fraction up to 1 and a plain number above it, as well as an unreadable alpha, which
  // is opaque.
  const std::pair<std::string_view, Components> cases[] = {
      {"#fff", {255, 255, 255, 255}},       {"#ABC", {170, 187, 204, 255}},
      {"#0f08", {0, 255, 0, 136}},      // #rgba: alpha last.
      {"#ff000080", {255, 0, 0, 128}},  // #rrggbbaa: alpha last.
      {"ff0000", {255, 0, 0, 255}},         {"bad", {187, 170, 221, 255}},
      {" Blue ", {0, 0, 255, 255}},         {"RED", {255, 0, 0, 255}},
      {"windowtext", {0, 0, 0, 255}},       {"TRANSPARENT", {0, 0, 0, 0}},
      {"rgb(255, 0, 0)", {255, 0, 0, 255}}, {"RGB(100%,50%,0%)", {255, 127, 0, 255}},
      {"rgba(0,0,0,0.5)", {0, 0, 0, 127}},  {"rgb(0 0 0 / 50%)", {0, 0, 0, 127}},
      {"rgba(0,0,0,2)", {0, 0, 0, 2}},      {"rgba(0,0,0,x)", {0, 0, 0, 255}},
      {"rgb(300,-5,a)", {255, 0, 0, 255}},  // Clamped to 0 to 255.
      {"rgba(1,2,3,300)", {1, 2, 3, 255}},
  };
  for (const auto& [text, expected] : cases) {
    const RGB color = Read(text);
    EXPECT_FALSE(color.invalid) << text;
    EXPECT_EQ(Components(color.red, color.green, color.blue, color.alpha), expected) << text;
  }
}

TEST(CssColorTest, MarksTextsThatAreNoColour) {
  // The rows fail at different stages: "#12345" has only hexadecimal digits but a wrong count,
  // "grey" is not in the table and has letters that are no digits, "rgb(1,2,3" lacks its
  // parenthesis, and "rgb(100%, 0, 0)" mixes percentages with numbers.
  for (const std::string_view text :
       {"#12345", "#1234567", "#", "12345", "grey", "slategrey", "", "   ", "rgb(100%, 0, 0)",
        "rgb(1,2,3", "rgb", "rgb(1,2)", "rgb(1,2,3,4,5)"}) {
    EXPECT_TRUE(Read(text).invalid) << text;
  }
}

// The values of CSS Color level 4 for a sample of the names, the duplicates among them included.
TEST(CssColorTest, NamedColoursHaveTheirCssValues) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"aqua", "#00ffff"},
      {"cyan", "#00ffff"},
      {"fuchsia", "#ff00ff"},
      {"magenta", "#ff00ff"},
      {"lightgrey", "#d3d3d3"},
      {"lightgray", "#d3d3d3"},
      {"rebeccapurple", ""},
      {"darkslategray", "#2f4f4f"},
      {"lightgoldenrodyellow", "#fafad2"},
      {"mediumvioletred", "#c71585"},
      {"navajowhite", "#ffdead"},
      {"yellowgreen", "#9acd32"}};
  for (const auto& [name, hex] : cases) {
    // A name that is not found yields "", which is how the "rebeccapurple" row states that the
    // table lacks it.
    EXPECT_EQ(FindHtmlColor(name).value_or(""), hex) << name;
  }
}

TEST(CssColorTest, WritesHexAndRgbTexts) {
  const RGB red = Read("red");
  EXPECT_EQ(red.ToHexColor(true, ""), "#ffff0000");
  EXPECT_EQ(red.ToHexColorWithOutAlpha(true, ""), "#ff0000");
  EXPECT_EQ(red.ToHexColorWithOutAlpha(false, ""), "ff0000");
  EXPECT_EQ(red.ToRGBColor(""), "rgb(255,0,0,255)");
  EXPECT_EQ(Read("transparent").ToRGBColor(""), "rgb(0,0,0,0)");
  // The fallback is returned as given, with no "#" or other change.
  EXPECT_EQ(Read("nothing").ToHexColorWithOutAlpha(false, "auto"), "auto");
  // Reading back works for opaque red because its alpha of 255 is above 1 and so is taken on the 0
  // to 255 scale.
  const RGB back = Read(red.ToRGBColor(""));
  EXPECT_EQ(Components(back.red, back.green, back.blue, back.alpha), Components(255, 0, 0, 255));
}

}  // namespace
}  // namespace brevane::docs::core::css
