/*
 * Reads xmlns declarations out of plain text and rewrites their URIs. WithMainNamespaceNames works
 * from the views that ParsePrefixMappings returns: their place in the text tells which stretches
 * to copy and which to replace, so spacing, quotes and prefixes come through as written.
 */
#include "collab/ooxml/xmlns/prefix_mappings.h"

#include "collab/ooxml/xmlns/namespace_map.h"

namespace brevane::docs::ooxml {
namespace {

constexpr std::string_view kXmlns = "xmlns:";

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string_view SkipSpaces(std::string_view text) {
  while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
  return text;
}

}  // namespace

std::vector<PrefixMapping> ParsePrefixMappings(std::string_view mappings) {
  std::vector<PrefixMapping> found;
  for (std::string_view rest = SkipSpaces(mappings); rest.starts_with(kXmlns);
       rest = SkipSpaces(rest)) {
    rest.remove_prefix(kXmlns.size());
    const size_t equals = rest.find('=');
    if (equals == std::string_view::npos) break;
    std::string_view prefix = rest.substr(0, equals);
    while (!prefix.empty() && IsSpace(prefix.back())) prefix.remove_suffix(1);
    rest = SkipSpaces(rest.substr(equals + 1));
    if (prefix.empty() || rest.empty() || (rest.front() != '\'' && rest.front() != '"')) break;
    // The quote that opened the URI must also close it, so the other kind can stand inside.
    const size_t close = rest.find(rest.front(), 1);
    if (close == std::string_view::npos) break;
    found.push_back({prefix, rest.substr(1, close - 1)});
    rest.remove_prefix(close + 1);
  }
  return found;
}

std::string WithMainNamespaceNames(std::string_view mappings) {
  std::string result;
  size_t copied = 0;
  for (const PrefixMapping& mapping : ParsePrefixMappings(mappings)) {
    const std::string_view main = Index2MainFullNsMap(GlobalNsFull2Index(mapping.uri));
    // The main name is empty for a namespace without an id, whose URI then stays as it is.
    if (main.empty() || main == mapping.uri) continue;
    // The URI is a view into `mappings`, so the difference is its offset: 9 for the U of
    // xmlns:a='U'.
    const size_t at = mapping.uri.data() - mappings.data();
    result.append(mappings.substr(copied, at - copied)).append(main);
    copied = at + mapping.uri.size();
  }
  // Takes in whatever follows the last replaced URI, including text that did not parse.
  return result.append(mappings.substr(copied));
}

}  // namespace brevane::docs::ooxml
