/*
 * Keeps a part's outgoing relationships as an owning list plus two indexes, by id and by type.
 * AddRelationship fills all three; the lookups read the indexes, or those of a twin while one is
 * alive. Destruction empties the indexes before the owned tree is freed.
 */
#include "collab/ooxml/package/part.h"

#include <algorithm>

#include "bedrock/intrinsic/shared_tree.h"
#include "collab/ooxml/package/part_location.h"

namespace brevane::docs::ooxml {

Part::Part(std::string_view type, std::string_view location, std::string_view content_type,
           const PartPtr& parent)
    : type(type), location(location), content_type(content_type), parent(parent) {}

Part::~Part() {
  // The indexes hold the targets too: each part that dies with us drops them first, so that a
  // target held from elsewhere is told by its count of references.
  const auto drop_indexes = [](Part& part) noexcept {
    part.by_id_.clear();
    part.by_type_.clear();
  };
  drop_indexes(*this);
  FreeSharedChildren<Part, &Part::targets>(*this, drop_indexes);
}

void Part::AddRelationship(std::string_view id, std::string_view type, const PartPtr& part) {
  if (!part) return;
  targets.push_back(part);
  AddRelationshipExplicitly(id, part);
  AddRelationshipImplicitly(type, part);
}

void Part::AddRelationshipExplicitly(std::string_view id, const PartPtr& part) {
  if (!id.empty()) by_id_[std::string(id)] = part;
}

void Part::AddRelationshipImplicitly(std::string_view type, const PartPtr& part) {
  // After two parts of one type, this key finds the second; the first is still in `targets`.
  if (!type.empty()) by_type_[std::string(type)] = part;
}

PartPtr Part::RelationshipById(std::string_view id) const {
  // The lock keeps the twin alive during the lookup. Its index replaces this part's own, with no
  // fallback on a miss, and a twin of the twin is not followed.
  const PartPtr twin = twin_.lock();
  return FindOrDefault(twin ? twin->by_id_ : by_id_, id);
}

PartPtr Part::RelatinonshipByType(std::string_view type) const {
  const PartPtr twin = twin_.lock();
  return FindOrDefault(twin ? twin->by_type_ : by_type_, type);
}

PartPtr Part::GetReference(std::string_view key) const {
  if (PartPtr part = RelationshipById(key)) return part;
  return RelatinonshipByType(key);
}

std::vector<std::string> Part::GetOriginRelationshipId(const PartPtr& part) const {
  std::vector<std::string> ids;
  if (!part) return ids;
  for (const auto& [id, related] : by_id_) {
    // Fields are compared, not pointers, because each relationship makes its own Part: two ids
    // that lead to one image are both returned.
    if (related && related->location == part->location && related->type == part->type &&
        related->external == part->external) {
      ids.push_back(id);
    }
  }
  std::ranges::sort(ids);
  return ids;
}

std::string Part::RelLocation() const { return DefaultRelsLocation(location); }

}  // namespace brevane::docs::ooxml
