#include "collab/core/base/css/css_global_parser.h"

#include "bedrock/strings/ascii.h"
#include "bedrock/strings/split.h"

namespace brevane::docs::core::css {
namespace {

// The text without its comments and HTML comment markers. An unclosed comment runs to the end.
std::string StripComments(std::string_view text) {
  std::string clean;
  clean.reserve(text.size());
  for (size_t at = 0; at < text.size();) {
    if (text.compare(at, 2, "/*") == 0) {
      const size_t end = text.find("*/", at + 2);
      if (end == std::string_view::npos) break;
      at = end + 2;
    } else if (text.compare(at, 4, "<!--") == 0) {
      at += 4;
    } else if (text.compare(at, 3, "-->") == 0) {
      at += 3;
    } else {
      clean += text[at++];
    }
  }
  return clean;
}

// The end of the block whose "{" stands just before `at`, past its "}", and whether it holds
// blocks of its own; npos for a block that the text ends inside.
std::pair<size_t, bool> BlockEnd(std::string_view text, size_t at) {
  size_t depth = 0;
  bool nested = false;
  char quote = 0;
  for (; at < text.size(); ++at) {
    const char c = text[at];
    if (c == '\\') {
      ++at;
    } else if (quote != 0) {
      if (c == quote) quote = 0;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == '{') {
      ++depth;
      nested = true;
    } else if (c == '}') {
      if (depth == 0) return {at + 1, nested};
      --depth;
    }
  }
  return {std::string_view::npos, nested};
}

}  // namespace

void CssGlobalParser::ParseGlobalStyle(std::string_view text) {
  const std::string clean = StripComments(text);
  const std::string_view sheet = clean;
  size_t at = 0;
  while (at < sheet.size()) {
    const size_t open = sheet.find('{', at);
    if (open == std::string_view::npos) return;
    std::string_view selector = TrimAsciiWhitespace(sheet.substr(at, open - at));
    // An at-rule without a block, such as @import, ends at its ";".
    if (const size_t semicolon = selector.rfind(';'); semicolon != std::string_view::npos) {
      selector = TrimAsciiWhitespace(selector.substr(semicolon + 1));
    }
    const auto [end, nested] = BlockEnd(sheet, open + 1);
    if (end == std::string_view::npos) return;
    at = end;
    const std::string_view body = TrimAsciiWhitespace(sheet.substr(open + 1, end - open - 2));
    if (nested || body.empty() || selector.empty()) continue;
    const std::unique_ptr<CssAttr> declarations = ParseAttr(body);
    for (const std::string_view piece : BasicStrSplit(selector, ",")) {
      SaveStyles(std::make_unique<CssAttr>(*declarations), piece);
    }
  }
}

void CssGlobalParser::SaveStyles(std::unique_ptr<CssAttr> declarations, std::string_view selector) {
  selector = TrimAsciiWhitespace(selector);
  if (selector == "@font-face") return;
  if (selector.starts_with("@list")) {
    lists_[std::string(TrimAsciiWhitespace(selector.substr(5)))] = std::move(declarations);
    return;
  }
  rules_[std::string(selector)] = std::move(declarations);
}

void CssGlobalParser::MergeGlobalListStyle(const std::string& name,
                                           const std::shared_ptr<CssAttr>& set) const {
  if (const auto found = lists_.find(name); found != lists_.end()) set->CopyFrom(*found->second);
}

}  // namespace brevane::docs::core::css
