#include "collab/ooxml/io/html/importer/html_node_restructure.h"

#include <gtest/gtest.h>

#include "collab/ooxml/io/html/importer/html_node_doc_strategy.h"
#include "collab/ooxml/io/html/tree/html_node_parser.h"

namespace brevane::docs::ooxml::importer::doc {
namespace {

// The subtree as tag(children), texts as their text in quotes.
std::string Shape(const HtmlNodePtr& node) {
  if (node->tag_name == kHtmlTextTag) return "'" + node->text + "'";
  std::string shape = node->tag_name;
  if (node->children.empty()) return shape;
  shape += "(";
  for (size_t i = 0; i < node->children.size(); ++i) {
    if (i > 0) shape += " ";
    shape += Shape(node->children[i]);
  }
  return shape + ")";
}

// Checks that every child's parent and sibling links agree with the children lists.
void ExpectLinked(const HtmlNodePtr& node) {
  for (size_t i = 0; i < node->children.size(); ++i) {
    const HtmlNodePtr& child = node->children[i];
    EXPECT_EQ(child->parent.lock(), node) << Shape(child);
    EXPECT_EQ(child->prev_sibling.lock(), i > 0 ? node->children[i - 1] : nullptr) << Shape(child);
    EXPECT_EQ(child->next_sibling.lock(),
              i + 1 < node->children.size() ? node->children[i + 1] : nullptr)
        << Shape(child);
    ExpectLinked(child);
  }
}

// The body of the page as the document strategy leaves it, or as parsed with `plain`.
HtmlNodePtr Body(std::string_view html, bool delayer = false, bool plain = false) {
  auto context = std::make_shared<HtmlNodeDocContext>();
  context->table_delayering = delayer;
  std::shared_ptr<HtmlNodeStrategy> strategy =
      plain ? std::make_shared<HtmlNodeStrategy>()
            : std::make_shared<HtmlNodeDocStrategy>(nullptr, context);
  HtmlNodeParser parser(strategy, std::make_shared<HtmlNodeCssSelector>(), 0);
  ErrorOr<HtmlDomNode> root = parser.ParseHtml(html);
  EXPECT_TRUE(root.ok());
  HtmlNodePtr body = FindSubNode(root.val, "body");
  EXPECT_NE(body, nullptr);
  return body;
}

TEST(HtmlNodeRestructureTest, BodiesListsAndLinksBeforeTheWalk) {
  const std::pair<std::string_view, std::string_view> kCases[] = {
      // Inline runs beside blocks become paragraphs; lists and their items are not wrapped.
      {"x<p>y</p>", "body(p('x') p('y'))"},
      {"<span>a</span><div>b</div><span>c</span><em>d</em>",
       "body(p(span('a')) div('b') p(span('c') em('d')))"},
      {"a<div></div>", "body('a' div)"},
      {"<div>a<p>b</p></div>", "body(div(p('a') p('b')))"},
      // An item keeps its first paragraph; what follows it follows the item, a text run as a
      // paragraph of its own.
      {"<ul><li>a<div>b</div>c</li></ul><p>z</p>", "body(ul(li('a') div('b') p('c')) p('z'))"},
      {"<ul><li><p>a</p><p>b</p>c</li></ul>", "body(ul(li(p('a')) p('b') p('c')))"},
      // Within the blocks of an item, inline runs beside blocks become paragraphs too.
      {"<ul><li><div>a<table><tr><td>b</td></tr></table>c</div></li></ul>",
       "body(ul(li div(p('a') table(tbody(tr(td('b')))) p('c'))))"},
      // Scripts go at any depth.
      {"<p>a<script>x</script><script>y</script><span><script>z</script>b</span></p>",
       "body(p('a' span('b')))"},
      // Block children follow their item, in order.
      {"<ol><li><ul><li>a</li></ul></li><li>b<p>c</p><p>d</p></li></ol>",
       "body(ol(li ul(li('a')) li('b') p('c') p('d')))"},
      // Pictures stay in their links.
      {"<p><a href='u'>x<img src='1'><b><img src='2'></b></a>y</p><img src='3'>",
       "body(p(a('x' img b(img)) 'y') p(img))"},
      // Nested tables stay without delayering.
      {"<table><tr><td><table><tr><td>a</td></tr></table></td></tr></table>",
       "body(table(tbody(tr(td(table(tbody(tr(td('a')))))))))"},
  };
  for (const auto& [html, shape] : kCases) {
    const HtmlNodePtr body = Body(html);
    EXPECT_EQ(Shape(body), shape) << html;
    ExpectLinked(body);
  }
}

TEST(HtmlNodeRestructureTest, DelayeringMovesNestedTablesBehindTheOutermost) {
  const HtmlNodePtr body = Body(
      "<table><tr><td>a<table><tr><td>b<table><tr><td>c</td></tr></table></td></tr></table>"
      "</td></tr></table><div><table><tr><td>d</td></tr></table></div>",
      /*delayer=*/true);
  EXPECT_EQ(
      Shape(body),
      "body(table(tbody(tr(td(p('a'))))) table(tbody(tr(td(p('b'))))) table(tbody(tr(td('c')))) "
      "div(table(tbody(tr(td('d'))))))");
  ExpectLinked(body);
}

TEST(HtmlNodeRestructureTest, NestedTablesLeaveInDocumentOrder) {
  // Two tables in one cell, the first holding a third: the third comes out before the second.
  const HtmlNodePtr body = Body(
      "<table><tr><td><table><tr><td>a<table><tr><td>b</td></tr></table></td></tr></table>"
      "<table><tr><td>c</td></tr></table></td></tr></table>",
      /*delayer=*/true);
  EXPECT_EQ(Shape(body),
            "body(table(tbody(tr(td))) table(tbody(tr(td(p('a'))))) table(tbody(tr(td('b')))) "
            "table(tbody(tr(td('c')))))");
  ExpectLinked(body);
}

TEST(HtmlNodeRestructureTest, TreeOperations) {
  const HtmlNodePtr body =
      Body("<div><p>a</p><span>b</span></div>", /*delayer=*/false, /*plain=*/true);
  EXPECT_EQ(FindSubNode(body, "body"), nullptr);
  const HtmlNodePtr paragraph = FindSubNode(body, "p");
  ASSERT_NE(paragraph, nullptr);
  EXPECT_EQ(Shape(paragraph), "p('a')");
  EXPECT_EQ(GetIndexOfChild(paragraph->parent.lock(), paragraph), 0);
  EXPECT_EQ(GetIndexOfChild(body, paragraph), -1);

  EXPECT_FALSE(IsMixNodes(body->children));
  const HtmlNodePtr div = body->children[0];
  EXPECT_TRUE(IsMixNodes(div->children));
  EXPECT_FALSE(IsSimpleInlineNode(div));
  EXPECT_TRUE(IsSimpleInlineNode(div->children[1]));
}

TEST(HtmlNodeRestructureTest, DeepTreesNeedNoDeepStack) {
  std::string html;
  for (int i = 0; i < 400; ++i) html += "<span>";
  html += "x<div>y</div>";
  for (int i = 0; i < 400; ++i) html += "<table><tr><td>";
  const HtmlNodePtr body = Body(html, /*delayer=*/true);
  ExpectLinked(body);
  EXPECT_NE(FindSubNode(body, "table"), nullptr);
}

}  // namespace
}  // namespace brevane::docs::ooxml::importer::doc
