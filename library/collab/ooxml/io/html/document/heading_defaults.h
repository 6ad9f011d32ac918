// What a heading's style holds of its level on both roads from pages and Markdown: its outline
// level, the kerning of the first level and the size of its letters.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace brevane::docs::ooxml::importer {

struct HeadingDefaults {
  int32_t outline_level;
  std::optional<double> kern;
  // The size of its letters, complex scripts' alike.
  std::optional<double> size;
};

// Of h1 to h6, in their order.
inline constexpr std::array<HeadingDefaults, 6> kHeadingDefaults = {{
    {0, 440, 440},
    {1, std::nullopt, 320},
    {2, std::nullopt, 320},
    {3, std::nullopt, 280},
    {4, std::nullopt, 280},
    {5, std::nullopt, 240},
}};

// The level of a heading's tag, 1 for "h1" to 6 for "h6"; 0 for any other tag.
inline int HeadingLevel(std::string_view tag) {
  if (tag.size() != 2 || tag[0] != 'h' || tag[1] < '1' || tag[1] > '6') return 0;
  return tag[1] - '0';
}

}  // namespace brevane::docs::ooxml::importer
