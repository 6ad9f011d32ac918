// Writing row and column properties, which the property applier and the whole-line formats of the
// set-cell applier share.
#pragma once

#include "collab/core/sheet/mutation/pb/dimension_mutation_data.pb.h"

namespace brevane::docs::core::sheet {

class Worksheet;

// Lays the row or column properties of `info` over each stored run of its lines, by the property
// merge, so that each run keeps what `info` does not say. Lines past the sheet's edge are left out;
// an info of any other type, or with a negative or reversed band, changes nothing. O(runs touched).
void MergeAndSetDimensionProperty(Worksheet& worksheet, const mutation::pb::DimensionInfo& info);

}  // namespace brevane::docs::core::sheet
