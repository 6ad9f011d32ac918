// The parts of a spreadsheet drawing's anchor that the import and the export both look into.
#pragma once

#include "collab/ooxml/pb/sheet.pb.h"

namespace brevane::docs::ooxml {

// The group shape of the anchor's two-cell part, else of its one-cell part, else of its absolute
// part; null when none of them holds one.
model::CTGroupShapeDmlXdr* AnchoredGroup(model::EGAnchorDmlXdr& anchor);
const model::CTGroupShapeDmlXdr* AnchoredGroup(const model::EGAnchorDmlXdr& anchor);

}  // namespace brevane::docs::ooxml
