/*
 * Sorts element names into block and inline, which leaves inline-block for the rest, and keeps the
 * links between the nodes of a tree. The two insert functions change sibling, parent and flow
 * links but not the children vector, while AppendHtmlDomChild changes the vector too and sets no
 * flow link. FindLastNotEmptyElement reads the sibling and parent links, so these must be in place
 * before it is called.
 */
#include "collab/ooxml/io/html/tree/html_dom_node.h"

#include <array>

#include "absl/container/flat_hash_set.h"

namespace brevane::docs::ooxml::importer {
namespace {

// With the sectioning and grouping elements of HTML5, which browsers lay out as divisions.
constexpr std::array<std::string_view, 40> kBlockElements = {
    "address", "blockquote", "center",   "dir",     "div",     "dl",    "dt",      "fieldset",
    "form",    "h1",         "h2",       "h3",      "h4",      "h5",    "h6",      "hr",
    "menu",    "noframes",   "noscript", "ol",      "p",       "pre",   "table",   "ul",
    "li",      "caption",    "dd",       "section", "article", "aside", "details", "figcaption",
    "figure",  "footer",     "header",   "hgroup",  "legend",  "main",  "nav",     "summary"};

constexpr std::array<std::string_view, 29> kInlineElements = {
    "a",  "em", "strong", "small", "s",    "cite", "q",    "dfn", "abbr", "ruby",
    "rt", "rp", "data",   "time",  "code", "var",  "samp", "kbd", "sub",  "sup",
    "i",  "b",  "u",      "mark",  "bdi",  "bdo",  "span", "br",  "wbr"};

using NameSet = absl::flat_hash_set<std::string_view>;

}  // namespace

bool IsBlockElement(std::string_view name) {
  static const auto* const names = new NameSet(kBlockElements.begin(), kBlockElements.end());
  return names->contains(name);
}

bool IsInlineElement(std::string_view name) {
  static const auto* const names = new NameSet(kInlineElements.begin(), kInlineElements.end());
  return names->contains(name);
}

void InsertHtmlDomNodeBefore(const std::shared_ptr<HtmlDomNode>& node,
                             const std::shared_ptr<HtmlDomNode>& new_node) {
  // The links of `node` are copied before they are overwritten below; in the other order
  // `new_node` would end up linked to itself.
  new_node->parent = node->parent;
  new_node->prev_flow_element = node->prev_flow_element;
  new_node->prev_sibling = node->prev_sibling;
  new_node->next_sibling = node;
  if (const auto previous = node->prev_sibling.lock()) previous->next_sibling = new_node;
  node->prev_flow_element = new_node;
  node->prev_sibling = new_node;
}

void InsertHtmlDomNodeAfter(const std::shared_ptr<HtmlDomNode>& node,
                            const std::shared_ptr<HtmlDomNode>& new_node) {
  new_node->parent = node->parent;
  new_node->prev_flow_element = node;
  new_node->prev_sibling = node;
  new_node->next_sibling = node->next_sibling;
  // A last child has no next sibling, and then there is no link back to mend.
  if (const auto next = node->next_sibling.lock()) {
    next->prev_flow_element = new_node;
    next->prev_sibling = new_node;
  }
  node->next_sibling = new_node;
}

std::shared_ptr<HtmlDomNode> FindLastNotEmptyElement(std::shared_ptr<HtmlDomNode> node) {
  // With a body holding a div and a span, and the span holding a "b", the search from "b" finds no
  // sibling, climbs to the inline span and returns the div. From the first child of that div it
  // climbs to the div, whose parent, the body, is inline-block, and gives null.
  while (node != nullptr) {
    if (auto previous = node->prev_sibling.lock()) return previous;
    auto parent = node->parent.lock();
    if (parent == nullptr || IsInlineBlockElement(parent->tag_name)) return nullptr;
    node = std::move(parent);
  }
  return nullptr;
}

void AppendHtmlDomChild(const std::shared_ptr<HtmlDomNode>& parent,
                        const std::shared_ptr<HtmlDomNode>& child) {
  // The old last child is linked before the push, while back() still names it.
  if (!parent->children.empty()) {
    parent->children.back()->next_sibling = child;
    child->prev_sibling = parent->children.back();
  }
  child->parent = parent;
  parent->children.push_back(child);
}

}  // namespace brevane::docs::ooxml::importer
