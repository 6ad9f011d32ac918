// How a set-cell mutation is written by what the sheet holds rather than by the area of its block.
// The applier writes by this plan, and the undo restores by the same plan, so the two always agree
// on what changes.
#pragma once

#include <optional>
#include <vector>

#include "collab/core/sheet/grid/location.h"
#include "collab/core/sheet/mutation/cell/cell_mutations.h"
#include "collab/core/sheet/mutation/pb/dimension_mutation_data.pb.h"

namespace brevane::docs::core::sheet {

class Worksheet;

// The parts of a set-cell mutation's write that are not one delta per cell of its block.
struct SparseCellWrite {
  // For a format over whole rows or whole columns: the change of the lines' default style, one info
  // over the lines of the block, laid over each run of the lines by the row and column property
  // merge. Absent when the lines keep their properties.
  std::optional<mutation::pb::DimensionInfo> lines;
  // The cells that the delta is written to, row by row and each once: every stored cell of the
  // block and, with `lines`, every cell without a value record that shows a crossing line's
  // default style (a row's under a column format, a column's under a row format in a row without
  // one), which would otherwise take the new line style in place of its own.
  std::vector<Location> cells;
};

// The plan of `mutation` on `worksheet`, which must be the mutation's sheet, or nothing when every
// cell of the block is to be written. There is a plan when the delta leaves a cell that holds
// nothing as it is (it only clears parts), and when it changes only the style, with parts that a
// default style holds, of whole rows or whole columns (a grid range with an open end). The
// mutation must be valid and in bounds; its block is taken inside the sheet's counts. Costs what
// the block holds and the runs of the lines' properties, not its area.
std::optional<SparseCellWrite> PlanSparseCellWrite(const SetCellMutation& mutation,
                                                   const Worksheet& worksheet);

}  // namespace brevane::docs::core::sheet
