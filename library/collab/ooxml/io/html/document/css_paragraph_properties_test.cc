/*
 * Runs CollectParaStyles over a table of small style sheets and compares both its result and the
 * whole message it fills, printed as one line of protobuf text. Css builds the values with the CSS
 * library's own builders, and Text does the printing. Since the whole message is compared, a
 * setter that leaves a stray field behind fails its case. A second test asks PropertyCompare
 * directly.
 */
#include "collab/ooxml/io/html/document/css_paragraph_properties.h"

#include <google/protobuf/text_format.h>
#include <gtest/gtest.h>

namespace brevane::docs::ooxml::importer::doc {
namespace {

CssPropertyMap Css(std::initializer_list<std::pair<std::string_view, std::string_view>> pairs) {
  CssPropertyMap map;
  for (const auto& [name, text] : pairs) {
    // A name given twice keeps its last value.
    map[std::string(name)] = core::css::CreateCssPropertyValueBuilder(name)(text);
  }
  return map;
}

// The message in one line; a wrapper that holds 0 prints as "{ }".
std::string Text(const model::CTPPrGeneral& ppr) {
  std::string text;
  google::protobuf::TextFormat::Printer printer;
  printer.SetSingleLineMode(true);
  printer.PrintToString(ppr, &text);
  // The single-line printer ends with a space, which the expected strings leave out.
  if (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

TEST(CssParagraphPropertiesTest, PropertiesBecomeParagraphProperties) {
  // `ppr` is the expected text and also labels a failure of the return value.
  struct Case {
    CssPropertyMap css;
    bool applied;
    std::string_view ppr;
  };
  // Fields print by their numbers in the message, not in the order the setters ran. In the first
  // case "margin" writes 150 on each side before "margin-top" makes one of them 300; in the
  // second, two grid lines of 180 replace the 1440 of "1in".
  const Case kCases[] = {
      {Css({{"margin", "10px"}, {"margin-top", "20px"}}), true,
       "spacing { before { value: 300 } after { value: 150 } } ind { left { value: 150 } right { "
       "value: 150 } }"},
      {Css({{"margin-left", "1in"}, {"mso-para-margin-left", "2gd"}}), true,
       "ind { left { value: 360 } }"},
      {Css({{"margin", "auto"}}), true, ""},
      {Css({{"margin-top", "auto"}}), true, "spacing { before { } }"},
      {Css({{"margin-top", "1e30px"}}), true, "spacing { before { value: 31680 } }"},
      {Css({{"line-height", "150%"}}), true, "spacing { line { value: 360 } }"},
      {Css({{"line-height", "1.5"}}), true, "spacing { line { value: 360 } }"},
      {Css({{"line-height", "12pt"}}), true,
       "spacing { line { value: 240 } line_rule: STLineSpacingRule_exact }"},
      {Css({{"line-height", "21px"}}), true,
       "spacing { line { value: 480 } line_rule: STLineSpacingRule_exact }"},
      {Css({{"line-height", "2em"}}), false, ""},
      {Css({{"text-indent", "2em"}}), true, "ind { first_line { value: 480 } }"},
      {Css({{"text-indent", "-24pt"}}), true, "ind { hanging { value: 480 } }"},
      {Css({{"text-indent", "10%"}}), false, ""},
      {Css({{"text-align", "justify"}}), true, "jc { val: STJcWml_both }"},
      {Css({{"text-align", "start"}}), true, "jc { val: STJcWml_left }"},
      // The text colour is the runs'; a shading would need a pattern.
      {Css({{"color", "#FF0000"}}), false, ""},
      {Css({{"background-color", "transparent"}}), true,
       "shd { val: STShd_clear fill { value: \"auto\" } }"},
      {Css({{"background", "url(a.png) no-repeat #00FF00"}}), true,
       "shd { val: STShd_clear fill { value: \"00ff00\" } }"},
      {Css({{"direction", "rtl"}}), true, "bidi { val { value: true } }"},
      {Css({{"direction", "ltr"}}), false, ""},
      {Css({{"mso-para-margin-top", "0.5gd"}}), true, "spacing { before_lines { value: 90 } }"},
      {Css({{"mso-para-margin-top", "6pt"}}), false, ""},
      {Css({{"unknown", "1"}}), false, ""},
  };
  for (const Case& test : kCases) {
    // Each case needs a new message, or fields from the one before would show in its text.
    model::CTPPrGeneral ppr;
    EXPECT_EQ(CollectParaStyles(&ppr, test.css), test.applied) << test.ppr;
    EXPECT_EQ(Text(ppr), test.ppr);
  }
  EXPECT_FALSE(CollectParaStyles(nullptr, Css({{"color", "red"}})));
}

TEST(CssParagraphPropertiesTest, VendorPropertiesComeLast) {
  const PropertyCompare less;
  EXPECT_TRUE(less("margin", "margin-left"));
  // Bytewise order alone would say the opposite, as 'm' comes before 't'.
  EXPECT_TRUE(less("text-indent", "mso-a"));
  EXPECT_FALSE(less("mso-a", "text-indent"));
  EXPECT_TRUE(less("mso-a", "mso-b"));
  // std::map requires that no key is less than itself.
  EXPECT_FALSE(less("margin", "margin"));
}

}  // namespace
}  // namespace brevane::docs::ooxml::importer::doc
