#pragma once

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "collab/core/sheet/grid/location.h"
#include "collab/core/sheet/grid/range_rtree.h"

namespace brevane::docs::core::sheet {

// The merged ranges of one sheet, which never overlap: a new merge may meet at most one merged
// range, which it then replaces. Ranges keep the order in which they were added. Below 500 ranges
// every question scans the list; from 500 on, counting the ranges that a range meets goes through
// an R-tree, which every change keeps in step and every insertion or deletion rebuilds.
class MergeManager {
 public:
  static constexpr size_t kIndexThreshold = 500;

  // Valid, and meets fewer than two merged ranges.
  bool IsMergeValid(const GridRange& range) const;
  // Some merged range equals it.
  bool IsUnmergeValid(const GridRange& range) const;

  // Merges a valid range that meets at most one merged range, which it replaces; else nothing.
  void AddMergedGrid(const GridRange& range);
  // Removes the merged range equal to `range`; nothing when there is none.
  void RemoveMergedGrid(const GridRange& range);
  void Erase(const GridRange& range);

  // How many merged ranges `range` meets, and one of them (a range of (-1, -1) for none).
  std::pair<int32_t, GridRange> CountIntersectsAndGetIntersectedGridRange(
      const GridRange& range) const;
  // Copies of the merged ranges that meet `range`, in list order.
  std::vector<GridRange> GetIntersections(const GridRange& range) const;

  // Rows or columns inserted or deleted. A deletion drops the ranges it leaves invalid or shrinks
  // to one cell.
  void Insert(int64_t pos, int64_t count, model::STDimensionType dimension);
  void Delete(int64_t pos, int64_t count, model::STDimensionType dimension);

  const std::vector<GridRange>& merged_grids() const { return merged_grids_; }
  bool indexed() const { return merge_rects_.has_value(); }

 private:
  void InitMergeRectsIfNeed(bool force);
  void EraseFromMergeRectsIfNeed(const GridRange& range);

  std::vector<GridRange> merged_grids_;
  // Merge id: the 1-based position of the range when its entry was made.
  std::optional<RangeRTree<int32_t>> merge_rects_;
};

}  // namespace brevane::docs::core::sheet
