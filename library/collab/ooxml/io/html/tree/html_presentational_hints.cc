#include "collab/ooxml/io/html/tree/html_presentational_hints.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "bedrock/lexconv/number.h"
#include "bedrock/strings/ascii.h"
#include "collab/core/base/css/css_value.h"

namespace brevane::docs::ooxml::importer {
namespace {

namespace css = core::css;

using Convert = std::optional<std::string> (*)(std::string_view text);

std::optional<std::string> AsWritten(std::string_view text) {
  if (text.empty()) return std::nullopt;
  return std::string(text);
}

std::optional<std::string> Alignment(std::string_view text) {
  std::string lower = ToLowerAscii(text);
  if (lower == "left" || lower == "right" || lower == "center" || lower == "justify") return lower;
  if (lower == "middle") return "center";
  return std::nullopt;
}

// A caption's align of "top" or "bottom" places it, where its other values align its text.
std::optional<std::string> CaptionSide(std::string_view text) {
  std::string lower = ToLowerAscii(text);
  if (lower == "top" || lower == "bottom") return lower;
  return std::nullopt;
}

std::optional<std::string> VerticalAlign(std::string_view text) {
  std::string lower = ToLowerAscii(text);
  if (lower == "top" || lower == "middle" || lower == "bottom" || lower == "baseline") return lower;
  return std::nullopt;
}

std::optional<std::string> Direction(std::string_view text) {
  std::string lower = ToLowerAscii(text);
  if (lower == "rtl" || lower == "ltr") return lower;
  return std::nullopt;
}

// A colour attribute: a CSS colour, or six hexadecimal digits without their "#", which old pages
// write as often ("ff0000") and browsers read as the same colour.
std::optional<std::string> LegacyColour(std::string_view text) {
  constexpr size_t kDigits = 6;
  if (text.size() == kDigits && text.find_first_not_of("0123456789abcdefABCDEF") == text.npos) {
    return std::string("#").append(text);
  }
  return AsWritten(text);
}

// A font element's size: 1 to 7, or a step from the default 3 ("+1", "-2"), clamped to 1 to 7,
// as the sizes that browsers give them.
std::optional<std::string> LegacyFontSize(std::string_view text) {
  constexpr std::array<std::string_view, 7> kSizes = {"10px", "13px", "16px", "18px",
                                                      "24px", "32px", "48px"};
  constexpr int kDefaultSize = 3;
  constexpr int kLargest = static_cast<int>(kSizes.size());
  const bool relative = !text.empty() && (text[0] == '+' || text[0] == '-');
  const ErrorOr<int> number = lexconv::FromBasicString<int>(text.substr(relative ? 1 : 0));
  if (!number.ok()) return std::nullopt;
  // Held first, so that no step of many digits overflows its sum.
  int size = std::clamp(*number, -kLargest, kLargest);
  if (relative) size = text[0] == '+' ? kDefaultSize + size : kDefaultSize - size;
  return std::string(kSizes[std::clamp(size, 1, kLargest) - 1]);
}

// A list's or an item's type: a kind of numbers by its letter or digit, whose case counts, or a
// bullet by its name in any case.
std::optional<std::string> ListType(std::string_view text) {
  constexpr std::pair<std::string_view, std::string_view> kNumbers[] = {{"1", "decimal"},
                                                                        {"a", "lower-alpha"},
                                                                        {"A", "upper-alpha"},
                                                                        {"i", "lower-roman"},
                                                                        {"I", "upper-roman"}};
  for (const auto& [type, style] : kNumbers) {
    if (text == type) return std::string(style);
  }
  std::string lower = ToLowerAscii(text);
  if (lower == "disc" || lower == "circle" || lower == "square" || lower == "none") return lower;
  return std::nullopt;
}

// One attribute of some elements (every element when `tags` is empty) and the property it stands
// for.
struct AttributeHint {
  std::string_view attribute;
  std::string_view property;
  Convert convert;
  std::initializer_list<std::string_view> tags;
};

const AttributeHint kAttributeHints[] = {
    {"align",
     "text-align",
     Alignment,
     {"p", "div", "h1", "h2", "h3", "h4", "h5", "h6", "caption", "td", "th", "tr", "tbody", "thead",
      "tfoot"}},
    {"align", "caption-side", CaptionSide, {"caption"}},
    {"bgcolor",
     "background-color",
     LegacyColour,
     {"body", "table", "tr", "td", "th", "thead", "tbody", "tfoot"}},
    {"valign", "vertical-align", VerticalAlign, {"td", "th", "tr", "thead", "tbody", "tfoot"}},
    {"text", "color", LegacyColour, {"body"}},
    {"color", "color", LegacyColour, {"font"}},
    {"face", "font-family", AsWritten, {"font"}},
    {"size", "font-size", LegacyFontSize, {"font"}},
    {"dir", "direction", Direction, {}},
    {"type", "list-style-type", ListType, {"ol", "ul", "li"}},
};

// An element that stands for fixed declarations.
struct ElementHint {
  std::string_view tag;
  std::string_view property;
  std::string_view value;
};

constexpr std::string_view kMonospace = "\"Courier New\"";

constexpr ElementHint kElementHints[] = {
    {"center", "text-align", "center"},
    {"mark", "background-color", "yellow"},
    {"mark", "color", "black"},
    {"pre", "font-family", kMonospace},
    {"code", "font-family", kMonospace},
    {"kbd", "font-family", kMonospace},
    {"samp", "font-family", kMonospace},
    {"tt", "font-family", kMonospace},
    {"listing", "font-family", kMonospace},
    {"xmp", "font-family", kMonospace},
    {"plaintext", "font-family", kMonospace},
};

void Put(HtmlDomNode& node, std::string_view property, std::string_view text) {
  std::shared_ptr<css::CssPropertyValue> value = css::CreateCssPropertyValueBuilder(property)(text);
  if (value != nullptr && value->valid)
    node.css_properties[std::string(property)] = std::move(value);
}

}  // namespace

void ApplyPresentationalHints(HtmlDomNode& node) {
  for (const ElementHint& hint : kElementHints) {
    if (hint.tag == node.tag_name) Put(node, hint.property, hint.value);
  }
  if (node.attributes.empty()) return;
  for (const AttributeHint& hint : kAttributeHints) {
    if (hint.tags.size() != 0 && std::ranges::find(hint.tags, node.tag_name) == hint.tags.end()) {
      continue;
    }
    const auto found = node.attributes.find(std::string(hint.attribute));
    if (found == node.attributes.end()) continue;
    if (const std::optional<std::string> text = hint.convert(found->second)) {
      Put(node, hint.property, *text);
    }
  }
}

}  // namespace brevane::docs::ooxml::importer
