/*
 * Cuts an "mso-list" value at its blanks into a list name and a level, giving an empty name or
 * level 0 rather than an error for what it cannot read.
 */
#include "collab/ooxml/io/html/document/mso_list_info.h"

#include <algorithm>
#include <string_view>

#include "bedrock/lexconv/number.h"

namespace brevane::docs::ooxml::importer::doc {

MsoListInfo ParseMsoListInfo(const std::string& value) {
  const std::string_view text = value;
  const size_t first_blank = text.find(' ');
  if (first_blank == std::string_view::npos) return {};
  const std::string_view name = text.substr(0, first_blank);
  std::string_view level_word = text.substr(first_blank + 1);
  // Without a second blank, find gives npos and substr keeps the whole rest, so "l2 level3" still
  // yields "level3".
  level_word = level_word.substr(0, level_word.find(' '));

  MsoListInfo info{.list_name = std::string(name)};
  constexpr std::string_view kLevel = "level";
  if (!level_word.starts_with(kLevel)) return info;
  const ErrorOr<int32_t> level =
      lexconv::FromBasicString<int32_t>(level_word.substr(kLevel.size()));
  // A number that parses is pulled into range (0 and -4 become 1, 10 becomes 9); one that does not
  // leaves level 0, on which PHandler::NumberByMsoList numbers nothing.
  if (level.ok()) info.level = std::clamp(*level, 1, kMaxMsoListLevel);
  return info;
}

}  // namespace brevane::docs::ooxml::importer::doc
