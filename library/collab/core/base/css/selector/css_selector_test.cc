/*
 * Checks the lexer's tokens, the trees and at-rules that the parser builds from them, and the
 * matcher's answers on a small Gumbo document. Most parser cases go through a helper that parses a
 * text and hands back its rules; those on at-rules, files and leftover results hold a parser
 * themselves. The matcher cases share a fixture that parses the document anew for each test and
 * writes the matching elements as one string, so that an expectation shows both which elements
 * matched and their order.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "bedrock/nio/local/temporary_directory.h"
#include "bedrock/nio/local/whole_file.h"
#include "collab/core/base/css/selector/css_selector_lexer.h"
#include "collab/core/base/css/selector/css_selector_matcher.h"
#include "collab/core/base/css/selector/css_selector_parser.h"
#include "gumbo.h"

namespace selector {
namespace {

// The rules are moved out of the parser, so they outlive it. `complete` receives the parse result,
// which is false when a rule was skipped.
std::vector<std::unique_ptr<Selector>> Parse(std::string_view text, bool* complete = nullptr) {
  CSSParser parser;
  const bool result = parser.parseByString(text);
  if (complete != nullptr) *complete = result;
  return parser.getSelectors();
}

TEST(CssSelectorLexerTest, Tokens) {
  Lex lexer;
  // Packs the awkward cuts into one text: white space before ">" joins its token while that after
  // it stands alone, "10px" is a number and an identifier, "1.x" keeps the dot with the number,
  // and "-foo" is one identifier.
  const std::string text = "a > b{x} -foo 10px;1.x \"q\" /* c */[a|=b]";
  lexer.SetBufferString(text);
  std::vector<std::pair<Lex::CSSTokenType, std::string>> tokens;
  for (Lex::CSSToken token = lexer.GetToken(); token.type != Lex::END_OF_INPUT;
       token = lexer.GetToken()) {
    tokens.emplace_back(token.type, std::string(token.text));
  }
  const std::vector<std::pair<Lex::CSSTokenType, std::string>> expected = {
      {Lex::IDENT, "a"},      {Lex::GREATER, " >"},   {Lex::WHITESPACE, " "},
      {Lex::IDENT, "b"},      {Lex::LBRACE, "{"},     {Lex::DECLARATIONS, "x"},
      {Lex::WHITESPACE, " "}, {Lex::IDENT, "-foo"},   {Lex::WHITESPACE, " "},
      {Lex::NUMBER, "10"},    {Lex::IDENT, "px"},     {Lex::SEMICOLON, ";"},
      {Lex::NUMBER, "1."},    {Lex::IDENT, "x"},      {Lex::WHITESPACE, " "},
      {Lex::STRING, "\"q\""}, {Lex::WHITESPACE, " "}, {Lex::COMMENT, "/* c */"},
      {Lex::LBRACKET, "["},   {Lex::IDENT, "a"},      {Lex::DASHMATCH, "|="},
      {Lex::IDENT, "b"},      {Lex::RBRACKET, "]"}};
  EXPECT_EQ(tokens, expected);
}

TEST(CssSelectorLexerTest, EndsInsideStringsCommentsAndBlocks) {
  for (const std::string_view text : {"'abc", "/* open", "p { color: red", "#", "@ x"}) {
    Lex lexer;
    lexer.SetBufferString(text);
    // The limit turns a lexer that stops advancing into a failure instead of an endless loop.
    size_t count = 0;
    while (lexer.GetToken().type != Lex::END_OF_INPUT) ASSERT_LT(++count, 10u) << text;
  }
}

