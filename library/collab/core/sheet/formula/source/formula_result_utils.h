// Calculated results as sheet mutations: one set-range mutation per sheet carrying a cell delta for
// every calculated cell, and the mutations that attach external data sources to the cells they
// fill. The host of a calculation applies them like any other edit.
#pragma once

#include <memory>
#include <vector>

#include "collab/core/base/command/mutation.h"
#include "collab/core/sheet/formula/calculate/calc_value_cache.h"
#include "collab/ooxml/pb/sml.pb.h"

namespace brevane::docs::core::sheet::formula {

using MutationPtr = std::shared_ptr<core::Mutation>;

// By sheet id, then start row, start column, end row and end column.
std::vector<GridRange> SortedRanges(std::vector<GridRange> ranges);

// STCellExtType_image for an image result, else the default.
model::STCellExtType GetCellExtType(int32_t ext_data_type);

// One set-range mutation per sheet with at least one cell, over the bounding box of its cells, in
// row and then column order; its value and style deltas hold what the cells' deltas name. Sheets
// come in id order.
std::vector<MutationPtr> GenerateSetRangeMutation(const CalcValueCache::Results& results);

// Attaches the source to the ranges.
MutationPtr GenerateAddExternalDataForCellMutation(
    const std::shared_ptr<FormulaExternalDataSource>& source, const std::vector<GridRange>& ranges);
// One mutation per source, in the order of their identifying texts, each with its ranges sorted.
std::vector<MutationPtr> GenerateAddExternalDataForCellMutation(
    const CalcValueCache::ExternalSources& sources);

}  // namespace brevane::docs::core::sheet::formula
