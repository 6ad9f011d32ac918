/*
 * Draws the ids of parts, of elements and of direct requests from one counter, so that no two of
 * them can be equal.
 */
#include "collab/ooxml/io/importer/context/global_id_resolver.h"

#include <fmt/format.h>

namespace brevane::docs::ooxml::importer {

const std::string& GlobalIDResolver::PartGlobalID(std::string_view location) {
  return IdOf(part_ids_, location);
}

const std::string& GlobalIDResolver::ElementGlobalID(std::string_view location,
                                                     std::string_view key) {
  auto part = element_ids_.find(location);
  if (part == element_ids_.end()) part = element_ids_.try_emplace(std::string(location)).first;
  return IdOf(part->second, key);
}

// Six digits are the least width, not a limit: after "ffffff" comes "1000000".
std::string GlobalIDResolver::GenerateIoUniqueId() { return fmt::format("{:06x}", ++counter_); }

const std::string& GlobalIDResolver::IdOf(StringMap<std::string>& ids, std::string_view key) {
  auto found = ids.find(key);
  // The id is made only for a key not found, so asking again uses up no number.
  if (found == ids.end()) found = ids.emplace(key, GenerateIoUniqueId()).first;
  return found->second;
}

}  // namespace brevane::docs::ooxml::importer
