/*
 * Implements the splits that return lists, one of views into the text, the other of copies.
 */
#include "bedrock/strings/split.h"

#include <iterator>

namespace brevane::docs {

std::vector<std::string_view> BasicStrSplit(std::string_view text, std::string_view separator) {
  std::vector<std::string_view> pieces;
  BasicStrSplitTo(text, separator, std::back_inserter(pieces));
  return pieces;
}

std::vector<std::string> core::stringutil::Split(std::string_view text,
                                                 std::string_view separators) {
  std::vector<std::string> pieces;
  for (size_t begin = text.find_first_not_of(separators); begin != std::string_view::npos;) {
    const size_t end = text.find_first_of(separators, begin);
    pieces.emplace_back(text.substr(begin, end - begin));
    // After the last piece end is npos: substr has cut its count to the text's end, and this
    // search finds nothing.
    begin = text.find_first_not_of(separators, end);
  }
  return pieces;
}

}  // namespace brevane::docs
