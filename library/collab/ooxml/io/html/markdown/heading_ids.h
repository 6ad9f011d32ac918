// The ids that GitHub gives the headings of a Markdown file, by which a link "#id" of the file
// reaches a heading: the heading's text in lower case, every character but letters, marks,
// digits, connectors ("_"), "-" and blanks left out, and each blank made "-". A heading whose id
// an earlier one took has "-1" added, the next "-2", and so on.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

namespace brevane::docs::ooxml::importer::markdown {

// The id of a heading of `text` (UTF-8; a byte that is no UTF-8 is left out), before repeats.
std::string HeadingSlug(std::string_view text);

// Hands out the ids of one file's headings in their order.
class HeadingIds {
 public:
  // The id of the next heading, of `text`.
  std::string Next(std::string_view text);

 private:
  // Each id handed out, with the count of repeats of it seen so far.
  std::unordered_map<std::string, int> taken_;
};

}  // namespace brevane::docs::ooxml::importer::markdown
