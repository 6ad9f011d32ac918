/*
 * Pins down the conversions through tables of input and expected result, each case starting from a
 * fresh message so that nothing carries over. Borders are read as pages write them, highlights are
 * checked in both directions, and the remaining tests cover the choice among several property
 * names, shading, table widths and generic values. Where a text is expected to write nothing, the
 * tests look at whether the field is present.
 */
#include "collab/ooxml/io/html/document/html_css_border.h"

#include <gtest/gtest.h>

namespace brevane::docs::ooxml::importer::doc {
namespace {

TEST(HtmlCssBorderTest, Shorthands) {
  struct Case {
    std::string_view text;
    model::STBorder type;
    int32_t size;
    std::string_view color;  // Empty: untouched.
  };
  // Sizes are eighths of a point. A bare "2" is two points and gives 16, while "1px" is 0.75
  // points and gives 6. "1e30px" is held to 96, and "-2px" and "wide" fall back to 8. An empty
  // text is still a border, unlike "0".
  const Case kCases[] = {
      {"1px solid #ccc", model::STBorder_single, 6, "cccccc"},
      {"solid windowtext .5pt", model::STBorder_single, 4, "000000"},
      {"1", model::STBorder_single, 8, ""},
      {"2", model::STBorder_single, 16, ""},
      {"dashed 3pt red", model::STBorder_dashed, 24, "ff0000"},
      {"none", model::STBorder_none, 0, ""},
      {"hidden 3px red", model::STBorder_none, 0, ""},
      {"1px  solid", model::STBorder_single, 6, ""},
      {"thin", model::STBorder_single, 6, ""},
      {"medium double", model::STBorder_double, 18, ""},
      {"thick", model::STBorder_single, 30, ""},
      {"", model::STBorder_single, 8, ""},
      {"1e30px solid", model::STBorder_single, 96, ""},
      {"-2px solid", model::STBorder_single, 8, ""},
      {"transparent 1pt", model::STBorder_single, 8, "auto"},
      // A width of zero, as the attribute border="0" gives, draws nothing.
      {"0", model::STBorder_none, 0, ""},
      {"0px solid red", model::STBorder_none, 0, ""},
      {"wide solid", model::STBorder_single, 8, ""},
  };
  for (const Case& test : kCases) {
    model::CTBorderWml border;
    EXPECT_TRUE(SetBorder(&border, test.text));
    EXPECT_EQ(border.val(), test.type) << test.text;
    EXPECT_EQ(border.sz().value(), test.size) << test.text;
    // Presence is tested first, so that an untouched colour compares as empty while a transparent
    // one must have been written as "auto".
    EXPECT_EQ(border.has_color() ? border.color().value() : "", test.color) << test.text;
  }
}

TEST(HtmlCssBorderTest, NearestHighlight) {
  // Equal differences in all three channels give about three times that difference: "#d0d0d0" is 3
  // from light gray, so about 9 away, against 117 for dark gray. "#f0f0f0" is about 45 from white
  // and 87 from light gray.
  const std::pair<std::string_view, model::STHighlightColor> kCases[] = {
      {"#ff0000", model::STHighlightColor_red},
      {"#fe0101", model::STHighlightColor_red},
      {"yellow", model::STHighlightColor_yellow},
      {"#d0d0d0", model::STHighlightColor_lightGray},
      {"transparent", model::STHighlightColor_none},
      {"nonsense", model::STHighlightColor_black},
      {"#FFFF00", model::STHighlightColor_yellow},
      {"#008000", model::STHighlightColor_green},
      {"#ffa500", model::STHighlightColor_darkYellow},
      {"#f0f0f0", model::STHighlightColor_white},
      // As far from green as from dark green: the larger value wins.
      {"#007200", model::STHighlightColor_darkGreen},
      {"", model::STHighlightColor_black},
  };
  for (const auto& [text, color] : kCases)
    EXPECT_EQ(HtmlColorToHighlightColor(text), color) << text;
}

TEST(HtmlCssBorderTest, ColoursOfHighlights) {
  EXPECT_EQ(HighlightColorToHtmlColor(model::STHighlightColor_red), "rgb(255,0,0,255)");
  EXPECT_EQ(HighlightColorToHtmlColor(model::STHighlightColor_darkYellow), "rgb(246,190,0,255)");
  EXPECT_EQ(HighlightColorToHtmlColor(model::STHighlightColor_none), "rgb(0,0,0,0)");
  // Neither none nor the unset value has a row in the highlight table, so both give transparent
  // black.
  EXPECT_EQ(HighlightColorToHtmlColor(model::STHighlightColor_PBDEFAULT), "rgb(0,0,0,0)");
  // Each highlight is its own nearest colour.
  for (int value = model::STHighlightColor_black; value <= model::STHighlightColor_lightGray;
       ++value) {
    // The cast relies on the enum's values running without gaps from black to light gray.
    const auto color = static_cast<model::STHighlightColor>(value);
    // The distance to its own row is 0, and no two rows share a colour, so ties cannot blur the
    // result.
    EXPECT_EQ(HtmlColorToHighlightColor(HighlightColorToHtmlColor(color)), color) << value;
  }
}

TEST(HtmlCssBorderTest, TheFirstNamePresentDecides) {
  CssPropertyMap properties = {MakeCssPropertyPair("y", "dotted"),
                               MakeCssPropertyPair("z", "double")};
  model::CTBorderWml border;
  // "x" is absent and passed over, "y" decides, and "z" is not reached although it is there too.
  EXPECT_TRUE(TryToSetBorder(&border, properties, {"x", "y", "z"}));
  EXPECT_EQ(border.val(), model::STBorder_dotted);
  EXPECT_FALSE(TryToSetBorder(&border, properties, {"x"}));
  // An empty list of names has nothing to find and so answers false.
  EXPECT_FALSE(TryToSetBorder(&border, properties, {}));
}

TEST(HtmlCssBorderTest, ShadingWidthsAndValues) {
  model::CTShd shading;
  EXPECT_TRUE(SetShdColor(&shading, "#FFFF00"));
  EXPECT_EQ(shading.val(), model::STShd_clear);
  EXPECT_EQ(shading.fill().value(), "ffff00");
  model::CTShd untouched;
  EXPECT_FALSE(SetShdColor(&untouched, "nocolour"));
  // A failed call must not even create the fill, which reading its value alone would not show.
  EXPECT_FALSE(untouched.has_fill());

  // Pixels count 15 twips each. 2cm is 1133.86 twips and loses its fraction, and a percentage
  // gives 0 though the type is still twips.
  const std::pair<std::string_view, double> kWidths[] = {{"100", 1500}, {"2cm", 1133}, {"50%", 0}};
  for (const auto& [text, twips] : kWidths) {
    model::CTTblWidth width;
    SetTblWidth(&width, text);
    EXPECT_EQ(width.w().value(), twips) << text;
    EXPECT_EQ(width.type(), model::STTblWidth_dxa);
  }
  const auto value = MakeCssPropertyValue("12px !important");
  // Parsing takes "!important" out of the text and keeps it as a flag.
  EXPECT_EQ(value->value, "12px");
  EXPECT_TRUE(value->important);
  EXPECT_EQ(value->property_name, "default-value");
}

}  // namespace
}  // namespace brevane::docs::ooxml::importer::doc
