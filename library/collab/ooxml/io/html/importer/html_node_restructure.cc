#include "collab/ooxml/io/html/importer/html_node_restructure.h"

#include <algorithm>
#include <functional>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "collab/core/base/css/css_value.h"
#include "collab/ooxml/io/html/tree/html_dom_node.h"

namespace brevane::docs::ooxml::importer::doc {
namespace {

constexpr std::string_view kTable = "table";

bool IsInlineBarrier(std::string_view tag) {
  static const std::unordered_set<std::string_view> kTags = {"body", "tbody", "tr",
                                                             "th",   "td",    "thead"};
  return kTags.contains(tag);
}

struct NodeFacts {
  bool content = false;
  bool simple = true;
};
using FactsMap = std::unordered_map<const HtmlDomNode*, NodeFacts>;

// Content and simple-inlineness of a node whose children's facts are known.
NodeFacts FactsOf(const HtmlNodePtr& node, const FactsMap& facts) {
  NodeFacts own{.content = NodeHasText(node) || IsContentElement(*node)};
  bool children_simple = true;
  for (const HtmlNodePtr& child : node->children) {
    const NodeFacts& below = facts.at(child.get());
    own.content = own.content || !child->text.empty() || below.content;
    children_simple = children_simple && below.simple;
  }
  // A table is a block even when it holds nothing: its marks end the text before it.
  own.simple = !IsInlineBarrier(node->tag_name) &&
               !(IsBlockNode(*node) && (own.content || node->tag_name == kTable)) &&
               children_simple;
  return own;
}

// Visits the subtrees of `roots` children first, calling `visit(node, facts)` on each node once
// the facts of its children are known and storing the facts it returns.
template <typename Visit>
void PostOrder(const HtmlNodeList& roots, FactsMap& facts, Visit visit) {
  struct Frame {
    HtmlNodePtr node;
    size_t next_child = 0;
  };
  std::vector<Frame> stack;
  for (const HtmlNodePtr& root : roots) {
    stack.push_back({root});
    while (!stack.empty()) {
      Frame& frame = stack.back();
      if (frame.next_child < frame.node->children.size()) {
        HtmlNodePtr child = frame.node->children[frame.next_child++];
        stack.push_back({std::move(child)});
        continue;
      }
      facts[frame.node.get()] = visit(frame.node, facts);
      stack.pop_back();
    }
  }
}

bool IsMixed(const HtmlNodeList& nodes, const FactsMap& facts) {
  bool simple = false;
  bool other = false;
  for (const HtmlNodePtr& node : nodes) {
    (facts.at(node.get()).simple ? simple : other) = true;
    if (simple && other) return true;
  }
  return false;
}

// A new "p" in place of the run [first, last] of `nodes`.
HtmlNodePtr WrapRun(const HtmlNodeList& nodes, size_t first, size_t last) {
  auto wrapper = std::make_shared<HtmlDomNode>();
  wrapper->tag_name = "p";
  wrapper->display = HtmlDisplay::kBlock;
  const HtmlNodePtr& head = nodes[first];
  const HtmlNodePtr& tail = nodes[last];
  wrapper->parent = head->parent;
  if (const HtmlNodePtr parent = head->parent.lock()) {
    wrapper->attributes = parent->attributes;
    wrapper->css_properties = parent->css_properties;
    DropOwnMargins(wrapper->css_properties);
  }
  for (size_t i = first; i <= last; ++i) {
    nodes[i]->parent = wrapper;
    wrapper->children.push_back(nodes[i]);
  }
  wrapper->prev_sibling = head->prev_sibling;
  wrapper->prev_flow_element = head->prev_flow_element;
  wrapper->next_sibling = tail->next_sibling;
  if (const HtmlNodePtr before = head->prev_sibling.lock()) before->next_sibling = wrapper;
  if (const HtmlNodePtr after = tail->next_sibling.lock()) {
    after->prev_sibling = wrapper;
    after->prev_flow_element = wrapper;
  }
  head->prev_sibling.reset();
  tail->next_sibling.reset();
  return wrapper;
}

// Wraps the runs of a mixed list; the wrappers' facts join `facts`.
void WrapMixedList(HtmlNodeList& nodes, FactsMap& facts) {
  if (!IsMixed(nodes, facts)) return;
  HtmlNodeList wrapped;
  for (size_t i = 0; i < nodes.size();) {
    if (IsBlockNode(*nodes[i])) {
      wrapped.push_back(nodes[i++]);
      continue;
    }
    size_t last = i;
    while (last + 1 < nodes.size() && !IsBlockNode(*nodes[last + 1])) ++last;
    HtmlNodePtr wrapper = WrapRun(nodes, i, last);
    facts[wrapper.get()] = FactsOf(wrapper, facts);
    wrapped.push_back(std::move(wrapper));
    i = last + 1;
  }
  nodes = std::move(wrapped);
}

}  // namespace

bool IsSimpleInlineNode(const HtmlNodePtr& node) {
  FactsMap facts;
  PostOrder({node}, facts, FactsOf);
  return facts.at(node.get()).simple;
}

bool IsMixNodes(const HtmlNodeList& nodes) {
  FactsMap facts;
  PostOrder(nodes, facts, FactsOf);
  return IsMixed(nodes, facts);
}

void ParagraphingMixNodes(HtmlNodeList& nodes) {
  // Children first: a node's children are wrapped once their own children are, and its facts are
  // taken from the wrapped list. A list and its items keep their children as they are, for the
  // list handlers number an item's own text; the blocks inside an item are wrapped as elsewhere.
  struct Frame {
    HtmlNodePtr node;
    size_t next_child = 0;
  };
  FactsMap facts;
  std::vector<Frame> stack;
  for (const HtmlNodePtr& root : nodes) {
    stack.push_back({root});
    while (!stack.empty()) {
      Frame& frame = stack.back();
      if (frame.next_child < frame.node->children.size()) {
        HtmlNodePtr child = frame.node->children[frame.next_child++];
        stack.push_back({std::move(child)});
        continue;
      }
      if (!IsListElement(frame.node->tag_name) && frame.node->tag_name != "li") {
        WrapMixedList(frame.node->children, facts);
      }
      facts[frame.node.get()] = FactsOf(frame.node, facts);
      stack.pop_back();
    }
  }
  WrapMixedList(nodes, facts);
}

void DropOwnMargins(CssPropertyMap& properties) {
  std::erase_if(properties, [](const auto& property) {
    const std::string_view name = property.first;
    return name.starts_with("margin") || name.starts_with("mso-para-margin");
  });
}

namespace {

void RemoveIf(HtmlNodeList& nodes, const std::function<bool(const HtmlDomNode&)>& drop,
              bool recursive) {
  std::vector<HtmlNodeList*> pending = {&nodes};
  while (!pending.empty()) {
    HtmlNodeList& list = *pending.back();
    pending.pop_back();
    // The siblings of a removed node are joined, so that no link points at a freed node.
    std::erase_if(list, [&drop](const HtmlNodePtr& node) {
      if (!drop(*node)) return false;
      RemoveNodeAndRelationship(node);
      return true;
    });
    if (!recursive) continue;
    for (const HtmlNodePtr& node : list) pending.push_back(&node->children);
  }
}

}  // namespace

void NodeRemoveByName(HtmlNodeList& nodes, std::string_view name, bool recursive) {
  RemoveIf(nodes, [name](const HtmlDomNode& node) { return node.tag_name == name; }, recursive);
}

void NodeRemoveIf(HtmlNodeList& nodes, const std::function<bool(const HtmlDomNode&)>& drop) {
  RemoveIf(nodes, drop, true);
}

HtmlNodePtr FindSubNode(const HtmlNodePtr& node, const std::string& name) {
  std::vector<HtmlNodePtr> pending(node->children.rbegin(), node->children.rend());
  while (!pending.empty()) {
    HtmlNodePtr below = std::move(pending.back());
    pending.pop_back();
    if (below->tag_name == name) return below;
    pending.insert(pending.end(), below->children.rbegin(), below->children.rend());
  }
  return nullptr;
}

int GetIndexOfChild(const HtmlNodePtr& parent, const HtmlNodePtr& child) {
  for (size_t i = 0; i < parent->children.size(); ++i) {
    if (parent->children[i] == child) return static_cast<int>(i);
  }
  return -1;
}

void RemoveNodeAndRelationship(const HtmlNodePtr& node) {
  const HtmlNodePtr before = node->prev_sibling.lock();
  const HtmlNodePtr after = node->next_sibling.lock();
  if (before != nullptr) before->next_sibling = node->next_sibling;
  if (after != nullptr) {
    after->prev_sibling = node->prev_sibling;
    after->prev_flow_element = node->prev_flow_element;
  }
  node->parent.reset();
  node->next_sibling.reset();
  node->prev_sibling.reset();
  node->prev_flow_element.reset();
}

void InsertChildAndRelationship(const HtmlNodePtr& parent, const HtmlNodePtr& child,
                                HtmlNodeList& nodes) {
  child->parent = parent;
  if (nodes.empty()) {
    child->prev_flow_element = parent->prev_sibling;
  } else {
    const HtmlNodePtr& last = nodes.back();
    last->next_sibling = child;
    child->prev_sibling = last;
    child->prev_flow_element = last;
    child->next_sibling.reset();
  }
  nodes.push_back(child);
}

bool TableNodeDelayering(const HtmlNodePtr& node, HtmlNodeList& tables) {
  // Depth first in document order: a table comes before the tables nested in it, and they before
  // the tables that follow it. A table leaves its parent's list when the parent is met and joins
  // `tables` when it is met itself.
  std::vector<HtmlNodePtr> pending = {node};
  while (!pending.empty()) {
    const HtmlNodePtr current = std::move(pending.back());
    pending.pop_back();
    if (current != node && current->tag_name == kTable) tables.push_back(current);
    HtmlNodeList met = std::move(current->children);
    current->children.clear();
    for (const HtmlNodePtr& child : met) {
      if (child->tag_name == kTable) {
        RemoveNodeAndRelationship(child);
      } else {
        current->children.push_back(child);
      }
    }
    pending.insert(pending.end(), met.rbegin(), met.rend());
  }
  return !tables.empty();
}

void TableDelayering(const HtmlNodePtr& node) {
  // The nodes with a table below them, found children first; only their lists are rebuilt.
  std::unordered_set<const HtmlDomNode*> holds_table;
  FactsMap unused;
  PostOrder({node}, unused, [&](const HtmlNodePtr& current, FactsMap&) {
    for (const HtmlNodePtr& child : current->children) {
      if (child->tag_name == kTable || holds_table.contains(child.get())) {
        holds_table.insert(current.get());
        break;
      }
    }
    return NodeFacts{};
  });

  std::vector<HtmlNodePtr> pending = {node};
  while (!pending.empty()) {
    const HtmlNodePtr current = std::move(pending.back());
    pending.pop_back();
    if (current->children.empty() || !holds_table.contains(current.get())) continue;
    HtmlNodeList rebuilt;
    for (const HtmlNodePtr& child : HtmlNodeList(current->children)) {
      InsertChildAndRelationship(current, child, rebuilt);
      if (child->tag_name == kTable) {
        HtmlNodeList nested;
        TableNodeDelayering(child, nested);
        for (const HtmlNodePtr& table : nested) InsertChildAndRelationship(current, table, rebuilt);
      } else {
        pending.push_back(child);
      }
    }
    current->children = std::move(rebuilt);
  }
}

namespace {

bool IsCaption(const HtmlNodePtr& node) { return node->tag_name == "caption"; }

// The table's captions, taken out of it, each made a paragraph.
HtmlNodeList TakeCaptions(const HtmlNodePtr& table) {
  HtmlNodeList captions;
  for (const HtmlNodePtr& child : table->children) {
    if (!IsCaption(child)) continue;
    RemoveNodeAndRelationship(child);
    child->tag_name = "p";
    child->display = HtmlDisplay::kBlock;
    // Browsers centre a caption on its table unless its CSS aligns it.
    child->css_properties.try_emplace(
        "text-align", core::css::CreateCssPropertyValueBuilder("text-align")("center"));
    captions.push_back(child);
  }
  std::erase_if(table->children, [&](const HtmlNodePtr& child) {
    return std::ranges::find(captions, child) != captions.end();
  });
  return captions;
}

bool HoldsCaption(const HtmlNodePtr& node) {
  return node->tag_name == kTable && std::ranges::any_of(node->children, IsCaption);
}

bool BelowTable(const HtmlNodePtr& caption) {
  const auto side = caption->css_properties.find("caption-side");
  return side != caption->css_properties.end() && side->second != nullptr &&
         side->second->value == "bottom";
}

}  // namespace

void TableCaptionsOut(const HtmlNodePtr& node) {
  std::vector<HtmlNodePtr> pending = {node};
  while (!pending.empty()) {
    const HtmlNodePtr current = std::move(pending.back());
    pending.pop_back();
    if (std::ranges::any_of(current->children, HoldsCaption)) {
      HtmlNodeList rebuilt;
      for (const HtmlNodePtr& child : HtmlNodeList(current->children)) {
        if (!HoldsCaption(child)) {
          InsertChildAndRelationship(current, child, rebuilt);
          continue;
        }
        HtmlNodeList below;
        for (const HtmlNodePtr& caption : TakeCaptions(child)) {
          if (BelowTable(caption)) {
            below.push_back(caption);
          } else {
            InsertChildAndRelationship(current, caption, rebuilt);
          }
        }
        InsertChildAndRelationship(current, child, rebuilt);
        for (const HtmlNodePtr& caption : below)
          InsertChildAndRelationship(current, caption, rebuilt);
      }
      current->children = std::move(rebuilt);
    }
    pending.insert(pending.end(), current->children.rbegin(), current->children.rend());
  }
}

}  // namespace brevane::docs::ooxml::importer::doc
