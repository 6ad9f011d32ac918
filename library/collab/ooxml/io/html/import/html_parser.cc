#include "collab/ooxml/io/html/import/html_parser.h"

#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "bedrock/charset/encoding_detection.h"
#include "bedrock/charset/text_decoder.h"
#include "bedrock/limits/limits.h"
#include "bedrock/logging/log.h"
#include "bedrock/nio/device/buffered_source.h"
#include "bedrock/strings/ascii.h"
#include "collab/ooxml/io/html/tree/gumbo_options.h"
#include "collab/ooxml/io/html/tree/html_tag_nesting.h"

namespace brevane::docs::ooxml::importer::html {
namespace {

constexpr Logger kLog{"HtmlParser"};

bool IsBlockName(std::string_view name) {
  static const auto* kBlocks = new std::unordered_set<std::string_view>{
      "address", "article", "aside", "blockquote", "dd", "div", "dl",      "fieldset", "figcaption",
      "figure",  "footer",  "form",  "h1",         "h2", "h3",  "h4",      "h5",       "h6",
      "header",  "hgroup",  "hr",    "ol",         "p",  "pre", "section", "table",    "ul"};
  return kBlocks->contains(name);
}

bool IsElement(const GumboNode* node) {
  return node->type == GUMBO_NODE_ELEMENT || node->type == GUMBO_NODE_TEMPLATE;
}

std::string NameOf(const GumboNode* node) {
  return IsElement(node) ? gumbo_normalized_tagname(node->v.element.tag) : std::string();
}

const GumboVector& ChildrenOf(const GumboNode* node) {
  return node->type == GUMBO_NODE_DOCUMENT ? node->v.document.children : node->v.element.children;
}

const GumboNode* ChildAt(const GumboNode* node, unsigned index) {
  return static_cast<const GumboNode*>(ChildrenOf(node).data[index]);
}

std::shared_ptr<HtmlEvent> MakeEvent(HtmlEventType type, std::string name) {
  auto event = std::make_shared<HtmlEvent>();
  event->type = type;
  event->name = std::move(name);
  return event;
}

bool IsInline(const GumboNode* node) {
  if (node->type == GUMBO_NODE_TEXT || node->type == GUMBO_NODE_CDATA) return true;
  if (!IsElement(node)) return false;
  const std::string name = NameOf(node);
  return !IsBlockName(name) && name != "li" && name != "br" && name != "tr" && name != "td" &&
         name != "th" && name != "thead" && name != "tbody";
}

// Whether `node` stands between two inline siblings, the comments beside it aside: the renderer of
// Markdown writes each tag of raw HTML that it leaves out as a comment, so the space of
// "<kbd>Ctrl</kbd> <kbd>C</kbd>" stands between comments.
bool BetweenInlineNodes(const GumboNode* node) {
  const GumboNode* parent = node->parent;
  if (parent == nullptr || !IsElement(parent)) return false;
  const GumboVector& siblings = parent->v.element.children;
  const auto at = [&](unsigned i) { return static_cast<const GumboNode*>(siblings.data[i]); };
  unsigned before = node->index_within_parent;
  while (before > 0 && at(before - 1)->type == GUMBO_NODE_COMMENT) --before;
  // Of the blanks between the same two, the first stands for them all, so that each sibling is
  // passed over once.
  if (before == 0 || !IsInline(at(before - 1))) return false;
  unsigned after = node->index_within_parent + 1;
  while (after < siblings.length &&
         (at(after)->type == GUMBO_NODE_COMMENT || at(after)->type == GUMBO_NODE_WHITESPACE)) {
    ++after;
  }
  return after < siblings.length && IsInline(at(after));
}

// What stands beside the edge of the inline element `node`, the comments there aside: a sibling of
// the element or of the inline element that holds it, or null where the edge is a block's.
const GumboNode* BesideEdge(const GumboNode* node, bool after) {
  for (const GumboNode* at = node; at->parent != nullptr && IsElement(at->parent);
       at = at->parent) {
    const GumboVector& siblings = at->parent->v.element.children;
    const auto hidden = [&](unsigned i) {
      return static_cast<const GumboNode*>(siblings.data[i])->type == GUMBO_NODE_COMMENT;
    };
    unsigned i = at->index_within_parent;
    if (after) {
      do ++i;
      while (i < siblings.length && hidden(i));
      if (i < siblings.length) return static_cast<const GumboNode*>(siblings.data[i]);
    } else {
      while (i > 0 && hidden(i - 1)) --i;
      if (i > 0) return static_cast<const GumboNode*>(siblings.data[i - 1]);
    }
    if (!IsInline(at->parent)) return nullptr;
  }
  return nullptr;
}

// The text of a text node as it shows on its line: no blank opens or ends a line (at a block's
// edge, a line break or a block beside it), as a reference of white space would ("&#9;x"); and a
// comment that stands for a tag of raw HTML left out shows nothing, so the blanks on its two sides
// are one blank ("a <!-- … --> b" reads "a b", "<p><!-- … --> b</p>" reads "b", and so does
// "<p>b <!-- … --><br>"). The blanks of an inline element's edge join those beside the element:
// "<em>a <!-- … --></em> b" reads "a b".
std::string_view ShownText(const GumboNode* node) {
  std::string_view text = node->v.text.text;
  const GumboNode* parent = node->parent;
  if (parent == nullptr || !IsElement(parent)) return text;
  const GumboVector& siblings = parent->v.element.children;
  const auto at = [&](unsigned i) { return static_cast<const GumboNode*>(siblings.data[i]); };
  const auto hidden = [&](unsigned i) { return at(i)->type == GUMBO_NODE_COMMENT; };
  // Whether a line opens or ends at `beside`: a line break, a block, white space, or the edge of
  // a block.
  const auto ends_line = [&](const GumboNode* beside) {
    return beside == nullptr ? !IsInline(parent) : !IsInline(beside);
  };
  // Whether `beside`, past the edge of an inline parent, opens or ends the line there or shows a
  // blank at the `front` or back of its own text.
  const auto outside_blank = [&](const GumboNode* beside, bool front) {
    if (beside == nullptr || !IsInline(beside) || beside->type == GUMBO_NODE_WHITESPACE)
      return true;
    if (beside->type != GUMBO_NODE_TEXT) return false;
    const std::string_view shown = beside->v.text.text;
    return !shown.empty() && IsAsciiWhitespace(front ? shown.front() : shown.back());
  };
  const unsigned index = node->index_within_parent;
  unsigned before = index;
  while (before > 0 && hidden(before - 1)) --before;
  const GumboNode* previous = before == 0 ? nullptr : at(before - 1);
  if (ends_line(previous) ||
      (before < index && previous != nullptr && previous->type == GUMBO_NODE_TEXT &&
       IsAsciiWhitespace(std::string_view(previous->v.text.text).back())) ||
      (previous == nullptr && before < index && outside_blank(BesideEdge(parent, false), false))) {
    while (!text.empty() && IsAsciiWhitespace(text.front())) text.remove_prefix(1);
  }
  unsigned after = index + 1;
  while (after < siblings.length && (hidden(after) || at(after)->type == GUMBO_NODE_WHITESPACE)) {
    ++after;
  }
  // Of the blanks on the two sides of an inline element's edge where a comment stands, the one
  // outside shows; code, which keeps its blanks, holds no comment.
  const bool hidden_after = index + 1 < siblings.length && hidden(index + 1);
  if (ends_line(after < siblings.length ? at(after) : nullptr) ||
      (after == siblings.length && hidden_after && outside_blank(BesideEdge(parent, true), true))) {
    while (!text.empty() && IsAsciiWhitespace(text.back())) text.remove_suffix(1);
  }
  return text;
}

}  // namespace

bool ContainBlockElement(const GumboNode* node) {
  std::vector<const GumboNode*> pending = {node};
  while (!pending.empty()) {
    const GumboNode* next = pending.back();
    pending.pop_back();
    if (!IsElement(next)) continue;
    if (IsBlockName(NameOf(next))) return true;
    const GumboVector& children = next->v.element.children;
    for (unsigned i = children.length; i > 0; --i) {
      pending.push_back(static_cast<const GumboNode*>(children.data[i - 1]));
    }
  }
  return false;
}

HtmlParser::~HtmlParser() {
  if (output_ != nullptr) gumbo_destroy_output(&PageOptions(), output_);
}

ErrorRef HtmlParser::Parse(HtmlEventCallback callback, std::shared_ptr<HtmlContext> context) {
  if (callback) parser_callback_ = std::move(callback);
  if (context != nullptr) context_ = std::move(context);
  nio::BufferedSource buffered(source_);
  ErrorOr<std::string> bytes = buffered.ReadUtf8();
  static_cast<void>(buffered.Close());
  if (!bytes.ok()) return kHtmlReadError();
  // The page is UTF-8 as the renderer writes it: its source's encoding was decided, and said,
  // where that was read. Detecting it again would judge the program's own UTF-8, and a
  // declaration that the page held could not stand for it.
  const std::string html =
      charset::DecodeToUtf8(*bytes, charset::Encoding{.name = std::string(charset::kUtf8)});
  std::string without_tabs;
  std::string capped;
  const std::string_view text = CapTagNesting(WithVerticalTabsAsLineEnds(html, without_tabs),
                                              limits::kMaxHtmlOpenTags, capped);
  if (output_ != nullptr) gumbo_destroy_output(&PageOptions(), output_);
  output_ = nullptr;
  output_ = gumbo_parse_with_options(&PageOptions(), text.data(), text.size());
  ParseInternal(output_->document, {}, 0);
  return {};
}

void HtmlParser::ParseInternal(const GumboNode* node, const core::css::CssAttr& extra,
                               size_t depth) {
  if (stopped_) {
    kLog.I("Parser is stopped");
    return;
  }
  switch (node->type) {
    case GUMBO_NODE_DOCUMENT:
      DoParseDocumentNode(node->v.document, depth);
      return;
    case GUMBO_NODE_ELEMENT:
    case GUMBO_NODE_TEMPLATE:
      if (depth >= limits::kMaxHtmlDepth) {
        HandleInlineElement(node);
      } else {
        DoParseElementNode(node, extra, depth);
      }
      return;
    case GUMBO_NODE_TEXT:
    case GUMBO_NODE_CDATA:
      DoParseTextNode(node);
      return;
    case GUMBO_NODE_WHITESPACE:
      // White space between two inline neighbours separates their words; elsewhere it only
      // lays out the markup.
      if (BetweenInlineNodes(node)) DoParseTextNode(node);
      return;
    default:
      return;
  }
}

void HtmlParser::DoParseDocumentNode(const GumboDocument& document, size_t depth) {
  const std::string name = document.name == nullptr ? "" : document.name;
  auto start = MakeEvent(kStart, name);
  start->attributes.Emplace("publicIdentifier",
                            document.public_identifier ? document.public_identifier : "");
  start->attributes.Emplace("systemIdentifier",
                            document.system_identifier ? document.system_identifier : "");
  start->attributes.Emplace("hasDocType", document.has_doctype ? "true" : "false");
  start->attributes.Emplace("quirkMode", std::to_string(document.doc_type_quirks_mode));
  Emit(std::move(start));
  for (unsigned i = 0; i < document.children.length; ++i) {
    ParseInternal(static_cast<const GumboNode*>(document.children.data[i]), {}, depth + 1);
  }
  Emit(MakeEvent(kEnd, name));
}

void HtmlParser::DoParseElementNode(const GumboNode* node, const core::css::CssAttr& extra,
                                    size_t depth) {
  const std::string name = NameOf(node);
  if ((name == "a" && node->v.element.children.length == 0) || name == "colgroup") return;
  auto start = MakeEvent(kStart, name);
  const GumboVector& attributes = node->v.element.attributes;
  for (unsigned i = 0; i < attributes.length; ++i) {
    const auto* attribute = static_cast<const GumboAttribute*>(attributes.data[i]);
    const std::string attribute_name = attribute->name;
    if (attribute_name != "style") {
      start->attributes.Emplace(attribute_name, attribute->value);
      continue;
    }
    for (const auto& [property, value] : core::css::ParseAttr(attribute->value)->attrs) {
      start->css.Emplace(property, value);
      start->attributes.Emplace(property, value);
    }
  }
  for (const auto& [key, value] : extra.attrs) start->attributes.Emplace(key, value);
  Emit(std::move(start));
  if (!HandleChildElement(name, node, depth)) Emit(MakeEvent(kEnd, name));
}

void HtmlParser::DoParseTextNode(const GumboNode* node) {
  const GumboNode* parent = node->parent;
  if (parent != nullptr && IsElement(parent)) {
    const std::string parent_name = NameOf(parent);
    if (parent_name == "tr" || parent_name == "thead" || parent_name == "tbody" ||
        parent_name == "table") {
      return;
    }
  }
  if (const std::string_view text = ShownText(node); !text.empty()) EmitText(text);
}

void HtmlParser::EmitText(std::string_view text) {
  auto start = MakeEvent(kStart, std::string(kHtmlText));
  start->text = text;
  Emit(std::move(start));
  Emit(MakeEvent(kEnd, std::string(kHtmlText)));
}

bool HtmlParser::HandleChildElement(const std::string& name, const GumboNode* node, size_t depth) {
  if (name == "li") return HandleChildElementOfLi(node, depth);
  if (name == "a") {
    // A link holds its text, formatted, and its pictures.
    HandleChildElementCommon(node, 0, depth);
    return false;
  }
  if (name == "tr") {
    HandleChildElementOfTr(node, depth);
  } else if (name == "style") {
    HandleChildElementOfStyle(node);
  } else {
    HandleChildElementCommon(node, 0, depth);
  }
  return false;
}

void HtmlParser::HandleChildElementCommon(const GumboNode* node, unsigned first, size_t depth) {
  const GumboVector& children = node->v.element.children;
  for (unsigned i = first; i < children.length; ++i) ParseInternal(ChildAt(node, i), {}, depth + 1);
}

bool HtmlParser::HandleChildElementOfLi(const GumboNode* node, size_t depth) {
  // The item's paragraph is its first block, or the inline content before its first block; the
  // white space before it shows nothing. A nested list among the rest ends the item there, so
  // that the list follows its item.
  const GumboVector& children = node->v.element.children;
  unsigned head = 0;
  while (head < children.length && (ChildAt(node, head)->type == GUMBO_NODE_WHITESPACE ||
                                    ChildAt(node, head)->type == GUMBO_NODE_COMMENT)) {
    ++head;
  }
  if (head == children.length) return false;
  const auto is_block = [&](unsigned i) {
    return IsElement(ChildAt(node, i)) && IsBlockName(NameOf(ChildAt(node, i)));
  };
  const auto is_list = [&](unsigned i) {
    const std::string name = NameOf(ChildAt(node, i));
    return name == "ul" || name == "ol";
  };
  unsigned rest = head;
  if (!is_list(head)) {
    ++rest;
    if (!is_block(head)) {
      while (rest < children.length && !is_block(rest)) ++rest;
    }
  }
  bool nested = false;
  for (unsigned i = rest; i < children.length && !nested; ++i) nested = is_list(i);
  for (unsigned i = head; i < rest; ++i) {
    const GumboNode* child = ChildAt(node, i);
    if (nested && i + 1 == rest && child->type == GUMBO_NODE_TEXT) {
      // The line end before the nested list closes the paragraph and shows nothing.
      std::string_view text = ShownText(child);
      while (!text.empty() && IsAsciiWhitespace(text.back())) text.remove_suffix(1);
      EmitText(text);
    } else {
      ParseInternal(child, {}, depth + 1);
    }
  }
  // A loose task item's box stays a word apart from the paragraph that follows it.
  unsigned last = rest;
  while (last > head && !IsElement(ChildAt(node, last - 1)) &&
         ChildAt(node, last - 1)->type != GUMBO_NODE_TEXT) {
    --last;
  }
  if (last > head && IsElement(ChildAt(node, last - 1)) &&
      ChildAt(node, last - 1)->v.element.tag == GUMBO_TAG_INPUT && rest < children.length) {
    EmitText(" ");
  }
  if (nested) Emit(MakeEvent(kEnd, "li"));
  HandleChildElementCommon(node, rest, depth);
  return nested;
}

void HtmlParser::HandleChildElementOfTr(const GumboNode* node, size_t depth) {
  const GumboVector& children = node->v.element.children;
  for (unsigned i = 0; i < children.length; ++i) {
    const GumboNode* child = ChildAt(node, i);
    core::css::CssAttr extra;
    if (child->type == GUMBO_NODE_ELEMENT) {
      const std::string name = NameOf(child);
      if (name == "td" || name == "th") {
        const GumboVector& content = child->v.element.children;
        for (unsigned j = 0; j < content.length; ++j) {
          if (!ContainBlockElement(static_cast<const GumboNode*>(content.data[j]))) continue;
          extra.Emplace("display-inline", "true");
          break;
        }
      }
    }
    ParseInternal(child, extra, depth + 1);
  }
}

void HtmlParser::HandleChildElementOfStyle(const GumboNode* node) {
  if (context_ == nullptr || context_->css_parser == nullptr) return;
  const GumboVector& children = node->v.element.children;
  for (unsigned i = 0; i < children.length; ++i) {
    const GumboNode* child = ChildAt(node, i);
    if (child->type == GUMBO_NODE_TEXT) context_->css_parser->ParseGlobalStyle(child->v.text.text);
  }
}

void HtmlParser::HandleInlineElement(const GumboNode* node) {
  // A stack of its own, as a reduced element may nest as deep as the page does.
  std::vector<const GumboNode*> pending = {node};
  while (!pending.empty()) {
    const GumboNode* next = pending.back();
    pending.pop_back();
    // An input has no content to reduce to: it is kept, so that a task list item's checkbox
    // reaches its handler.
    if (!IsElement(next) || next->v.element.tag == GUMBO_TAG_INPUT) {
      ParseInternal(next, {}, 0);
      continue;
    }
    const GumboVector& children = next->v.element.children;
    for (unsigned i = children.length; i > 0; --i) {
      pending.push_back(static_cast<const GumboNode*>(children.data[i - 1]));
    }
  }
}

}  // namespace brevane::docs::ooxml::importer::html
