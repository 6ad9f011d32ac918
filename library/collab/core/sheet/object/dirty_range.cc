/*
 * Collects ranges under category names and keeps them in line with row and column changes. Each
 * tracker rebuilds its sets when a sheet shifts, and the group of four trackers passes each shift
 * to all of them, so that ranges noted earlier still point at the same cells whichever evaluation
 * reads them later.
 */
#include "collab/core/sheet/object/dirty_range.h"

namespace brevane::docs::core::sheet {

void DirtyRangeTracker::AddStructuralChange(const std::string& sheet_id) {
  dirty_ranges_[kDirtyRangeForStructuralChange].insert(MakeAllOfGridRange(sheet_id));
}

// Returns a copy, and looks the category up without creating it.
GridRangeSet DirtyRangeTracker::GetAllStructuralChanges() const {
  const auto found = dirty_ranges_.find(kDirtyRangeForStructuralChange);
  return found == dirty_ranges_.end() ? GridRangeSet() : found->second;
}

void DirtyRangeTracker::AddDirtyRanges(const std::string& category,
                                       const std::vector<GridRange>& ranges) {
  dirty_ranges_[category].insert(ranges.begin(), ranges.end());
}

void DirtyRangeTracker::SetDirtyRanges(const std::string& category,
                                       const std::vector<GridRange>& ranges) {
  dirty_ranges_[category] = GridRangeSet(ranges.begin(), ranges.end());
}

void DirtyRangeTracker::Insert(const std::string& sheet_id, model::STDimensionType type,
                               int32_t index, int32_t count) {
  Shift(true, sheet_id, type, index, count);
}

void DirtyRangeTracker::Delete(const std::string& sheet_id, model::STDimensionType type,
                               int32_t index, int32_t count) {
  Shift(false, sheet_id, type, index, count);
}

// Elements of a hash set cannot be changed in place because their hash would no longer fit, so
// each set is built anew from copies. Ranges that become equal through a shift merge into one.
// Ranges of other sheets are carried over without moving.
void DirtyRangeTracker::Shift(bool insert, const std::string& sheet_id, model::STDimensionType type,
                              int32_t index, int32_t count) {
  for (auto& [category, ranges] : dirty_ranges_) {
    GridRangeSet moved;
    for (GridRange range : ranges) {
      if (range.sheet_id == sheet_id) {
        insert ? range.Insert(index, count, type) : range.Delete(index, count, type);
      }
      if (insert || !range.IsInvalid()) moved.insert(std::move(range));
    }
    // A category whose ranges have all gone stays in the map with an empty set.
    ranges = std::move(moved);
  }
}

void DirtyRangeTrackers::Insert(const std::string& sheet_id, model::STDimensionType type,
                                int32_t index, int32_t count) {
  // The list holds pointers so that the members themselves are shifted and not copies of them.
  for (DirtyRangeTracker* tracker : {&formula_tracker, &conditional_format_tracker,
                                     &data_validation_tracker, &pivot_table_tracker}) {
    tracker->Insert(sheet_id, type, index, count);
  }
}

void DirtyRangeTrackers::Delete(const std::string& sheet_id, model::STDimensionType type,
                                int32_t index, int32_t count) {
  for (DirtyRangeTracker* tracker : {&formula_tracker, &conditional_format_tracker,
                                     &data_validation_tracker, &pivot_table_tracker}) {
    tracker->Delete(sheet_id, type, index, count);
  }
}

// The reference is to a member, so it lives as long as this object, and changes through it are
// seen by later shifts.
DirtyRangeTracker& DirtyRangeTrackers::ByEvaluationType(int32_t evaluation_type) {
  switch (evaluation_type) {
    case 1:
      return conditional_format_tracker;
    case 2:
      return data_validation_tracker;
    case 3:
      return pivot_table_tracker;
    default:
      return formula_tracker;
  }
}

}  // namespace brevane::docs::core::sheet
