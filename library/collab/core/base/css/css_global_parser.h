// The rules of an HTML document's style elements as attribute sets by selector text, for the
// tag-handler pipeline; word-processor list definitions ("@list l0:level1") go to a map of their
// own.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "collab/core/base/css/css_attr.h"

namespace brevane::docs::core::css {

class CssGlobalParser {
 public:
  using Rules = std::unordered_map<std::string, std::shared_ptr<CssAttr>>;

  // Adds the rules of a style sheet's text; a later rule of the same selector text replaces an
  // earlier one. Comments and HTML comment markers are removed, each selector of a comma list
  // gets the rule, a block with blocks inside (@media) is skipped whole, and an at-rule without a
  // block ends at its ";". Linear in the text.
  void ParseGlobalStyle(std::string_view text);
  // Stores one rule under its trimmed selector text: "@font-face" is dropped, "@list name" goes
  // to the list map under "name".
  void SaveStyles(std::unique_ptr<CssAttr> declarations, std::string_view selector);
  // Adds to `set` the declarations of the list level `name` that it lacks.
  void MergeGlobalListStyle(const std::string& name, const std::shared_ptr<CssAttr>& set) const;

  const Rules& rules() const { return rules_; }
  const Rules& lists() const { return lists_; }

 private:
  Rules rules_;
  Rules lists_;
};

}  // namespace brevane::docs::core::css
