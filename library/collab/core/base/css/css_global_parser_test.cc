/*
 * Feeds style sheet text to the parser and compares what it stored with the expected rules. Parse
 * runs a new parser on each text and flattens its rules into ordered maps, so the order of the
 * parser's unordered map has no effect on a comparison. The list test keeps the parser itself,
 * since it needs the list map and the merge as well.
 */
#include "collab/core/base/css/css_global_parser.h"

#include <gtest/gtest.h>

#include <map>

namespace brevane::docs::core::css {
namespace {

// Selector to "name=value;" in name order, for comparing.
std::map<std::string, std::string> Rules(const CssGlobalParser::Rules& rules) {
  std::map<std::string, std::string> flat;
  for (const auto& [selector, attr] : rules) {
    const std::map<std::string, std::string> sorted(attr->attrs.begin(), attr->attrs.end());
    // The entry for a selector is made only when a declaration is appended, so a rule with an
    // empty attribute set leaves no trace in the result.
    for (const auto& [name, value] : sorted) flat[selector] += name + "=" + value + ";";
  }
  return flat;
}

std::map<std::string, std::string> Parse(std::string_view text) {
  CssGlobalParser parser;
  parser.ParseGlobalStyle(text);
  // List definitions are not part of this result; a test of them has to read lists().
  return Rules(parser.rules());
}

using Flat = std::map<std::string, std::string>;

TEST(CssGlobalParserTest, CutsRules) {
  EXPECT_EQ(Parse("p { color: red } h1 { font-size: 12px }"),
            (Flat{{"p", "color=red;"}, {"h1", "font-size=12px;"}}));
  EXPECT_EQ(Parse("h1, h2 { color: red }"), (Flat{{"h1", "color=red;"}, {"h2", "color=red;"}}));
  // The second "p" block replaces the first whole, so "a" is gone, while "P" stays a separate
  // selector.
  EXPECT_EQ(Parse("p {a:b} p {c:d} P {e:f}"), (Flat{{"p", "c=d;"}, {"P", "e=f;"}}));
  EXPECT_EQ(Parse("<!-- p { color: red } -->"), (Flat{{"p", "color=red;"}}));
  EXPECT_EQ(Parse("@font-face { font-family: x }"), Flat{});
  EXPECT_EQ(Parse("p {}"), Flat{});
}

// Comments are removed exactly, nested blocks whole, and an at-rule ends at its ";".
TEST(CssGlobalParserTest, MendedCuts) {
  EXPECT_EQ(Parse("/* x */ p {color:red}"), (Flat{{"p", "color=red;"}}));
  EXPECT_EQ(Parse("/* one\ntwo */\np {color:red}"), (Flat{{"p", "color=red;"}}));
  EXPECT_EQ(Parse("@media print { p { color: red } } q {x:y}"), (Flat{{"q", "x=y;"}}));
  EXPECT_EQ(Parse("@import url(x); a {y:z}"), (Flat{{"a", "y=z;"}}));
  // The quoted brace does not close the block. "b" comes first in the expected text because the
  // helper sorts by name.
  EXPECT_EQ(Parse("a {content: '}'; b: c}"), (Flat{{"a", "b=c;content='}';"}}));
  EXPECT_EQ(Parse("a {b: c"), Flat{});
  EXPECT_EQ(Parse("/* unclosed p {a:b}"), Flat{});
}

TEST(CssGlobalParserTest, ListLevels) {
  CssGlobalParser parser;
  parser.ParseGlobalStyle(
      "@list l0:level1 { mso-level-number-format: bullet } @LIST l1:level1 { a: b }");
  ASSERT_TRUE(parser.lists().contains("l0:level1"));
  // The at-rule name is matched in lower case only, so "@LIST" is kept as an ordinary selector
  // under its full text.
  EXPECT_TRUE(parser.rules().contains("@LIST l1:level1"));
  auto set = std::make_shared<CssAttr>();
  set->attrs["mso-level-number-format"] = "decimal";
  set->attrs["x"] = "y";
  // The set already has this name, so its "decimal" wins over the sheet's "bullet".
  parser.MergeGlobalListStyle("l0:level1", set);
  EXPECT_EQ(set->attrs.at("mso-level-number-format"), "decimal");
  // A level that was never defined adds nothing and is no error.
  parser.MergeGlobalListStyle("l9:level1", set);
  EXPECT_EQ(set->attrs.size(), 2u);
}

}  // namespace
}  // namespace brevane::docs::core::css
