// The range arithmetic of the graph: merging blocks of cells into fewer blocks, splitting them,
// and moving them when rows or columns are inserted, deleted or moved. Pure functions.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "collab/core/sheet/formula/change/formula_mutation.h"
#include "collab/core/sheet/formula/graph/graph_data_source.h"
#include "collab/core/sheet/grid/location.h"
#include "collab/ooxml/pb/sheet.pb.h"

namespace brevane::docs::core::sheet::formula {

enum class MergeDirection : int32_t {
  kNone = 0,
  kHorizontal = 1,  // same rows, the second starts in the column after the first ends
  kVertical = 2,    // same columns, the second starts in the row after the first ends
};

// How `b` continues `a` when they share a whole side; kNone for ranges that overlap, lie on
// different sheets or meet along part of a side only.
MergeDirection GetGridRangeMergeDirection(const GridRange& a, const GridRange& b);

// Disjoint ranges joined where two share a whole side: first along rows, then along columns. Equal
// ranges count once. The result is in a fixed order (sheet, then position). Linear after a sort.
std::vector<GridRange> MergeNonIntersectGridRanges(std::vector<GridRange> ranges);
// Any ranges: the cells they cover, as disjoint blocks joined as above.
std::vector<GridRange> MergeGridRanges(std::vector<GridRange> ranges);

// The key of a range for hash maps: its sheet id and the four bounds.
std::string GenerateGridRangeKey(const GridRange& range);

// Overlapping ranges cut into pieces that cover the same cells without overlapping: each range
// less the ranges before it. Sheet ids are not compared.
std::vector<GridRange> SplitIntersectGridRanges(const std::vector<GridRange>& ranges);

// ---- Rows and columns inserted or deleted (`insert` false: deleted) ----

// The change cuts into the range: an insertion point strictly inside it, a deletion that meets it.
// Whole rows ignore column changes and whole columns row changes; the sheet is not tested.
bool ShouldRebuildAfterInsertDeleteDimension(const DimensionMutationData& record, bool insert,
                                             const GridRange& range);
// The range lies wholly after the change and shifts.
bool ShouldUpdateAfterInsertDeleteDimension(const DimensionMutationData& record, bool insert,
                                            const GridRange& range);
// Applies the change to a range of its sheet; whether the range was affected. A range wholly inside
// deleted rows or columns comes out invalid.
bool ApplyMutationToGridRange(const DimensionMutationData& record, bool insert, GridRange& range);
// The range after the change, less the inserted rows or columns.
std::vector<GridRange> GetSplittedGridRangeAfterInsertDimension(const DimensionMutationData& record,
                                                                bool insert,
                                                                const GridRange& range);

// ---- Bands of whole rows or columns moved ----

// The whole rows (or columns) that move.
GridRange GetMovedGridRangeAfterMapRange(const MapRangeMutationData& record);
// Where the part of `range` inside the moving band lands; invalid when it has none.
GridRange GetDividedGridRangeAfterMapRange(const MapRangeMutationData& record,
                                           const GridRange& range);

// Calls visit(row, col) row by row over the range, capped at the inclusive limits.
void IterateGridRange(const GridRange& range, int64_t row_limit, int64_t col_limit,
                      const std::function<void(int64_t, int64_t)>& visit);
// The sheets a reference part reads: its run of sheets (as the source gives it, or its two ids
// without one), or `own` when it names none.
std::vector<std::string> GetSheetIdsFromPart(SupportedGraphStoreDataSource* source,
                                             const model::CTFormulaRangeInfo& part,
                                             const std::string& own);

}  // namespace brevane::docs::core::sheet::formula
