/*
 * Checks how CSS declarations end up in a run's properties by comparing whole protobuf messages as
 * text. Css turns pairs of name and text into the property map that CollectRunStyles takes, and
 * Text prints the message it filled, so an unexpected field fails a case just as a missing one
 * does. SetHighlight is called directly, with values built from plain colour texts.
 */
#include "collab/ooxml/io/html/document/css_run_properties.h"

#include <google/protobuf/text_format.h>
#include <gtest/gtest.h>

#include "collab/core/base/css/css_value.h"
#include "collab/ooxml/io/html/document/html_css_border.h"

namespace brevane::docs::ooxml::importer::doc {
namespace {

CssPropertyMap Css(std::initializer_list<std::pair<std::string_view, std::string_view>> pairs) {
  CssPropertyMap map;
  for (const auto& [name, text] : pairs) {
    // A name given twice keeps its last text, since the map holds one entry for a name.
    map[std::string(name)] = core::css::CreateCssPropertyValueBuilder(name)(text);
  }
  return map;
}

// The message in one line; a wrapper that holds false or 0 prints as "{ }".
std::string Text(const model::CTRPrWml& rpr) {
  std::string text;
  google::protobuf::TextFormat::Printer printer;
  printer.SetSingleLineMode(true);
  printer.PrintToString(rpr, &text);
  // Single-line mode leaves a space after the last field; it is cut so that the expected texts
  // need not end in one. The emptiness check comes first because back() on an empty string is
  // undefined.
  if (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

TEST(CssRunPropertiesTest, PropertiesBecomeRunProperties) {
  struct Case {
    CssPropertyMap css;
    bool applied;
    std::string_view rpr;
  };
  // Sizes and spacing come out in twentieths of a point, 15 to a pixel: 16px gives 240 and a
  // spacing of 2px gives 30. An em counts as 240 here and a rem as 140, so 1.5em is 360 and 1.5rem
  // is 210. In the second case a size of 180 would mean that the shorthand's 12px had won. A
  // weight of 549 still writes b and b_cs, holding false.
  const Case kCases[] = {
      {Css({{"font", "bold 16px Arial"}}), true,
       "r_fonts { ascii { value: \"Arial\" } h_ansi { value: \"Arial\" } east_asia { value: "
       "\"Arial\" } cs { value: \"Arial\" } } b { val { value: true } } "
       "b_cs { val { value: true } } sz { val { value: 240 } } sz_cs { val { value: 240 } }"},
      {Css({{"font", "12px Arial"}, {"font-size", "16px"}}), true,
       "r_fonts { ascii { value: \"Arial\" } h_ansi { value: \"Arial\" } east_asia { value: "
       "\"Arial\" } cs { value: \"Arial\" } } sz { val { value: 240 } } "
       "sz_cs { val { value: 240 } }"},
      {Css({{"font-family", "'Times New Roman', serif"}}), true,
       "r_fonts { ascii { value: \"Times New Roman\" } h_ansi { value: \"Times New Roman\" } "
       "east_asia { value: \"Times New Roman\" } cs { value: \"Times New Roman\" } }"},
      {Css({{"font-size", "1.5rem"}}), true,
       "sz { val { value: 210 } } sz_cs { val { value: 210 } }"},
      {Css({{"font-size", "1.5em"}}), true,
       "sz { val { value: 360 } } sz_cs { val { value: 360 } }"},
      {Css({{"font-size", "120%"}}), false, ""},
      {Css({{"font-weight", "600"}}), true,
       "b { val { value: true } } b_cs { val { value: true } }"},
      {Css({{"font-weight", "549"}}), true, "b { val { } } b_cs { val { } }"},
      {Css({{"font-weight", "bolder"}}), true,
       "b { val { value: true } } b_cs { val { value: true } }"},
      {Css({{"font-weight", "lighter"}}), true, "b { val { } } b_cs { val { } }"},
      {Css({{"font-style", "oblique"}}), true,
       "i { val { value: true } } i_cs { val { value: true } }"},
      {Css({{"font-style", "italic"}}), true,
       "i { val { value: true } } i_cs { val { value: true } }"},
      {Css({{"color", "transparent"}}), true, "color { val { value: \"auto\" } }"},
      {Css({{"background-color", "#ffff00"}}), true,
       "shd { val: STShd_clear fill { value: \"ffff00\" } }"},
      {Css({{"text-decoration", "underline line-through"}}), true,
       "strike { val { value: true } } u { val: STUnderline_single }"},
      {Css({{"text-decoration", "overline"}}), true, ""},
      {Css({{"vertical-align", "super"}}), true,
       "vert_align { val: STVerticalAlignRun_superscript }"},
      {Css({{"vertical-align", "middle"}}), true,
       "vert_align { val: STVerticalAlignRun_baseline }"},
      {Css({{"letter-spacing", "normal"}}), true, "spacing { val { } }"},
      {Css({{"letter-spacing", "2px"}}), true, "spacing { val { value: 30 } }"},
      {Css({{"text-decoration-color", "red"}}), false, ""},
  };
  for (const Case& test : kCases) {
    model::CTRPrWml rpr;
    // The answer and the message are checked apart because neither follows from the other:
    // "overline" is applied, yet leaves the message empty.
    EXPECT_EQ(CollectRunStyles(&rpr, test.css), test.applied) << test.rpr;
    EXPECT_EQ(Text(rpr), test.rpr);
  }
  EXPECT_FALSE(CollectRunStyles(nullptr, Css({{"color", "red"}})));
}

TEST(CssRunPropertiesTest, HighlightTakesTheNearestColour) {
  const std::pair<std::string_view, model::STHighlightColor> kCases[] = {
      {"#ffff00", model::STHighlightColor_yellow},
      {"rgb(250, 5, 0)", model::STHighlightColor_red},
      {"transparent", model::STHighlightColor_none},
  };
  for (const auto& [text, color] : kCases) {
    model::CTRPrWml rpr;
    // Transparent counts as applied too: the setter answers true and the highlight is none.
    EXPECT_TRUE(SetHighlight(&rpr, MakeCssPropertyValue(text)));
    EXPECT_EQ(rpr.highlight().val(), color) << text;
  }
}

}  // namespace
}  // namespace brevane::docs::ooxml::importer::doc
