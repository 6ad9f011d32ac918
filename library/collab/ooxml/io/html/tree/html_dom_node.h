// One node of the HTML tree that the node parser builds: the document, an element or a text, each
// with its resolved CSS properties.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "collab/core/base/css/css_value.h"

namespace brevane::docs::ooxml::importer {

// How a node flows: by its tag name (the display option of the parser can make it follow CSS).
enum class HtmlDisplay : int32_t { kInline = 0, kInlineBlock = 1, kBlock = 2 };

// Property name to value. A value is shared by every node it reaches by inheritance or by a rule,
// and may be invalid (a rule's declaration is kept as written); readers check `valid`.
using CssPropertyMap =
    std::unordered_map<std::string, std::shared_ptr<core::css::CssPropertyValue>>;

inline constexpr std::string_view kHtmlTextTag = "html_text";
inline constexpr std::string_view kHtmlRootTag = "root";

// Made with std::make_shared. A node owns its children; every other link is weak, so dropping the
// root frees the tree.
struct HtmlDomNode {
  // The lower-case element name, "html_text" for a text, "root" for the document.
  std::string tag_name;
  // A text node's text as the HTML parser gives it: references decoded, white space kept.
  std::string text;
  CssPropertyMap css_properties;
  // Properties that the walk hands down to every descendant that does not set them.
  CssPropertyMap specific_css_properties;
  // The element's attributes but "style", as written.
  std::unordered_map<std::string, std::string> attributes;
  std::weak_ptr<HtmlDomNode> parent;
  std::weak_ptr<HtmlDomNode> prev_sibling;
  std::weak_ptr<HtmlDomNode> next_sibling;
  std::vector<std::shared_ptr<HtmlDomNode>> children;
  // The nearest earlier node in the flow of text (see GeneratePrevBrotherElement).
  std::weak_ptr<HtmlDomNode> prev_flow_element;
  HtmlDisplay display = HtmlDisplay::kInline;
};

bool IsBlockElement(std::string_view name);
bool IsInlineElement(std::string_view name);
// Neither block nor inline: "body", "img", the table cells and every unknown name.
inline bool IsInlineBlockElement(std::string_view name) {
  return !IsBlockElement(name) && !IsInlineElement(name);
}
// An ordered or a bulleted list: "ol" or "ul".
inline bool IsListElement(std::string_view name) { return name == "ol" || name == "ul"; }

// Link `new_node` in as the sibling before or after `node`, taking over its parent and flow
// links. The parent's children vector is the caller's to change.
void InsertHtmlDomNodeBefore(const std::shared_ptr<HtmlDomNode>& node,
                             const std::shared_ptr<HtmlDomNode>& new_node);
void InsertHtmlDomNodeAfter(const std::shared_ptr<HtmlDomNode>& node,
                            const std::shared_ptr<HtmlDomNode>& new_node);

// The previous sibling of the node or of its nearest ancestor that has one, stopping at an
// inline-block ancestor; null when there is none.
std::shared_ptr<HtmlDomNode> FindLastNotEmptyElement(std::shared_ptr<HtmlDomNode> node);
inline std::shared_ptr<HtmlDomNode> GeneratePrevBrotherElement(std::shared_ptr<HtmlDomNode> node) {
  return FindLastNotEmptyElement(std::move(node));
}

// Appends `child` to `parent`'s children with its parent and sibling links.
void AppendHtmlDomChild(const std::shared_ptr<HtmlDomNode>& parent,
                        const std::shared_ptr<HtmlDomNode>& child);

}  // namespace brevane::docs::ooxml::importer
