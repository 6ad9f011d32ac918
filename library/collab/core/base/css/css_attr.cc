/*
 * Reads CSS declaration lists into maps from name to value, and merges such maps.
 * SplitCssDeclarations cuts the text into views, which are good only while the text lives;
 * ParseAttr copies them into strings, so its map outlives the text. Within one text the later
 * declaration wins, but Emplace and CopyFrom keep the entry already there, so when maps are merged
 * the source copied first wins. Names are compared exactly, with no folding of case, in the map
 * and in the list of properties that are not inherited.
 */
#include "collab/core/base/css/css_attr.h"

#include <algorithm>
#include <array>

#include "bedrock/strings/ascii.h"

namespace brevane::docs::core::css {
namespace {

constexpr std::array<std::string_view, 24> kNotInheritableAttrs = {
    "vertical-align", "border",         "mso-border-alt", "text-decoration", "width",
    "height",         "margin",         "margin-bottom",  "margin-left",     "margin-right",
    "margin-top",     "border-width",   "border-color",   "border-top",      "border-bottom",
    "border-left",    "border-right",   "padding",        "padding-left",    "padding-right",
    "padding-top",    "padding-bottom", "background",     "background-color"};

constexpr std::string_view kImportant = "!important";

}  // namespace

void CssAttr::Emplace(const std::string& name, const std::string& value) {
  attrs.try_emplace(name, value);
}

void CssAttr::Remove(const std::string& name) { attrs.erase(name); }

void CssAttr::CopyFrom(const CssAttr& other) {
  for (const auto& [name, value] : other.attrs) attrs.try_emplace(name, value);
}

std::string CssAttr::ToString() const {
  std::string text;
  for (const auto& [name, value] : attrs) {
    text.append(name).append(":").append(value).append(";");
  }
  return text;
}

std::vector<CssDeclaration> SplitCssDeclarations(std::string_view text) {
  std::vector<CssDeclaration> declarations;
  const auto add = [&](std::string_view piece) {
    const size_t colon = piece.find(':');
    CssDeclaration declaration;
    declaration.has_colon = colon != std::string_view::npos;
    // Without a colon the count is npos, and substr then takes the whole piece as the name.
    declaration.name = TrimAsciiWhitespace(piece.substr(0, colon));
    if (declaration.has_colon) declaration.value = TrimAsciiWhitespace(piece.substr(colon + 1));
    // Drops blank pieces, such as the one inside ";;", but keeps ":red" with an empty name, which
    // ParseAttr skips.
    if (!declaration.name.empty() || !declaration.value.empty()) {
      declarations.push_back(declaration);
    }
  };
  char quote = 0;
  size_t depth = 0;
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\\') {
      // Steps over the escaped character, so an escaped semicolon does not split and an escaped
      // quote does not close the string. A backslash at the very end takes `i` past the size,
      // which ends the loop.
      ++i;
    } else if (quote != 0) {
      if (c == quote) quote = 0;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == '(') {
      ++depth;
    } else if (c == ')') {
      // A stray ")" must leave the depth at 0: the unsigned count would wrap, and later semicolons
      // would no longer split.
      if (depth > 0) --depth;
    } else if (c == ';' && depth == 0) {
      add(text.substr(start, i - start));
      start = i + 1;
    }
  }
  // The last declaration needs no semicolon. After an unclosed quote or parenthesis, all the text
  // from `start` on is one piece.
  if (start < text.size()) add(text.substr(start));
  return declarations;
}

// Declarations are split where CSS splits them, outside quotes and parentheses, and a value runs
// to the declaration's end: split at every semicolon and colon, "font-family: 'a;b'" would give a
// stray name and "url(c:/a.png)" would be cut to "url(c". A declaration without a name adds
// nothing, where a name made of its value would style nothing either.
std::unique_ptr<CssAttr> ParseAttr(std::string_view text) {
  auto attr = std::make_unique<CssAttr>();
  for (const CssDeclaration& declaration : SplitCssDeclarations(text)) {
    if (declaration.name.empty()) continue;
    std::string_view value = declaration.value;
    if (value.ends_with(kImportant)) {
      // Cutting the suffix from "red !important" leaves "red ", so the blank before it is trimmed
      // as well.
      value = TrimAsciiWhitespace(value.substr(0, value.size() - kImportant.size()));
    }
    attr->attrs.insert_or_assign(std::string(declaration.name), std::string(value));
  }
  return attr;
}

bool IsNotInheritableAttr(std::string_view name) {
  return std::find(kNotInheritableAttrs.begin(), kNotInheritableAttrs.end(), name) !=
         kNotInheritableAttrs.end();
}

}  // namespace brevane::docs::core::css