TEST(CssSelectorParserTest, RulesInSourceOrder) {
  auto rules = Parse("b {y} a {x} a, b {z} a > b c {w} div.x p {v}");
  ASSERT_EQ(rules.size(), 5u);
  EXPECT_EQ(rules[0]->rule_text, "y");
  EXPECT_EQ(rules[1]->rule_text, "x");
  EXPECT_EQ(rules[2]->getKind(), Selector::kGroup);
  const auto* child = static_cast<const CombineSelector*>(rules[3].get());
  EXPECT_EQ(child->getCombineType(), CombineSelector::InstanceInherical);
  // "a > b c" nests to the right: the child relation is outermost and "b c" is its right side.
  EXPECT_EQ(child->getAfter()->getKind(), Selector::kCombine);
  // Weights add up as ids 100, classes 10 and types 1: div.x p is 1 + 10 + 1, and #a.b span is 100
  // + 10 + 1.
  EXPECT_EQ(rules[4]->weight(), 12);
  EXPECT_EQ(Parse("#a.b span {x}")[0]->weight(), 111);
}

TEST(CssSelectorParserTest, EachCombinatorIsItsRelation) {
  const std::pair<std::string_view, int> kCases[] = {
      {"a b {x}", CombineSelector::NormalInherical},
      {"a > b {x}", CombineSelector::InstanceInherical},
      {"a + b {x}", CombineSelector::InstanceSibling},
      {"a ~ b {x}", CombineSelector::NormalSibling},
  };
  for (const auto& [text, kind] : kCases) {
    const auto rules = Parse(text);
    ASSERT_EQ(rules.size(), 1u) << text;
    // Has to be an ASSERT, as the cast below is only valid for a combine selector.
    ASSERT_EQ(rules[0]->getKind(), Selector::kCombine) << text;
    EXPECT_EQ(static_cast<const CombineSelector&>(*rules[0]).getCombineType(), kind) << text;
  }
}

TEST(CssSelectorTest, SignsOrderSequencesBeforeCombinators) {
  const SignSelector sequence(SignSelector::kSequence);
  const SignSelector child(SignSelector::kChild);
  EXPECT_TRUE(sequence > child);
  // The comparison is strict, so a sign does not outrank its equal.
  EXPECT_FALSE(sequence > SignSelector(SignSelector::kSequence));
  EXPECT_FALSE(child > sequence);
  EXPECT_FALSE(child > SignSelector(SignSelector::kGroup));
  EXPECT_EQ(child.getKind(), Selector::kSign);
  EXPECT_TRUE(child.isBaseSelector());
  EXPECT_EQ(child.weight(), 0);
  EXPECT_EQ(child.description(), "SignSelector");
}

// A rule that cannot be read costs that rule alone.
TEST(CssSelectorParserTest, SkipsUnreadableRules) {
  for (const std::string_view bad : {"::before", ":not(.a)", "[data-x=5]", "a..b", "$x", "a::"}) {
    bool complete = true;
    // The unreadable rule stands between two good ones. Finding "c" at index 1 shows that its
    // block was passed over and that reading resumed at the right place.
    const std::string text = "p {a} " + std::string(bad) + " {b} q {c}";
    auto rules = Parse(text, &complete);
    EXPECT_FALSE(complete) << bad;
    ASSERT_EQ(rules.size(), 2u) << bad;
    EXPECT_EQ(rules[1]->rule_text, "c") << bad;
  }
  // Comments vanish from the prelude, in the middle of a selector as well as before it.
  EXPECT_EQ(Parse("a /* c */ b {x}").size(), 1u);
  EXPECT_EQ(Parse("/* x */ p {color:red}").size(), 1u);
}

TEST(CssSelectorParserTest, AtRules) {
  CSSParser parser;
  parser.parseByString(
      "@import url(x); a {y} @media print { a { x } } b {z} @list l0:level1 {m:n} @charset \"u\";");
  auto rules = parser.getSelectors();
  auto keywords = parser.getKeywords();
  // The "a { x }" within @media is not among the rules; it stays raw text in the at-rule's data.
  ASSERT_EQ(rules.size(), 2u);
  EXPECT_EQ(rules[0]->rule_text, "y");
  EXPECT_EQ(rules[1]->rule_text, "z");
  ASSERT_EQ(keywords.size(), 4u);
  EXPECT_EQ(keywords[1].name, "@media");
  EXPECT_EQ(keywords[1].data, " a { x } ");
  EXPECT_EQ(keywords[2].arguments, (std::vector<std::string>{"l0", "level1"}));
  EXPECT_EQ(keywords[2].data, "m:n");
  // An at-rule's string keeps its quotes, unlike an attribute value.
  EXPECT_EQ(keywords[3].data, "\"u\"");
}

