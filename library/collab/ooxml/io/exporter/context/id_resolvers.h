// The numbers and ids that one export hands out. All only grow, and answer a repeated question as
// they did the first time.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "bedrock/text/string_map.h"
#include "collab/ooxml/package/part.h"

namespace brevane::docs::ooxml::exporter {

// Numbers the keys of each family 0, 1, 2, ... in the order in which they are first asked for.
class Ordinals {
 public:
  size_t Of(std::string_view family, std::string_view key);

 private:
  StringMap<StringMap<size_t>> families_;
};

class RelationshipIDResolver {
 public:
  // "rId0", "rId1", ... for each location of a source. Targets differ by location and type.
  std::string CreatePartRelationshipID(const Part& source, const Part& target);

 private:
  Ordinals ordinals_;
};

// The ids by which content refers to its own objects: comments, notes, bookmarks, sheets.
class ReferenceIDResolver {
 public:
  // Counts for each pair of `part_type` and `src_id`, from 0 or 1 as the part type demands.
  std::string GenerateReferenceID(std::string_view part_type, std::string_view src_id,
                                  std::string_view key);

 private:
  Ordinals ordinals_;
};

// The numbers in part names.
class PartLocationSlotResolver {
 public:
  // "1", "2", ... for each slot key; empty for an empty resource id.
  std::string CreateLocationSlot(std::string_view slot_key, std::string_view res_id);

 private:
  Ordinals ordinals_;
};

}  // namespace brevane::docs::ooxml::exporter
