// What the export of a presentation keeps across its parts, under ExtraType::kSlide of the export
// package context: the numbers of its masters, the themes that its masters relate, and the inks of
// its shapes, written as alternatives of the pictures that stand for them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "bedrock/text/string_map.h"
#include "collab/ooxml/io/base/extra.h"
#include "collab/ooxml/tree/tree_node.h"

namespace brevane::docs::ooxml::exporter::slide {

class SlideExtra : public Extra {
 public:
  bool empty() const override { return false; }

  // The number of a master's p:sldMasterId; the first number given stays.
  void SetMasterIdSame(std::string_view master_id, uint64_t number);
  std::optional<uint64_t> FindMasterIdSame(std::string_view master_id) const;

  // The id under which a master relates its theme: the theme's own the first time, and a new id
  // standing for the same theme after that, since each master has a theme part of its own.
  std::string RelateTheme(const std::string& theme_id);
  // The model theme that a related id stands for.
  std::string_view ThemeIdOf(std::string_view related_id) const;

  // Keeps `choice`, an mc:Choice element that holds the ink of the shape `shape_id` in the part at
  // `location`, unless one is kept there already; a null one is ignored.
  void CacheInk(std::string_view location, std::string_view shape_id, TreeNodePtr choice);
  // Null when none is kept.
  TreeNodePtr FindInk(std::string_view location, std::string_view shape_id) const;
  // Files the ink of `old_id` under `new_id` when the shape is renumbered. Renumbered inks are kept
  // apart from those not yet renumbered, so a new id that equals another shape's old one loses
  // neither ink. Of two shapes renumbered to one id, the first keeps it.
  void ReplaceCachedInkId(std::string_view location, std::string_view old_id,
                          std::string_view new_id);

 private:
  struct PartInks {
    StringMap<TreeNodePtr> cached;      // By the shape ids of the model.
    StringMap<TreeNodePtr> renumbered;  // By the ids written.
  };

  StringMap<uint64_t> master_numbers_;
  StringMap<std::string> related_themes_;  // The model theme, by related id.
  StringMap<PartInks> inks_;               // By part location.
};

}  // namespace brevane::docs::ooxml::exporter::slide
