#include "collab/ooxml/io/html/importer/html_node_doc_strategy.h"

#include <algorithm>
#include <cstdlib>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "bedrock/strings/ascii.h"
#include "collab/ooxml/io/html/document/link_target.h"
#include "collab/ooxml/io/html/handler/html_node_handler.h"
#include "collab/ooxml/io/html/importer/html_node_restructure.h"
#include "collab/ooxml/io/html/importer/html_table_processor.h"

namespace brevane::docs::ooxml::importer::doc {
namespace {

// A new paragraph with the CSS of `item`, holding `run`, which leaves the item.
HtmlNodePtr ParagraphOf(std::span<const HtmlNodePtr> run, const HtmlDomNode& item) {
  auto paragraph = std::make_shared<HtmlDomNode>();
  paragraph->tag_name = "p";
  paragraph->display = HtmlDisplay::kBlock;
  paragraph->css_properties = item.css_properties;
  DropOwnMargins(paragraph->css_properties);
  HtmlNodePtr previous;
  for (const HtmlNodePtr& node : run) {
    RemoveNodeAndRelationship(node);
    node->parent = paragraph;
    if (previous != nullptr) {
      previous->next_sibling = node;
      node->prev_sibling = previous;
      node->prev_flow_element = previous;
    }
    paragraph->children.push_back(node);
    previous = node;
  }
  return paragraph;
}

bool RunHasContent(const HtmlNodeList& nodes, size_t first, size_t last) {
  for (size_t i = first; i <= last; ++i) {
    if (NodeHasContent(nodes[i])) return true;
  }
  return false;
}

// How many of an item's children stay in it as its first paragraph, the one its number marks:
// the inline content before its first block, or else a first block that makes one paragraph (no
// block below it). The rest follows the item in its list, its inline runs each as a paragraph, so
// that text after a nested list does not join the item's first line.
size_t ItemHeadEnd(const HtmlNodeList& children) {
  size_t i = 0;
  while (i < children.size() && !IsBlockNode(*children[i]) && !NodeHasContent(children[i])) ++i;
  if (i == children.size()) return i;
  if (!IsBlockNode(*children[i])) {
    while (i < children.size() && !IsBlockNode(*children[i])) ++i;
    return i;
  }
  const HtmlNodePtr& block = children[i];
  const bool one_paragraph = block->tag_name != "table" && block->tag_name != "ul" &&
                             block->tag_name != "ol" && NodeHasContent(block) &&
                             !NodeHasBlockSubNode(block, true);
  return one_paragraph ? i + 1 : i;
}

// Whether the node is left out of the document with all it holds: what a browser does not draw
// (scripts, style sheets, which apply wherever they stand, a title that the page puts in its
// body, the fallback text of an inline frame, which shows another page in its place, the choices
// that a data list offers to a field as it is typed in, and what the
// "hidden" attribute or "display: none" hides, unless its own CSS shows it),
// and column groups, which hold no content and would be taken for the table's.
bool LeftOut(const HtmlDomNode& node) {
  static const auto* kTags = new std::unordered_set<std::string_view>{
      "script", "style", "title", "iframe", "colgroup", "datalist"};
  if (kTags->contains(node.tag_name)) return true;
  if (const auto display = node.css_properties.find("display");
      display != node.css_properties.end() && display->second != nullptr) {
    return EqualsIgnoreCase(display->second->value, "none");
  }
  return node.attributes.contains("hidden");
}

// Adds the place that each link below `body` leads to inside the file. Linear in the subtree.
void CollectLinkPlaces(const HtmlNodePtr& body, std::unordered_set<std::string>& places) {
  std::vector<const HtmlDomNode*> pending = {body.get()};
  while (!pending.empty()) {
    const HtmlDomNode* node = pending.back();
    pending.pop_back();
    if (node->tag_name == "a") {
      const auto href = node->attributes.find("href");
      if (href != node->attributes.end()) {
        if (std::optional<std::string> place = InPageTarget(href->second)) {
          places.insert(*std::move(place));
        }
      }
    }
    for (const HtmlNodePtr& child : node->children) pending.push_back(child.get());
  }
}

// The nodes below `root` named one of `names`, in the order of the page.
std::vector<HtmlNodePtr> ElementsNamed(const HtmlNodePtr& root,
                                       std::initializer_list<std::string_view> names) {
  std::vector<HtmlNodePtr> found;
  std::vector<HtmlNodePtr> pending(root->children.rbegin(), root->children.rend());
  while (!pending.empty()) {
    HtmlNodePtr node = std::move(pending.back());
    pending.pop_back();
    if (std::ranges::find(names, node->tag_name) != names.end()) found.push_back(node);
    pending.insert(pending.end(), node->children.rbegin(), node->children.rend());
  }
  return found;
}

// Leaves in `select` the options that it shows, as browsers draw it: a list that drops down
// shows the one selected (the first that says so, or else its first option); a list box (one
// that allows several choices, or shows more than one row) shows them all, a line each.
void ShowOptions(const HtmlNodePtr& select) {
  const std::vector<HtmlNodePtr> options = ElementsNamed(select, {"option"});
  if (options.empty()) return;
  const auto size = select->attributes.find("size");
  if (select->attributes.contains("multiple") ||
      (size != select->attributes.end() && std::atoi(size->second.c_str()) > 1)) {
    // A line end before each option but the first, in the select or in its groups.
    std::vector<HtmlNodePtr> parents = ElementsNamed(select, {"optgroup"});
    parents.push_back(select);
    for (const HtmlNodePtr& parent : parents) {
      HtmlNodeList children;
      children.reserve(parent->children.size());
      for (const HtmlNodePtr& child : parent->children) {
        if (child->tag_name == "option" && child != options.front()) {
          auto line_end = std::make_shared<HtmlDomNode>();
          line_end->tag_name = "br";
          line_end->css_properties = child->css_properties;
          InsertHtmlDomNodeBefore(child, line_end);
          children.push_back(std::move(line_end));
        }
        children.push_back(child);
      }
      parent->children = std::move(children);
    }
    return;
  }
  HtmlNodePtr shown = options.front();
  for (const HtmlNodePtr& option : options) {
    if (option->attributes.contains("selected")) {
      shown = option;
      break;
    }
  }
  NodeRemoveIf(select->children, [&](const HtmlDomNode& node) {
    return node.tag_name == "option" && &node != shown.get();
  });
}

// Sets each annotation of `ruby` in parentheses after its base ("漢(kan)"), as a page writes it
// for the readers that cannot set it above the base; a ruby that writes those parentheses (rp)
// stands as it is.
void AnnotateInParentheses(const HtmlNodePtr& ruby) {
  if (!ElementsNamed(ruby, {"rp"}).empty()) return;
  for (const HtmlNodePtr& annotation : ElementsNamed(ruby, {"rt"})) {
    std::vector<HtmlNodePtr> texts = ElementsNamed(annotation, {kHtmlTextTag});
    std::erase_if(texts, [](const HtmlNodePtr& text) {
      return text->text.find_first_not_of(" \t\n\f\r") == std::string::npos;
    });
    if (texts.empty()) continue;
    std::string& first = texts.front()->text;
    first.replace(0, first.find_first_not_of(" \t\n\f\r"), "(");
    std::string& last = texts.back()->text;
    last.replace(last.find_last_not_of(" \t\n\f\r") + 1, std::string::npos, ")");
  }
}

}  // namespace

void HtmlNodeDocBodyProcessor::AfterProcess(std::shared_ptr<HtmlDomNode> body) {
  if (context_ != nullptr) CollectLinkPlaces(body, context_->link_places);
  NodeRemoveIf(body->children, LeftOut);
  for (const HtmlNodePtr& node : ElementsNamed(body, {"select", "ruby"})) {
    if (node->tag_name == "select") {
      ShowOptions(node);
    } else {
      AnnotateInParentheses(node);
    }
  }
  TableCaptionsOut(body);
  ParagraphingMixNodes(body->children);
  if (context_ != nullptr && context_->table_delayering) TableDelayering(body);
}

void HtmlNodeDocListProcessor::AfterProcess(std::shared_ptr<HtmlDomNode> list) {
  HtmlNodeList rebuilt;
  rebuilt.reserve(list->children.size());
  for (const HtmlNodePtr& child : list->children) {
    rebuilt.push_back(child);
    if (child->tag_name != "li") continue;
    const HtmlNodeList inner = std::move(child->children);
    child->children.clear();
    const size_t head = ItemHeadEnd(inner);
    for (size_t i = 0; i < head; ++i) child->children.push_back(inner[i]);
    HtmlNodePtr anchor = child;
    for (size_t i = head; i < inner.size();) {
      size_t last = i;
      if (!IsBlockNode(*inner[i])) {
        while (last + 1 < inner.size() && !IsBlockNode(*inner[last + 1])) ++last;
        if (!RunHasContent(inner, i, last)) {
          // Blanks between the blocks it gives up stay with the item, where they show nothing.
          for (size_t j = i; j <= last; ++j) child->children.push_back(inner[j]);
          i = last + 1;
          continue;
        }
      }
      HtmlNodePtr moved = inner[i];
      if (IsBlockNode(*moved)) {
        RemoveNodeAndRelationship(moved);
      } else {
        moved = ParagraphOf(std::span(inner).subspan(i, last - i + 1), *child);
      }
      InsertHtmlDomNodeAfter(anchor, moved);
      rebuilt.push_back(moved);
      anchor = std::move(moved);
      i = last + 1;
    }
  }
  list->children = std::move(rebuilt);
}

HtmlNodeDocStrategy::HtmlNodeDocStrategy(std::shared_ptr<committer::DocumentCommitter> committer,
                                         std::shared_ptr<HtmlNodeDocContext> context)
    : committer_(std::move(committer)), context_(std::move(context)) {
  body_ = {std::make_shared<HtmlNodeDocBodyProcessor>(context_)};
  list_ = {std::make_shared<HtmlNodeDocListProcessor>()};
  factory_ = std::make_shared<HtmlElementDocFactory>(committer_);
}

HtmlNodeStrategy::Processors HtmlNodeDocStrategy::GetNodeProcessor(std::string_view tag) {
  if (tag == "body") return body_;
  // A table processor keeps the grid of its table.
  if (tag == "table") return {std::make_shared<HtmlNodeDocTableProcessor>()};
  if (tag == "ol" || tag == "ul") return list_;
  // A link is not reshaped: its pictures stay in its field, as its text does, where taking them
  // out of it (or dropping them) would leave a linked logo or thumbnail unlinked.
  return {};
}

}  // namespace brevane::docs::ooxml::importer::doc
