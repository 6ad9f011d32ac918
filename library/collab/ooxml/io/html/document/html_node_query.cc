#include "collab/ooxml/io/html/document/html_node_query.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string_view>
#include <vector>

#include "bedrock/lexconv/number.h"
#include "bedrock/limits/limits.h"
#include "bedrock/strings/ascii.h"
#include "collab/core/base/css/css_value.h"
#include "collab/core/base/measure/measure.h"
#include "fmt/format.h"

namespace brevane::docs::ooxml::importer::doc {
namespace {

constexpr std::string_view kWidth = "width";
constexpr std::string_view kHeight = "height";
constexpr std::string_view kMsoList = "mso-list";
constexpr double kTwipsPerPx = 15;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool EndsWithPercent(std::string_view text) { return !text.empty() && text.back() == '%'; }

int64_t TruncateToTwips(double twips) {
  if (!std::isfinite(twips)) return 0;
  constexpr double kLimit = static_cast<double>(std::numeric_limits<int64_t>::max());
  if (twips >= kLimit) return std::numeric_limits<int64_t>::max();
  if (twips <= -kLimit) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(twips);
}

bool GetNodeLength(const HtmlNodePtr& node, std::string_view name, long long& length) {
  const std::string attribute = GetNodeAttribute(node, name);
  int64_t twips = 0;
  if (!attribute.empty() && !EndsWithPercent(attribute)) twips = ToTwips(attribute);
  if (twips <= 0) {
    const std::string style = GetNodeStyle(node, name);
    if (!style.empty() && EndsWithPercent(style)) return false;
    twips = ToTwips(style);
  }
  if (twips <= 0) return false;
  length = std::min(twips, limits::kMaxHtmlLengthTwips);
  return true;
}

void SetNodeLength(const HtmlNodePtr& node, std::string_view name, long long length) {
  const int narrowed = static_cast<int>(std::clamp<long long>(
      length, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
  const std::string text = TwipsToPts(narrowed);
  if (const auto found = node->attributes.find(std::string(name));
      found != node->attributes.end()) {
    found->second = text;
    return;
  }
  if (const auto found = node->css_properties.find(std::string(name));
      found != node->css_properties.end()) {
    // A value may be shared with other nodes through a rule or inheritance: give this node a
    // value of its own instead of rewriting the shared one.
    found->second = core::css::CreateCssPropertyValueBuilder(name)(text);
    return;
  }
  node->attributes.emplace(name, text);
}

}  // namespace

int64_t ToTwips(std::string_view value) {
  if (value.empty()) return 0;
  if (const ErrorOr<double> number = lexconv::ParseStrIntoFp<double>(value); number.ok()) {
    return TruncateToTwips(*number * kTwipsPerPx);
  }
  return MeasureToTwips(value);
}

int64_t MeasureToTwips(std::string_view value) { return MeasuredTwips(value).value_or(0); }

std::optional<int64_t> MeasuredTwips(std::string_view value) {
  // The unit is the trailing run of characters that are not digits, blanks included, so
  // "12 pt" and "10px " name no unit.
  size_t unit_start = value.size();
  while (unit_start > 0 && !IsDigit(value[unit_start - 1])) --unit_start;
  const ErrorOr<double> number = lexconv::ParseStrIntoFp<double>(value.substr(0, unit_start));
  if (!number.ok()) return std::nullopt;
  return core::measure::MeasuredTwips(*number, value.substr(unit_start));
}

std::string TwipsToPts(int twips) { return fmt::format("{:.6g}pt", twips / 20.0); }

bool NodeContainAttribute(const HtmlNodePtr& node, std::string_view name) {
  return node->attributes.contains(std::string(name));
}

std::string GetNodeAttribute(const HtmlNodePtr& node, std::string_view name) {
  const auto found = node->attributes.find(std::string(name));
  return found == node->attributes.end() ? std::string() : found->second;
}

bool NodeContainStyle(const HtmlNodePtr& node, std::string_view name) {
  return node->css_properties.contains(std::string(name));
}

std::string GetNodeStyle(const HtmlNodePtr& node, std::string_view name) {
  const auto found = node->css_properties.find(std::string(name));
  if (found == node->css_properties.end() || found->second == nullptr) return {};
  return found->second->value;
}

bool IsRightToLeft(const HtmlNodePtr& node) {
  return ToLowerAscii(GetNodeStyle(node, "direction")) == "rtl";
}

bool GetNodeWidth(const HtmlNodePtr& node, long long& width) {
  return GetNodeLength(node, kWidth, width);
}
bool GetNodeHeight(const HtmlNodePtr& node, long long& height) {
  return GetNodeLength(node, kHeight, height);
}
void SetNodeWidth(const HtmlNodePtr& node, long long width) { SetNodeLength(node, kWidth, width); }
void SetNodeHeight(const HtmlNodePtr& node, long long height) {
  SetNodeLength(node, kHeight, height);
}

bool NodeHasText(const HtmlNodePtr& node) {
  if (NodeContainStyle(node, kMsoList) && GetNodeStyle(node, kMsoList) == "Ignore") return false;
  if (!node->text.empty()) return true;
  for (const HtmlNodePtr& child : node->children) {
    if (!child->text.empty()) return true;
  }
  return false;
}

bool IsContentElement(const HtmlDomNode& node) {
  return node.tag_name == "img" || node.tag_name == "br" || node.tag_name == "hr";
}

bool NodeHasContent(const HtmlNodePtr& node) {
  if (NodeHasText(node) || IsContentElement(*node)) return true;
  // Below the node, any text, picture, line break or rule is content: a descendant's own text
  // counts even where "mso-list: Ignore" hides it from its own NodeHasText.
  std::vector<const HtmlDomNode*> pending;
  for (const HtmlNodePtr& child : node->children) pending.push_back(child.get());
  while (!pending.empty()) {
    const HtmlDomNode* below = pending.back();
    pending.pop_back();
    if (!below->text.empty() || IsContentElement(*below)) return true;
    for (const HtmlNodePtr& child : below->children) pending.push_back(child.get());
  }
  return false;
}

bool NodeHasBlockSubNode(const HtmlNodePtr& node, bool recursive) {
  std::vector<const HtmlDomNode*> pending;
  for (const HtmlNodePtr& child : node->children) pending.push_back(child.get());
  while (!pending.empty()) {
    const HtmlDomNode* below = pending.back();
    pending.pop_back();
    if (IsBlockNode(*below)) return true;
    if (!recursive) continue;
    for (const HtmlNodePtr& child : below->children) pending.push_back(child.get());
  }
  return false;
}

bool NodeNeedInsertParagraph(const HtmlNodePtr& node) {
  const HtmlNodePtr last = FindLastVisibleSubNode(node);
  if (last != nullptr) return !IsBlockNode(*last);
  return NodeHasContent(node);
}

HtmlNodePtr FindFirstVisibleSubNode(const HtmlNodePtr& node) {
  for (const HtmlNodePtr& child : node->children) {
    if (NodeHasContent(child)) return child;
  }
  return nullptr;
}

HtmlNodePtr FindLastVisibleSubNode(const HtmlNodePtr& node) {
  for (auto child = node->children.rbegin(); child != node->children.rend(); ++child) {
    if (NodeHasContent(*child)) return *child;
  }
  return nullptr;
}

namespace {

// Text beyond blanks, a picture, a line break or a rule anywhere in the subtree.
bool ShowsSomething(const HtmlNodePtr& node) {
  std::vector<const HtmlDomNode*> pending = {node.get()};
  while (!pending.empty()) {
    const HtmlDomNode* below = pending.back();
    pending.pop_back();
    if (IsContentElement(*below) ||
        !std::ranges::all_of(below->text, [](char c) { return IsAsciiWhitespace(c); })) {
      return true;
    }
    for (const HtmlNodePtr& child : below->children) pending.push_back(child.get());
  }
  return false;
}

}  // namespace

bool EndsLineOfBlock(const HtmlNodePtr& node) {
  for (HtmlNodePtr at = node; at != nullptr;) {
    for (HtmlNodePtr next = at->next_sibling.lock(); next != nullptr;
         next = next->next_sibling.lock()) {
      if (IsBlockNode(*next)) return true;
      if (ShowsSomething(next)) return false;
    }
    HtmlNodePtr up = at->parent.lock();
    // A block, or an inline block such as a cell, holds its own lines.
    if (up == nullptr || up->display != HtmlDisplay::kInline) return true;
    at = std::move(up);
  }
  return true;
}

namespace {

// Whether `node` holds lines of its own, so that no line runs out of it: a block, a table's
// parts, a list item, the body. Elements that the tree does not know (font, del, label) are
// inline to a reader.
bool HoldsItsLines(const HtmlDomNode& node) {
  constexpr std::string_view kHolders[] = {"root",  "html", "body", "table", "thead",   "tbody",
                                           "tfoot", "tr",   "td",   "th",    "caption", "li"};
  return IsBlockNode(node) || std::ranges::find(kHolders, node.tag_name) != std::end(kHolders);
}

// How the subtree of `node` ends its line, or nothing where it shows nothing: a block, a line
// break or a rule ends it; a text ends with a blank or with content, as does a picture.
std::optional<LineBefore> TailOf(const HtmlDomNode& node) {
  if (IsBlockNode(node) || node.tag_name == "br" || node.tag_name == "hr") {
    return LineBefore::kStart;
  }
  if (node.tag_name == "img") return LineBefore::kContent;
  if (!node.text.empty()) {
    return IsAsciiWhitespace(node.text.back()) ? LineBefore::kBlank : LineBefore::kContent;
  }
  for (auto child = node.children.rbegin(); child != node.children.rend(); ++child) {
    if (const std::optional<LineBefore> tail = TailOf(**child)) return tail;
  }
  return std::nullopt;
}

}  // namespace

LineBefore WhatPrecedesOnLine(const HtmlNodePtr& node) {
  for (HtmlNodePtr at = node; at != nullptr;) {
    for (HtmlNodePtr before = at->prev_sibling.lock(); before != nullptr;
         before = before->prev_sibling.lock()) {
      if (const std::optional<LineBefore> tail = TailOf(*before)) return *tail;
    }
    HtmlNodePtr up = at->parent.lock();
    if (up == nullptr || HoldsItsLines(*up)) return LineBefore::kStart;
    at = std::move(up);
  }
  return LineBefore::kStart;
}

bool NothingFollowsOnLine(const HtmlNodePtr& node) {
  for (HtmlNodePtr at = node; at != nullptr;) {
    for (HtmlNodePtr next = at->next_sibling.lock(); next != nullptr;
         next = next->next_sibling.lock()) {
      if (IsBlockNode(*next) || next->tag_name == "br") return true;
      if (ShowsSomething(next)) return false;
    }
    HtmlNodePtr up = at->parent.lock();
    if (up == nullptr || HoldsItsLines(*up)) return true;
    at = std::move(up);
  }
  return true;
}

}  // namespace brevane::docs::ooxml::importer::doc