TEST(CssSelectorParserTest, TextsAndFilesLoadAndParse) {
  brevane::docs::nio::TemporaryDirectory directory =
      brevane::docs::nio::TemporaryDirectory::Create().Take();
  const std::string path = (directory.path() / "a.css").text();
  ASSERT_TRUE(
      brevane::docs::nio::WriteFileAtomically(brevane::docs::nio::Path(path), "p {x} @list l0 {y}")
          .ok());
  CSSParser parser;
  ASSERT_TRUE(parser.parseByFile(path));
  auto rules = parser.getSelectors();
  ASSERT_EQ(rules.size(), 1u);
  EXPECT_EQ(rules[0]->rule_text, "x");
  EXPECT_EQ(rules[0]->source_path, path);
  EXPECT_EQ(parser.getKeywords().size(), 1u);

  // An empty text or path, or a file that is not there, keeps what the last parse left.
  ASSERT_TRUE(parser.prepareByString("a {z} b {w}"));
  // None of the three failed loads may replace the text prepared above, which parse() then reads.
  EXPECT_FALSE(parser.parseByString(""));
  EXPECT_FALSE(parser.parseByFile(""));
  EXPECT_FALSE(parser.parseByFile((directory.path() / "missing.css").text()));
  EXPECT_TRUE(parser.parse());
  rules = parser.getSelectors();
  ASSERT_EQ(rules.size(), 2u);
  EXPECT_EQ(rules[1]->rule_text, "w");
  // The first parse came from a file; its path must not stick to rules read from a text.
  EXPECT_EQ(rules[1]->source_path, "");

  ASSERT_TRUE(parser.parseByString("q {v} @media print {}"));
  parser.cleanRes();
  EXPECT_TRUE(parser.getSelectors().empty());
  EXPECT_TRUE(parser.getKeywords().empty());
}

TEST(CssSelectorParserTest, NthArguments) {
  // Each case lists the argument, a, b and the sign. b has no sign of its own, so "2n-1" expects b
  // = 1 with sign = -1.
  const std::tuple<std::string_view, int, int, int> cases[] = {
      {"2n+1", 2, 1, 1},  {"2n-1", 2, 1, -1}, {"2n - 1", 2, 1, -1},
      {"-n+3", -1, 3, 1}, {"n", 1, 0, 1},     {"+3n", 3, 0, 1}};
  for (const auto& [argument, a, b, sign] : cases) {
    auto rules = Parse(":nth-child(" + std::string(argument) + ") {x}");
    ASSERT_EQ(rules.size(), 1u) << argument;
    // The cast is valid because a lone pseudo-class comes back bare, not wrapped in a sequence.
    const auto* parameter = static_cast<const PseudoSelector*>(rules[0].get())->getParameter();
    ASSERT_NE(parameter, nullptr);
    EXPECT_EQ(parameter->kind, PseudoSelector::Parameter::kPolynomial) << argument;
    EXPECT_EQ(std::tuple(parameter->a, parameter->b, parameter->sign), std::tuple(a, b, sign))
        << argument;
  }
}

