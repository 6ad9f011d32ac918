/*
 * Gives presentational tags such as b, u and small their CSS values and runs processors around a
 * node's styling. The constructor maps tags to processors; Check runs their BeforeProcess and
 * Apply their AfterProcess, each for "*", then for the tag, then for what GetNodeProcessor
 * returns. The built-in processors write straight into the node's css_properties, and since they
 * come first in the cascade, a style rule can replace what they set.
 */
#include "collab/ooxml/io/html/tree/html_node_strategy.h"

#include "collab/core/base/css/css_font.h"
#include "collab/core/base/css/css_keywords.h"
#include "collab/core/base/css/css_property_names.h"

namespace brevane::docs::ooxml::importer {
namespace {

namespace css = core::css;

// A value of kind T named `name` made from `text`, as a builder makes it.
template <typename T>
std::shared_ptr<css::CssPropertyValue> MakeValue(std::string_view name, std::string_view text) {
  return css::BuildCssPropertyValue<T>(name)(text);
}

// `line` and `text` have to name the same decoration: the text makes the value when the node has
// none, the enum joins a set already there. Decorations thus add up instead of replacing each
// other. A value of another type under this name is left as it is.
bool AddLine(HtmlDomNode& node, css::TextDecorationLine line, const std::string& text) {
  const auto found = node.css_properties.find(std::string(css::kTextDecorationLine));
  if (found == node.css_properties.end()) {
    node.css_properties.emplace(css::kTextDecorationLine, CreateTextDecorationLineValue(text));
  } else if (auto lines = std::dynamic_pointer_cast<css::CssTextDecorationLine>(found->second)) {
    lines->lines.insert(line);
  }
  return true;
}

}  // namespace

std::shared_ptr<css::CssPropertyValue> CreateTextDecorationLineValue(const std::string& text) {
  return MakeValue<css::CssTextDecorationLine>(css::kTextDecorationLine, text);
}

bool TagSProcessor::BeforeProcess(std::shared_ptr<HtmlDomNode> node) {
  return AddLine(*node, css::TextDecorationLine::kLineThrough, "line-through");
}

bool TagInsProcessor::BeforeProcess(std::shared_ptr<HtmlDomNode> node) {
  return AddLine(*node, css::TextDecorationLine::kUnderline, "underline");
}

bool TagBProcessor::BeforeProcess(std::shared_ptr<HtmlDomNode> node) {
  // Assigns instead of adding, so an earlier weight is replaced, unlike the decoration lines.
  node->css_properties[std::string(css::kFontWeight)] =
      MakeValue<css::CssFontWeight>(css::kFontWeight, "bold");
  return true;
}

bool TagIProcessor::BeforeProcess(std::shared_ptr<HtmlDomNode> node) {
  node->css_properties[std::string(css::kFontStyle)] =
      MakeValue<css::CssEnumTypeProperty<css::FontStyleType>>("", "italic");
  return true;
}

bool TagBigProcessor::BeforeProcess(std::shared_ptr<HtmlDomNode> node) {
  node->css_properties[std::string(css::kFontSize)] =
      MakeValue<css::CssFontSize>(css::kFontSize, "large");
  return true;
}

bool TagSmallProcessor::BeforeProcess(std::shared_ptr<HtmlDomNode> node) {
  node->css_properties[std::string(css::kFontSize)] =
      MakeValue<css::CssFontSize>(css::kFontSize, "small");
  return true;
}

HtmlNodeStrategy::HtmlNodeStrategy() {
  // One instance serves several tags, s, del and strike for example, and all their nodes, so a
  // processor must keep no state about a single node.
  const auto strike = std::make_shared<TagSProcessor>();
  const auto underline = std::make_shared<TagInsProcessor>();
  const auto bold = std::make_shared<TagBProcessor>();
  const auto italic = std::make_shared<TagIProcessor>();
  processors_ = {
      {"s", {strike}},
      {"del", {strike}},
      {"strike", {strike}},
      {"ins", {underline}},
      {"u", {underline}},
      {"b", {bold}},
      {"strong", {bold}},
      {"i", {italic}},
      {"em", {italic}},
      {"cite", {italic}},
      {"big", {std::make_shared<TagBigProcessor>()}},
      {"small", {std::make_shared<TagSmallProcessor>()}},
  };
}

bool HtmlNodeStrategy::Check(std::shared_ptr<HtmlDomNode> node) {
  for (const std::string_view key : {std::string_view("*"), std::string_view(node->tag_name)}) {
    if (const auto found = processors_.find(key); found != processors_.end()) {
      // The result is ignored here; only a processor from GetNodeProcessor can make Check return
      // false, and the ones after it are then not run.
      for (const auto& processor : found->second) processor->BeforeProcess(node);
    }
  }
  for (const auto& processor : GetNodeProcessor(node->tag_name)) {
    if (!processor->BeforeProcess(node)) return false;
  }
  return true;
}

void HtmlNodeStrategy::Apply(std::shared_ptr<HtmlDomNode> node) {
  for (const std::string_view key : {std::string_view("*"), std::string_view(node->tag_name)}) {
    if (const auto found = processors_.find(key); found != processors_.end()) {
      for (const auto& processor : found->second) processor->AfterProcess(node);
    }
  }
  // Unlike in Check, no processor can cut this short.
  for (const auto& processor : GetNodeProcessor(node->tag_name)) processor->AfterProcess(node);
}

}  // namespace brevane::docs::ooxml::importer
