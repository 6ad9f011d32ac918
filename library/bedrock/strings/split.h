// Splitting and joining text.
#pragma once

#include <cstddef>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace brevane::docs {

// Writes to `out` the views of `text` between the occurrences of `separator`, empty ones included.
// A text shorter than the separator gives no piece; an empty separator does not split.
template <typename Out>
Out BasicStrSplitTo(std::string_view text, std::string_view separator, Out out) {
  if (text.size() < separator.size()) return out;
  for (size_t at; !separator.empty() && (at = text.find(separator)) != std::string_view::npos;) {
    *out++ = text.substr(0, at);
    text.remove_prefix(at + separator.size());
  }
  *out++ = text;
  return out;
}

// The pieces of BasicStrSplitTo as a list.
std::vector<std::string_view> BasicStrSplit(std::string_view text, std::string_view separator);

struct BasicStrJoinOptions {
  size_t limit = std::numeric_limits<size_t>::max();
  std::string_view separator = ", ";
  std::string_view prefix = "";
  std::string_view suffix = "";
  std::string_view overflow_marker = "...";  // Stands for the elements beyond `limit`.
};

// Joins a sequence of texts. No separator comes before the overflow marker.
template <typename Iterator>
std::string BasicStrJoin(Iterator first, Iterator last, const BasicStrJoinOptions& options = {}) {
  std::string text(options.prefix);
  for (size_t count = 0; first != last && count < options.limit; ++first, ++count) {
    if (count != 0) text += options.separator;
    text += *first;
  }
  if (first != last) text += options.overflow_marker;
  text += options.suffix;
  return text;
}

namespace core::stringutil {

// Splits at every character that occurs in `separators`, and drops the empty pieces.
std::vector<std::string> Split(std::string_view text, std::string_view separators);

}  // namespace core::stringutil
}  // namespace brevane::docs
