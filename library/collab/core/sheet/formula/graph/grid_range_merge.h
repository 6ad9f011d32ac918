// Merging blocks of cells into fewer blocks, as the graph does with the cells of one formula.
#pragma once

#include <string>
#include <vector>

#include "collab/core/sheet/grid/location.h"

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

}  // namespace brevane::docs::core::sheet::formula
