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
  // Each loads a style sheet and reads it, forgetting the results of an earlier parse; false at
  // once, with those results kept, for an empty text or path or a file that cannot be read. A
  // rule whose selector cannot be read (a pseudo-element, ":not()", "[a=5]") is skipped up to the
  // end of its block, and the parse goes on; the result is false when one was skipped. An at-rule
  // ends at its ";" or with its block. Linear in the text. The rules of a file carry its path.
  bool parseByString(std::string_view text);
  bool parseByFile(std::string_view path);

  // Load without reading, for parse(); false as for the parses above.
  bool prepareByString(std::string_view text);
  bool prepareByFile(std::string_view path);
  // Reads what was loaded last, as the parses above.
  bool parse();

  // The rules' selectors in source order, each with its declaration text as `rule_text`. The
  // caller takes them.
  std::vector<std::unique_ptr<Selector>> getSelectors() { return std::move(selectors_); }
  // The at-rules in source order.
  std::vector<KeywordItem> getKeywords() { return std::move(keywords_); }
  // Forgets the results that were not taken.
  void cleanRes() {
    selectors_.clear();
    keywords_.clear();
  }

 private:
  std::string buffer_;
  std::string source_path_;  // Empty for a text.
  std::vector<std::unique_ptr<Selector>> selectors_;
  std::vector<KeywordItem> keywords_;
};

}  // namespace selector
