// Turns an HTML document into a tree of HtmlDomNodes whose CSS properties are resolved. Gumbo
// parses the HTML; the tree takes, for each element, in CSS order: the strategy's tag processors,
// the matching rules of the document's style elements (importance, then specificity, then source
// order), the style attribute, and what the parent passes on by inheritance. The head is left
// out, and so are the nodes under a false conditional comment. Linked and imported style sheets
// are not read. Elements nested deeper than limits::kMaxHtmlDepth hang from the element at that
// depth, so their text stays. Nothing recurses along the tree.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "absl/container/flat_hash_map.h"
#include "bedrock/error/error.h"
#include "bedrock/error/error_or.h"
#include "bedrock/nio/device/device.h"
#include "collab/ooxml/io/html/tree/html_dom_node.h"
#include "collab/ooxml/io/html/tree/html_node_css_selector.h"
#include "collab/ooxml/io/html/tree/html_node_strategy.h"

namespace brevane::docs::ooxml::importer {

inline constexpr ErrorConst HtmlPathEmptyError{30001, "html_file_path emtpy"};
inline constexpr ErrorConst HtmlOpenFailedError{30002, "open file failed"};
inline constexpr ErrorConst HtmlReadFailedError{30002, "read file failed"};

// The parse options: which of Gumbo's other node kinds become nodes (as texts, but templates),
// and whether the display kind follows the "display" property instead of the tag name.
enum HtmlParseOption : uint64_t {
  kHtmlKeepWhitespaceText = 1,
  kHtmlKeepTemplates = 2,
  kHtmlKeepComments = 4,
  kHtmlKeepCdata = 8,
  kHtmlDisplayFromCss = uint64_t{0xff} << 32,
};

class HtmlNodeParser {
 public:
  // The parsed declarations of one rule's block, shared by every element the rule matches.
  struct SelectorParseCache {
    CssPropertyMap values;
  };

  HtmlNodeParser(std::shared_ptr<HtmlNodeStrategy> strategy,
                 std::shared_ptr<HtmlNodeCssSelector> style_sheets, uint64_t options);
  virtual ~HtmlNodeParser() = default;

  // The root ("root") of the tree of the HTML file at a local path.
  ErrorOr<HtmlDomNode> Parse(std::string_view path);
  // The same for the bytes of a source, read as UTF-8.
  ErrorOr<HtmlDomNode> Parse(nio::Source source);
  // The same for a text. A NUL and an invalid byte become U+FFFD, as HTML says.
  ErrorOr<HtmlDomNode> ParseHtml(std::string_view html);

  // The values of a declaration block, parsed once per distinct text. A later declaration of a
  // name wins; one without a colon is dropped.
  std::shared_ptr<SelectorParseCache> GetCssStylesBySelectorRule(std::string_view declarations);

 private:
  struct Build;

  std::shared_ptr<HtmlNodeStrategy> strategy_;
  std::shared_ptr<HtmlNodeCssSelector> style_sheets_;
  absl::flat_hash_map<std::string, std::shared_ptr<SelectorParseCache>> rule_cache_;
  uint64_t options_;
};

// Whether a conditional comment's text turns skipping on (true), off (false) or leaves it
// (nothing): "[endif]" ends it, "[if supportX]" and "[if !supportX]" test X against
// `supported`.
std::optional<bool> EvaluateConditionalComment(std::string_view text,
                                               const std::vector<std::string>& supported);

}  // namespace brevane::docs::ooxml::importer
