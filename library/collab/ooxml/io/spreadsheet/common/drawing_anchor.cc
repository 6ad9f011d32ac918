/*
 * Looks through the three kinds of anchor in a fixed order and hands out a pointer into the anchor
 * itself, so nothing is copied.
 */
#include "collab/ooxml/io/spreadsheet/common/drawing_anchor.h"

namespace brevane::docs::ooxml {

const model::CTGroupShapeDmlXdr* AnchoredGroup(const model::EGAnchorDmlXdr& anchor) {
  if (anchor.has_two_cell_anchor() && anchor.two_cell_anchor().has_grp_sp()) {
    return &anchor.two_cell_anchor().grp_sp();
  }
  if (anchor.has_one_cell_anchor() && anchor.one_cell_anchor().has_grp_sp()) {
    return &anchor.one_cell_anchor().grp_sp();
  }
  if (anchor.has_absolute_anchor() && anchor.absolute_anchor().has_grp_sp()) {
    return &anchor.absolute_anchor().grp_sp();
  }
  return nullptr;
}

model::CTGroupShapeDmlXdr* AnchoredGroup(model::EGAnchorDmlXdr& anchor) {
  // The static_cast picks the const overload; without it this would call itself without end.
  return const_cast<model::CTGroupShapeDmlXdr*>(
      AnchoredGroup(static_cast<const model::EGAnchorDmlXdr&>(anchor)));
}

}  // namespace brevane::docs::ooxml
