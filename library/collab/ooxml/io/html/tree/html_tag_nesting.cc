#include "collab/ooxml/io/html/tree/html_tag_nesting.h"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

#include "bedrock/strings/ascii.h"

namespace brevane::docs::ooxml::importer {
namespace {

// Elements that never hold others open: the void ones, and those that the next of their kind
// or their parent's end closes.
constexpr std::array<std::string_view, 36> kFlatElements = {
    "area",  "base",  "br",     "col",      "embed",  "hr",       "img",     "input", "link",
    "meta",  "param", "source", "track",    "wbr",    "basefont", "bgsound", "frame", "keygen",
    "p",     "li",    "dt",     "dd",       "option", "optgroup", "tr",      "td",    "th",
    "thead", "tbody", "tfoot",  "colgroup", "rb",     "rt",       "rp",      "rtc",   "image"};

// Elements whose content is text up to their end tag.
constexpr std::array<std::string_view, 9> kRawTextElements = {
    "script", "style", "textarea", "title", "xmp", "iframe", "noembed", "noframes", "plaintext"};

template <size_t N>
bool Contains(const std::array<std::string_view, N>& names, std::string_view name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

// The end of the tag that starts at `at` (its "<"), past its ">"; quoted attribute values may
// hold ">". The end of the text when the tag is not closed.
size_t TagEnd(std::string_view html, size_t at) {
  char quote = 0;
  for (size_t i = at + 1; i < html.size(); ++i) {
    const char c = html[i];
    if (quote != 0) {
      if (c == quote) quote = 0;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == '>') {
      return i + 1;
    }
  }
  return html.size();
}

// The end of a raw text element's content: the "<" of its end tag, or the end of the text.
size_t RawTextEnd(std::string_view html, size_t at, std::string_view name) {
  for (size_t found = html.find("</", at); found != std::string_view::npos;
       found = html.find("</", found + 2)) {
    if (EqualsIgnoreCase(html.substr(found + 2, name.size()), name)) return found;
  }
  return html.size();
}

}  // namespace

std::string_view CapTagNesting(std::string_view html, size_t budget, std::string& storage) {
  std::vector<std::pair<size_t, size_t>> dropped;  // Ranges of the tags left out.
  size_t depth = 0;
  size_t at = html.find('<');
  while (at != std::string_view::npos && at + 1 < html.size()) {
    const char next = html[at + 1];
    if (html.compare(at, 4, "<!--") == 0) {
      const size_t end = html.find("-->", at + 4);
      at = end == std::string_view::npos ? end : html.find('<', end + 3);
      continue;
    }
    const bool closing = next == '/';
    const size_t name_start = at + (closing ? 2 : 1);
    if (name_start >= html.size() || !IsAsciiAlpha(html[name_start])) {
      const size_t end = next == '!' || next == '?' || closing ? TagEnd(html, at) : at + 1;
      at = html.find('<', end);
      continue;
    }
    size_t name_end = name_start;
    while (name_end < html.size() && !IsAsciiWhitespace(html[name_end]) && html[name_end] != '/' &&
           html[name_end] != '>') {
      ++name_end;
    }
    const std::string name = ToLowerAscii(html.substr(name_start, name_end - name_start));
    const size_t end = TagEnd(html, at);
    // Raw text holds no elements, so its element is flat too, and is never dropped.
    const bool raw = Contains(kRawTextElements, name);
    const bool flat =
        raw || Contains(kFlatElements, name) || html.substr(at, end - at).ends_with("/>");
    if (closing) {
      if (!flat && depth > 0) {
        if (depth > budget) dropped.emplace_back(at, end);
        --depth;
      }
    } else if (!flat) {
      ++depth;
      if (depth > budget) dropped.emplace_back(at, end);
    }
    at = !closing && raw ? RawTextEnd(html, end, name) : html.find('<', end);
  }
  if (dropped.empty()) return html;
  storage.clear();
  storage.reserve(html.size());
  size_t kept = 0;
  for (const auto& [start, end] : dropped) {
    storage.append(html.substr(kept, start - kept));
    kept = end;
  }
  storage.append(html.substr(kept));
  return storage;
}

}  // namespace brevane::docs::ooxml::importer
