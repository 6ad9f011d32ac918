/*
 * Turns keys into small numbers that stay the same when asked for again. Each resolver holds its
 * own Ordinals and differs in what it takes as the family: the source's location, the part type
 * with the source id, or the slot key. Numbers follow the order of first requests, so changing the
 * order of calls changes the output.
 */
#include "collab/ooxml/io/exporter/context/id_resolvers.h"

#include <algorithm>

#include "collab/ooxml/package/relationship_types.h"

namespace brevane::docs::ooxml::exporter {
namespace {

constexpr std::string_view kTypesCountedFromOne[] = {
    reltype::kNumbering,   reltype::kWorksheet,   reltype::kSlide,
    reltype::kSlideLayout, reltype::kSlideMaster, reltype::kOfficeDocument,
    reltype::kNotesSlide,  reltype::kNotesMaster, reltype::kTable,
};

// One key for both texts; a part type holds no space.
std::string Qualify(std::string_view part_type, std::string_view text) {
  return std::string(part_type).append(" ").append(text);
}

}  // namespace

size_t Ordinals::Of(std::string_view family, std::string_view key) {
  auto found = families_.find(family);
  if (found == families_.end()) found = families_.try_emplace(std::string(family)).first;
  StringMap<size_t>& keys = found->second;
  // The size is taken before the insertion, so a new key gets the count of earlier ones and a
  // known key keeps its number: a, b, a give 0, 1, 0. Removing keys would make numbers repeat.
  return keys.try_emplace(std::string(key), keys.size()).first->second;
}

std::string RelationshipIDResolver::CreatePartRelationshipID(const Part& source,
                                                             const Part& target) {
  // The leading letter keeps an external and an internal target of the same type and location
  // apart.
  const std::string key = (target.external ? "e" : "i") + Qualify(target.type, target.location);
  return "rId" + std::to_string(ordinals_.Of(source.location, key));
}

std::string ReferenceIDResolver::GenerateReferenceID(std::string_view part_type,
                                                     std::string_view src_id,
                                                     std::string_view key) {
  // The count is 1 for a listed type and 0 otherwise, so a type must be listed only once.
  const size_t start = std::ranges::count(kTypesCountedFromOne, part_type);
  return std::to_string(start + ordinals_.Of(Qualify(part_type, src_id), key));
}

std::string PartLocationSlotResolver::CreateLocationSlot(std::string_view slot_key,
                                                         std::string_view res_id) {
  // An empty id returns before Of is called and so uses up no number.
  return res_id.empty() ? std::string() : std::to_string(1 + ordinals_.Of(slot_key, res_id));
}

}  // namespace brevane::docs::ooxml::exporter
