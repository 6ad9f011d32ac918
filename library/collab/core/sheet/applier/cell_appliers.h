#pragma once

#include <cstdint>
#include <optional>

#include "collab/core/sheet/applier/cell_delta.h"
#include "collab/core/sheet/grid/location.h"
#include "collab/core/sheet/mutation/pb/cell_for_formula_mutation_data.pb.h"

namespace brevane::docs::core::sheet {

class Worksheet;

// The range that the filter of the worksheet's active custom view covers, if it has one.
std::optional<GridRange> GetDirtyRangeForCustomSheetView(const Worksheet& worksheet);

// Gives the cell its place in a pivot table, or clears it for a null `reference`. The reference's
// style names an entry of `xfs`; one outside it leaves the cell unstyled.
void ApplyPivotTableResultToPivotTableCellDataGrid(int32_t row, int32_t col,
                                                   const mutation::pb::CTPivotTableRef* reference,
                                                   const XfDelta& xfs, Worksheet& worksheet,
                                                   CellDeltaIdMapper& mapper);

}  // namespace brevane::docs::core::sheet
