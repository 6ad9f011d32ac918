#pragma once

#include <cstdint>
#include <optional>

#include "bedrock/error/error.h"
#include "collab/core/sheet/applier/cell_delta.h"
#include "collab/core/sheet/grid/location.h"
#include "collab/core/sheet/mutation/cell/plain_cells.h"
#include "collab/core/sheet/mutation/pb/cell_for_formula_mutation_data.pb.h"

namespace brevane::docs::core::sheet {

class SetRangeMutation;
class Sheet;
class Workbook;
class Worksheet;

// The range that the filter of the worksheet's active custom view covers, if it has one.
std::optional<GridRange> GetDirtyRangeForCustomSheetView(const Worksheet& worksheet);

// Gives the cell its place in a pivot table, or clears it for a null `reference`. The reference's
// style names an entry of `xfs`; one outside it leaves the cell unstyled.
void ApplyPivotTableResultToPivotTableCellDataGrid(int32_t row, int32_t col,
                                                   const mutation::pb::CTPivotTableRef* reference,
                                                   const XfDelta& xfs, Worksheet& worksheet,
                                                   CellDeltaIdMapper& mapper);

// The sheet step of a set range, with `mapper` for the ids that its positions have been given so
// far: one mutation given in batches keeps one mapper over all of them.
ErrorRef WriteSetRangeWith(Workbook& workbook, Sheet& sheet, const SetRangeMutation& change,
                           CellDeltaIdMapper& mapper);

// The steps of a set range of the cells of a plain batch, without a delta per cell. The check
// fails as the set range's would (12002 for an invalid batch or a style outside its table, 12003,
// 12048, 12004); the workbook step marks the dirty ranges of the cells that get a value; the sheet
// step writes the cells on their own sheet, refusing the batch whole with 12002 or, past the
// workbook's budget of `budget_cells` more content cells, with the dimension limit, and keeps the
// formula managers of `sheet` up with them. Writing them moves the batch's calculation data into
// the sheet's value store and records their ids in `stored_calc_datas`; a batch refused before
// keeps them.
ErrorRef CheckPlainCells(const Workbook& workbook, const PlainCells& cells);
void MarkPlainCells(Workbook& workbook, const PlainCells& cells);
ErrorRef WritePlainCells(Workbook& workbook, Sheet& sheet, PlainCells& cells);

}  // namespace brevane::docs::core::sheet
