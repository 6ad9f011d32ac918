#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "bedrock/text/string_map.h"

namespace brevane::docs::ooxml {

struct Part;
using PartPtr = std::shared_ptr<Part>;

// A part of a package, as reached through one relationship: two relationships to one location make
// two of these. A part owns the parts it refers to; the links back are weak.
struct Part {
  Part(std::string_view type, std::string_view location, std::string_view content_type,
       const PartPtr& parent = nullptr);
  ~Part();  // Does not recurse, however long the chain of relationships.

  // Appends `part` to `targets` and files it under `id` and `type`, where these are not empty,
  // replacing earlier entries. Does nothing for a null part.
  void AddRelationship(std::string_view id, std::string_view type, const PartPtr& part);
  // File `part` under one key alone; `targets` stays as it is.
  void AddRelationshipExplicitly(std::string_view id, const PartPtr& part);
  void AddRelationshipImplicitly(std::string_view type, const PartPtr& part);

  // Makes the look-ups below answer from `twin`, an earlier part of the same location that holds
  // the relationships, for as long as it lives.
  void ShareRelationshipsOf(const PartPtr& twin) { twin_ = twin; }

  // Null when there is none.
  PartPtr RelationshipById(std::string_view id) const;
  PartPtr RelatinonshipByType(std::string_view type) const;
  // By relationship id, failing that by relationship type.
  PartPtr GetReference(std::string_view key) const;

  // The ids, sorted, that lead to a part with the type, location and `external` flag of `part`.
  std::vector<std::string> GetOriginRelationshipId(const PartPtr& part) const;

  // Where this part's relationships are.
  std::string RelLocation() const;

  // The type of the relationship that leads here.
  std::string type;
  // The absolute name in the package; for an external part the target as written.
  std::string location;
  std::string content_type;  // May be empty.
  // Of a relationships part: the part whose relationships it lists. Of a part being written: the
  // part that refers to it.
  std::weak_ptr<Part> parent;
  // On import, of a part that is read ahead of the part that refers to it: that part.
  std::weak_ptr<Part> referrer;
  bool external = false;
  // On export: whether a relationships part is written for this part.
  bool can_have_rels = false;
  // The relationship's Target attribute, as written.
  std::string target;
  // The related parts in the order added, duplicates included.
  std::vector<PartPtr> targets;

 private:
  StringMap<PartPtr> by_id_;
  StringMap<PartPtr> by_type_;
  std::weak_ptr<Part> twin_;
};

}  // namespace brevane::docs::ooxml