// Parses one document for each test. Gumbo adds html, head and body around it, which is why
// ":root" and "body > p" have something to match. Every li holds one letter and the other texts
// are short marks, so a name with its text identifies an element.
class MatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Gumbo's output points into the source text, which therefore has to live as long; a string
    // literal does.
    output_ = gumbo_parse(
        "<div id=Main class='navbar x'><p>1</p>t<span lang=EN-us>2<b>i<i lang=''>j</i></b></span>"
        "<p>3</p><ul><li>a</li><li>b</li><li>c</li><li>d</li><li>e</li></ul></div>"
        "<p class=nav lang=english>4</p>"
        "<my-el>5</my-el>");
  }
  // Has to be given the options that the tree was made with, and gumbo_parse() uses the defaults.
  void TearDown() override { gumbo_destroy_output(&kGumboDefaultOptions, output_); }

  // The texts of the elements that match `text`, in document order.
  std::string Select(std::string_view text) {
    auto rules = Parse(std::string(text) + " {x}");
    // No case expects this word, so a selector that fails to parse cannot pass for one that
    // matches nothing.
    if (rules.size() != 1) return "unparsed";
    std::string found;
    std::vector<const GumboNode*> stack = {output_->root};
    while (!stack.empty()) {
      const GumboNode* node = stack.back();
      stack.pop_back();
      if (node->type != GUMBO_NODE_ELEMENT) continue;
      if (HTMLCSSRefAdaptor::nodeAdaptToSelector(node, rules[0].get())) {
        found += found.empty() ? "" : ",";
        found += HTMLCSSRefAdaptor::elementName(node);
        // Only a text that is the first child is added: the div starts with a p and shows as
        // "div", the span as "span2".
        const GumboVector& children = node->v.element.children;
        if (children.length > 0 &&
            static_cast<GumboNode*>(children.data[0])->type == GUMBO_NODE_TEXT) {
          found += static_cast<GumboNode*>(children.data[0])->v.text.text;
        }
      }
      const GumboVector& children = node->v.element.children;
      // Pushed last to first, so that the first child is popped first and the walk follows
      // document order.
      for (size_t i = children.length; i-- > 0;) {
        stack.push_back(static_cast<GumboNode*>(children.data[i]));
      }
    }
    return found;
  }

  GumboOutput* output_ = nullptr;
};

TEST_F(MatchTest, Selectors) {
  // The pairs sit close to the borders of each rule. ".nav" must not match the class "navbar",
  // whereas "[class^=nav]" does. "[class$=bar]" fails because the whole value is "navbar x". "p ~
  // p" leaves out p4, which has another parent. "3n - 2" reaches positions 1 and 4, and "-n+3"
  // reaches 3, 2 and 1. "p:nth-of-type(2)" finds the third child, as the span between is not
  // counted.
  const std::pair<std::string_view, std::string_view> cases[] = {
      {".nav", "p4"},
      {"#main > p", "p1,p3"},
      {"div p", "p1,p3"},
      {"body > p", "p4"},
      {"p + span", "span2"},
      {"p ~ p", "p3"},
      {"span ~ ul > li:first-child", "lia"},
      {"li:nth-child(2n+1)", "lia,lic,lie"},
      {"li:nth-child(odd)", "lia,lic,lie"},
      {"li:nth-child(even)", "lib,lid"},
      {"li:nth-child(-n+3)", "lia,lib,lic"},
      {"li:nth-child(3n - 2)", "lia,lid"},
      {"li:nth-child(0n+2)", "lib"},
      {"li:nth-last-child(1)", "lie"},
      {"p:nth-of-type(2)", "p3"},
      {"p:only-of-type", "p4"},
      {"[class~=x]", "div"},
      {"[lang|=en]", "span2"},
      // An empty lang is no language, and an ancestor's does not reach through it.
      {":lang(en)", "span2,bi"},
      {"b:lang(EN-US)", "bi"},
      {":lang(e)", ""},
      {"[class^=nav]", "div,p4"},
      {"[class$=bar]", ""},
      {":root", "html"},
      {"a:hover, p:focus, :target", ""},
      {"my-el", "my-el5"},
      {"div.navbar.x > span", "span2"},
      {"html body div ul li:last-child", "lie"},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(Select(text), expected) << text;
}

}  // namespace
}  // namespace selector
