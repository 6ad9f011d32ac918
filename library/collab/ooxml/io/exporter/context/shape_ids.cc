/*
 * Keeps one table of old ids per open frame; a shape or a connector end, whichever comes first,
 * takes the number for both.
 */
#include "collab/ooxml/io/exporter/context/shape_ids.h"

#include <string>

namespace brevane::docs::ooxml::exporter {

void ShapeIds::LeaveFrame() {
  // The part's own table stays even after an unmatched leave, since back() needs one.
  if (frames_.size() > 1) frames_.pop_back();
}

uint32_t ShapeIds::ForShape(std::string_view old_id, uint32_t& counter) {
  NewId& id = frames_.back()[std::string(old_id)];
  // A repeated old id gets a fresh number, which later connector ends then use.
  if (!id.awaits_shape) id.number = counter++;
  id.awaits_shape = false;
  return id.number;
}

uint32_t ShapeIds::ForConnectorEnd(std::string_view old_id, uint32_t& counter) {
  const auto [entry, is_new] = frames_.back().try_emplace(std::string(old_id));
  if (is_new) entry->second = {.number = counter++, .awaits_shape = true};
  return entry->second.number;
}

}  // namespace brevane::docs::ooxml::exporter
