// The row order that a custom view's filter shows when it carries a sort, and the sort keys of
// cells that it is made of.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "collab/core/sheet/worksheet/cell_view.h"

namespace brevane::docs::core::sheet {

class Worksheet;

// The kind of a cell's sort key.
enum class SortableValueType : int32_t {
  kSortEmpty = 0,
  kSortNumber = 1,
  kSortString = 2,
  kSortBool = 3,
  kSortError = 4,
  kSortStar = 5,
  kSortImage = 6,
  kSortCheckbox = 7,
};

// The kind of the cell's sort key: a checkbox, picture or rating cell by its kind, else by its
// value (a formula by its result). Text that is empty, and a cell that fits no kind, sort as
// empty.
SortableValueType GetSortableValueType(const CellView& cell);

// Installs in the worksheet's view manager the order in which the view `view_id` shows the rows of
// its filter: the rows below the header that hold a value, sorted by the first sort condition,
// from the first row below the header on, each view row that shows another data row mapped to it.
// An empty id empties the map. A view, filter or sort that is missing leaves the map as it is.
void RefreshFilterViewSortedMap(Worksheet& worksheet, const std::string& view_id);

}  // namespace brevane::docs::core::sheet
