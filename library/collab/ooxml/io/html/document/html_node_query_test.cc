/*
 * Pins down how lengths are read and written, what counts as content, and what a fresh import
 * context holds. The query tests build small trees by hand with the helpers below, without a
 * parser or a style sheet, so a node has just the display, text and CSS that the test gives it.
 * The context test depends on the exact order in which ids are drawn.
 */
#include "collab/ooxml/io/html/document/html_node_query.h"

#include <gtest/gtest.h>

#include "collab/core/base/css/css_value.h"
#include "collab/ooxml/io/html/document/html_node_doc_context.h"

namespace brevane::docs::ooxml::importer::doc {
namespace {

// The display does not follow from the tag: a "p" is inline here unless kBlock is passed.
HtmlNodePtr Node(std::string tag, HtmlDisplay display = HtmlDisplay::kInline) {
  auto node = std::make_shared<HtmlDomNode>();
  node->tag_name = std::move(tag);
  node->display = display;
  return node;
}

HtmlNodePtr Text(std::string text) {
  HtmlNodePtr node = Node(std::string(kHtmlTextTag));
  node->text = std::move(text);
  return node;
}

// Returns the parent so that calls nest into a whole tree in one expression.
HtmlNodePtr With(HtmlNodePtr parent, std::vector<HtmlNodePtr> children) {
  for (HtmlNodePtr& child : children) AppendHtmlDomChild(parent, child);
  return parent;
}

// Goes through the property builder, as SetNodeWidth does, and replaces any earlier value of that
// name.
void SetStyle(const HtmlNodePtr& node, std::string_view name, std::string_view text) {
  node->css_properties[std::string(name)] = core::css::CreateCssPropertyValueBuilder(name)(text);
}

TEST(HtmlNodeQueryTest, LengthsInTwips) {
  // Fractions are cut, not rounded: 1cm is 566.9 twips and gives 566, 0.7px is 10.5 and gives 10.
  // Blanks around a plain number are accepted (" 12 " is 12 * 15 = 180), but one after a unit
  // becomes part of it, so "10px " gives 0.
  const std::pair<std::string_view, int64_t> kCases[] = {
      {"", 0},          {"10", 150},    {"10px", 150},  {"12pt", 240}, {"1in", 1440},
      {"2.54cm", 1440}, {"1cm", 566},   {"10mm", 566},  {"1mm", 56},   {"1.5em", 360},
      {"0.7px", 10},    {"-3px", -45},  {"1e3", 15000}, {" 12 ", 180}, {" 10px", 150},
      {"+12", 180},     {"12 pt", 0},   {"10px ", 0},   {"12PT", 0},   {"50%", 0},
      {"auto", 0},      {"1.2.3px", 0}, {"+-12", 0},    {"1e400", 0},
  };
  for (const auto& [text, twips] : kCases) EXPECT_EQ(ToTwips(text), twips) << '"' << text << '"';

  // A point is 20 twips: 250 / 20 = 12.5.
  const std::pair<int, std::string_view> kPoints[] = {
      {250, "12.5pt"}, {240, "12pt"}, {1, "0.05pt"}, {0, "0pt"}, {-30, "-1.5pt"}};
  for (const auto& [twips, text] : kPoints) EXPECT_EQ(TwipsToPts(twips), text);
}

TEST(HtmlNodeQueryTest, WidthPrefersAPositiveAttributeAndNeverAPercentage) {
  struct Case {
    std::string_view attribute;  // Empty: none.
    std::string_view style;
    std::optional<long long> width;
  };
  // "-5" reads as -75 twips, which is not positive, so the style's 3pt (60) is used. "120" settles
  // the width at 1800 before the style's percentage is looked at. "1e30px" is held to the upper
  // limit, 31680.
  const Case kCases[] = {
      {"100%", "200px", 3000}, {"120", "50%", 1800}, {"", "50%", std::nullopt},
      {"0", "", std::nullopt}, {"-5", "3pt", 60},    {"", "", std::nullopt},
      {"1e30px", "", 31680},
  };
  for (const Case& test : kCases) {
    HtmlNodePtr node = Node("td");
    if (!test.attribute.empty()) node->attributes["width"] = test.attribute;
    if (!test.style.empty()) SetStyle(node, "width", test.style);
    // No valid width is negative, so a -1 that survives shows that a failed query left the output
    // alone.
    long long width = -1;
    const bool found = GetNodeWidth(node, width);
    EXPECT_EQ(found, test.width.has_value()) << test.attribute << " " << test.style;
    if (test.width) EXPECT_EQ(width, *test.width);
    if (!found) EXPECT_EQ(width, -1);
  }
}

TEST(HtmlNodeQueryTest, SetWidthWritesWhereTheWidthWas) {
  HtmlNodePtr with_attribute = Node("td");
  with_attribute->attributes["width"] = "10";
  SetStyle(with_attribute, "width", "5px");
  // 3000 / 20 = 150pt goes to the attribute, which is checked first; the CSS width stays at 5px.
  SetNodeWidth(with_attribute, 3000);
  EXPECT_EQ(GetNodeAttribute(with_attribute, "width"), "150pt");
  EXPECT_EQ(GetNodeStyle(with_attribute, "width"), "5px");

  // A CSS value may be shared with other nodes: the node gets a value of its own.
  HtmlNodePtr with_style = Node("td");
  SetStyle(with_style, "width", "5px");
  HtmlNodePtr sharing = Node("td");
  // Copying the map copies pointers, so both nodes hold the same value object until the setter
  // swaps in a new one for the first node.
  sharing->css_properties = with_style->css_properties;
  SetNodeWidth(with_style, 3000);
  EXPECT_EQ(GetNodeStyle(with_style, "width"), "150pt");
  EXPECT_TRUE(with_style->css_properties.at("width")->valid);
  EXPECT_FALSE(NodeContainAttribute(with_style, "width"));
  EXPECT_EQ(GetNodeStyle(sharing, "width"), "5px");

  HtmlNodePtr bare = Node("td");
  // With neither an attribute nor a CSS height to overwrite, the setter adds an attribute.
  SetNodeHeight(bare, 300);
  EXPECT_EQ(GetNodeAttribute(bare, "height"), "15pt");
}

TEST(HtmlNodeQueryTest, ContentTextAndBlocks) {
  EXPECT_TRUE(NodeHasContent(Node("br")));
  EXPECT_TRUE(NodeHasContent(Node("img")));
  EXPECT_FALSE(NodeHasContent(Node("p", HtmlDisplay::kBlock)));
  EXPECT_FALSE(NodeHasContent(With(Node("p", HtmlDisplay::kBlock), {Node("span")})));

  // Word's list-number text: hidden from the text test, yet content of the node around it.
  HtmlNodePtr ignored = With(Node("span"), {Text("1.")});
  SetStyle(ignored, "mso-list", "Ignore");
  // The mark on the span ends NodeHasText at once, while NodeHasContent goes on to the children
  // and finds "1.".
  EXPECT_FALSE(NodeHasText(ignored));
  EXPECT_TRUE(NodeHasContent(ignored));
  HtmlNodePtr ignored_text = Text("1.");
  SetStyle(ignored_text, "mso-list", "Ignore");
  EXPECT_FALSE(NodeHasText(ignored_text));
  // Here the marked node holds the text itself and has no children, so the walk below it finds
  // nothing.
  EXPECT_FALSE(NodeHasContent(ignored_text));

  HtmlNodePtr deep =
      With(Node("div", HtmlDisplay::kBlock),
           {With(Node("span"), {With(Node("p", HtmlDisplay::kBlock), {Text("x")})})});
  // The block "p" is a grandchild under an inline span, so only the recursive search reaches it.
  EXPECT_TRUE(NodeHasBlockSubNode(deep, true));
  EXPECT_FALSE(NodeHasBlockSubNode(deep, false));

  HtmlNodePtr ends_with_block =
      With(Node("div", HtmlDisplay::kBlock),
           {Text("a"), With(Node("p", HtmlDisplay::kBlock), {Text("b")})});
  EXPECT_FALSE(NodeNeedInsertParagraph(ends_with_block));
  // The trailing empty span shows nothing and is skipped, which makes the text "a" the last
  // visible child; being inline, it needs a paragraph.
  HtmlNodePtr ends_with_text =
      With(Node("div", HtmlDisplay::kBlock),
           {With(Node("p", HtmlDisplay::kBlock), {Text("b")}), Text("a"), Node("span")});
  EXPECT_TRUE(NodeNeedInsertParagraph(ends_with_text));
  EXPECT_EQ(FindLastVisibleSubNode(ends_with_text)->text, "a");
  EXPECT_EQ(FindFirstVisibleSubNode(ends_with_text)->tag_name, "p");
  // With no visible child the answer falls back to the node's own content, and there is none.
  EXPECT_FALSE(NodeNeedInsertParagraph(Node("div", HtmlDisplay::kBlock)));
}

TEST(HtmlNodeDocContextTest, DrawsIdsAndGivesItsParts) {
  HtmlNodeDocContext context;
  // The width starts at 0, not at kDefaultHtmlPageWidth, until someone sets it.
  EXPECT_EQ(context.page_width(), 0);
  EXPECT_FALSE(context.fragment_mode);
  EXPECT_FALSE(context.table_delayering);
  // The style manager drew the first id.
  EXPECT_EQ(context.id_resolver->GenerateIoUniqueId(), "000002");
  // Draws 13 ids, the 3rd to the 15th, so the next is the 16th; ids are hexadecimal, which makes
  // it "000010".
  for (int i = 3; i < 16; ++i) (void)context.id_resolver->GenerateIoUniqueId();
  EXPECT_EQ(context.id_resolver->GenerateIoUniqueId(), "000010");

  // Untouched, it has the fonts and the settings, but no styles and no numbering.
  std::vector<std::string_view> names;
  // The names view string literals, so they stay valid after the returned parts are destroyed.
  for (const auto& [name, part] : context.DocumentParts()) names.push_back(name);
  EXPECT_EQ(names, (std::vector<std::string_view>{"fonts", "settings"}));
}

}  // namespace
}  // namespace brevane::docs::ooxml::importer::doc
