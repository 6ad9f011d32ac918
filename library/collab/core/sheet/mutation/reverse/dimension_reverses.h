// The pieces of the undo of row and column mutations, for the other reverses that need them.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "collab/core/sheet/grid/location.h"
#include "collab/core/sheet/mutation/layout/dimension_mutations.h"
#include "collab/core/sheet/mutation/reverse/reverse_mutation.h"
#include "collab/core/sheet/store/dimension.h"

namespace brevane::docs::core::sheet {

class Worksheet;

// The patch that takes a row's (column's) properties back to `current` after `change`; null when
// there is nothing to take back. A row without properties (null) gets the patch that clears all.
std::shared_ptr<model::CTRowSml> GenerateReverseRow(const model::CTRowSml* current,
                                                    const model::CTRowSml& change);
std::shared_ptr<model::CTCol> GenerateReverseCol(const model::CTCol* current,
                                                 const model::CTCol& change);

// The infos that undo `infos` on `dimension`, in the order of the infos and, inside one, of the
// runs of equal present properties that it covers: one info per run, so a change to whole rows
// or columns costs the runs that the sheet has.
std::vector<std::shared_ptr<DimensionInfo>> GenerateReverseDimensionInfos(
    const Dimension& dimension, const google::protobuf::RepeatedPtrField<DimensionInfo>& infos);

// The set-range that gives the cells of `sheet` at `cells` back whole, as they stand now; null
// for no cells.
std::shared_ptr<Mutation> GenerateRestoreCellsMutation(const Worksheet& sheet,
                                                       std::span<const Location> cells);

// Whether `range` lies on `sheet_id` and straddles the boundary before `index`: it starts before
// it and reaches it. False for a type other than rows or columns.
bool IsIntersectGridRange(const std::string& sheet_id, model::STDimensionType type, int64_t index,
                          const GridRange& range);

}  // namespace brevane::docs::core::sheet
