// Sets of CSS declarations as texts, and the reading of declaration lists such as a style
// attribute's text.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace brevane::docs::core::css {

// The declarations of one element or one style sheet rule: property name to value text, both as
// written. Callers read and write `attrs` directly; its order means nothing.
struct CssAttr {
  std::unordered_map<std::string, std::string> attrs;

  // Adds the entry unless the name is present; a present entry keeps its value.
  void Emplace(const std::string& name, const std::string& value);
  void Remove(const std::string& name);
  // Adds every entry of `other` whose name is absent here.
  void CopyFrom(const CssAttr& other);
  // "name:value;" for each entry, in the map's order.
  std::string ToString() const;
};

// One declaration of a list, as views into the list's text, trimmed of ASCII white space. The
// value is everything after the first colon; `has_colon` is false for a declaration without one,
// whose whole text is the name.
struct CssDeclaration {
  std::string_view name;
  std::string_view value;
  bool has_colon = false;
};

// The non-blank declarations of `text`, split at the semicolons that stand outside quotes and
// parentheses and after no backslash. Linear in the text.
std::vector<CssDeclaration> SplitCssDeclarations(std::string_view text);

// Reads a style attribute's text. A later declaration of a name replaces an earlier one; a
// declaration without a colon gives its name the empty value; a trailing "!important" is dropped.
std::unique_ptr<CssAttr> ParseAttr(std::string_view text);

// The 24 properties that the tag-handler pipeline holds back when a child takes over its parent's
// declarations.
bool IsNotInheritableAttr(std::string_view name);

}  // namespace brevane::docs::core::css
