// A guard in front of the HTML parser: it takes time in the square of the number of elements
// open at once, so a page of 200,000 nested elements kept it busy for six minutes.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace brevane::docs::ooxml::importer {

// `html`, or a copy in `storage` without the start tags that would stand more than `budget`
// elements deep, and the end tags that close them, so that their text stays. The depth is
// counted from the tags as written: void elements, those that close themselves (p, li, td and
// the like) and those of raw text (script, style) do not count, nor does what comments and raw
// text hold.
// Linear in the text.
std::string_view CapTagNesting(std::string_view html, size_t budget, std::string& storage);

}  // namespace brevane::docs::ooxml::importer
