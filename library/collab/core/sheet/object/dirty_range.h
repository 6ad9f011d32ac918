#pragma once

#include <map>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "collab/core/base/store/copy_on_write.h"
#include "collab/core/sheet/grid/location.h"

namespace brevane::docs::core::sheet {

inline constexpr char kDirtyRangeForUserModify[] = "USER_MODIFIED";
inline constexpr char kDirtyRangeForStructuralChange[] = "STRUCTURAL";
inline constexpr char kDirtyRangeForTransitiveExploration[] = "DIRTY_FOR_TRANSITIVE_EXPLORATION";
inline constexpr char kDirtyRangeForClear[] = "CLEAR";

using GridRangeSet = std::unordered_set<GridRange, GridRangeHash>;

// The ranges to evaluate again, by reason (any category text). A set holds each range once.
class DirtyRangeTracker {
 public:
  // Adds the whole-sheet range of the sheet under "STRUCTURAL".
  void AddStructuralChange(const std::string& sheet_id);
  GridRangeSet GetAllStructuralChanges() const;
  void AddDirtyRanges(const std::string& category, const std::vector<GridRange>& ranges);
  // Replaces a category's set; an empty list leaves the category present and empty.
  void SetDirtyRanges(const std::string& category, const std::vector<GridRange>& ranges);

  // Moves the ranges of one sheet; a deletion drops every range it leaves invalid.
  void Insert(const std::string& sheet_id, model::STDimensionType type, int32_t index,
              int32_t count);
  void Delete(const std::string& sheet_id, model::STDimensionType type, int32_t index,
              int32_t count);

  const std::map<std::string, GridRangeSet>& dirty_ranges() const { return dirty_ranges_; }

 private:
  void Shift(bool insert, const std::string& sheet_id, model::STDimensionType type, int32_t index,
             int32_t count);

  std::map<std::string, GridRangeSet> dirty_ranges_;
};

// One tracker per kind of evaluation: formulas (0), conditional formats (1), data validations (2)
// and pivot tables (3).
struct DirtyRangeTrackers {
  void Insert(const std::string& sheet_id, model::STDimensionType type, int32_t index,
              int32_t count);
  void Delete(const std::string& sheet_id, model::STDimensionType type, int32_t index,
              int32_t count);

  // The tracker of a set-dirty-ranges mutation's evaluation type; any value outside 1 to 3 gives
  // the formula tracker.
  DirtyRangeTracker& ByEvaluationType(int32_t evaluation_type);

  DirtyRangeTracker formula_tracker;
  DirtyRangeTracker conditional_format_tracker;
  DirtyRangeTracker data_validation_tracker;
  DirtyRangeTracker pivot_table_tracker;
};

}  // namespace brevane::docs::core::sheet
