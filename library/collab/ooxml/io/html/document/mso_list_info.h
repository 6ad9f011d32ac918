// The list of a paragraph of Word-saved HTML, read from its "mso-list" value: the list's name,
// then "level" and a number, then words that do not matter here ("l0 level1 lfo1").
#pragma once

#include <cstdint>
#include <string>

namespace brevane::docs::ooxml::importer::doc {

// Numbering has nine levels.
inline constexpr int32_t kMaxMsoListLevel = 9;

struct MsoListInfo {
  std::string list_name;
  // 1 to 9, the last for every deeper level; 0 when the value names none.
  int32_t level = 0;
};

// Words are split at every single blank, so two blanks in a row leave the level word empty.
// A value of fewer than two words gives an empty name and level 0.
MsoListInfo ParseMsoListInfo(const std::string& value);

}  // namespace brevane::docs::ooxml::importer::doc
