// Reads a style sheet's text into selectors and at-rules. Only the selectors are understood: each
// rule's declarations stay raw text on its selector, for the CSS value code to read.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "collab/core/base/css/selector/css_selector.h"

namespace selector {

class CSSParser {
 public:
  // Reads `text`, forgetting the results of an earlier parse. A rule whose selector cannot be
  // read (a pseudo-element, ":not()", "[a=5]") is skipped up to the end of its block, and the
  // parse goes on; the result is false when one was skipped. An at-rule ends at its ";" or with
  // its block. Linear in the text.
  bool parseByString(std::string_view text);

  // The rules' selectors in source order, each with its declaration text as `rule_text`. The
  // caller takes them.
  std::vector<std::unique_ptr<Selector>> getSelectors() { return std::move(selectors_); }
  // The at-rules in source order.
  std::vector<KeywordItem> getKeywords() { return std::move(keywords_); }

 private:
  std::vector<std::unique_ptr<Selector>> selectors_;
  std::vector<KeywordItem> keywords_;
};

}  // namespace selector
