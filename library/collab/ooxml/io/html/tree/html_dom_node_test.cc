/*
 * Checks the sorting of names, the search for the previous element and the links left by appending
 * and inserting, on one small tree that grows through the test.
 */
#include "collab/ooxml/io/html/tree/html_dom_node.h"

#include <gtest/gtest.h>

namespace brevane::docs::ooxml::importer {
namespace {

std::shared_ptr<HtmlDomNode> Node(std::string tag) {
  auto node = std::make_shared<HtmlDomNode>();
  node->tag_name = std::move(tag);
  return node;
}

TEST(HtmlDomNodeTest, Classification) {
  EXPECT_TRUE(IsBlockElement("table"));
  EXPECT_TRUE(IsInlineElement("span"));
  // Names in neither table, the empty one among them, count as inline-block.
  for (const std::string_view name : {"td", "body", "img", "root", "html_text", ""}) {
    EXPECT_TRUE(IsInlineBlockElement(name)) << name;
  }
}

TEST(HtmlDomNodeTest, LinksAndFlow) {
  auto body = Node("body");
  auto div = Node("div");
  auto first = Node("p");
  auto second = Node("p");
  AppendHtmlDomChild(body, div);
  AppendHtmlDomChild(div, first);
  AppendHtmlDomChild(div, second);
  EXPECT_EQ(FindLastNotEmptyElement(second), first);
  // The first child of a block looks past its parent; an inline-block parent stops it.
  EXPECT_EQ(FindLastNotEmptyElement(first), nullptr);
  auto span = Node("span");
  AppendHtmlDomChild(body, span);
  auto inner = Node("b");
  AppendHtmlDomChild(span, inner);
  // The span is inline, so the search climbs through it and finds its previous sibling, the div.
  EXPECT_EQ(FindLastNotEmptyElement(inner), div);

  auto after = Node("p");
  InsertHtmlDomNodeAfter(second, after);
  EXPECT_EQ(second->next_sibling.lock(), after);
  EXPECT_EQ(after->prev_sibling.lock(), second);
  // `second` was the last child, so `after` takes over an empty next link.
  EXPECT_EQ(after->next_sibling.lock(), nullptr);
  EXPECT_EQ(after->parent.lock(), div);
  auto before = Node("p");
  InsertHtmlDomNodeBefore(first, before);
  EXPECT_EQ(before->prev_sibling.lock(), nullptr);
  EXPECT_EQ(first->prev_sibling.lock(), before);
  // AppendHtmlDomChild set no flow link on `first`; this one comes from the insertion alone.
  EXPECT_EQ(first->prev_flow_element.lock(), before);
  EXPECT_EQ(div->children.size(), 2u);  // The caller inserts into the children.
}

}  // namespace
}  // namespace brevane::docs::ooxml::importer
