// The cursor of a worksheet imported in row slices.
#pragma once

#include <cstdint>
#include <vector>

#include "collab/core/base/command/import_event.h"

namespace brevane::docs::ooxml::importer::sheet {

// Rows and columns are 0-based; the slice's rectangle is inclusive.
struct WorksheetSliceContext {
  // The cursors count the `row` elements of the sheet data in the order in which they are read:
  // that of `order` where it has positions, else that of the sheet data.
  int64_t row_cursor = 0;    // The next `row` element to read.
  int64_t slice_cursor = 0;  // The first `row` element that the slice read.
  // The positions of the `row` elements in the order of their numbers, where the sheet data lists
  // numbered rows out of order, so that each slice holds rows apart from every other's; empty: the
  // order of the sheet data.
  std::vector<int> order;
  // The slice's rows, from the least to the greatest that it read.
  int64_t start_row = 0;
  int64_t start_col = 0;
  int64_t end_row = 0;
  int64_t end_col = 0;
  int64_t current_row = -1;  // Of the last row read; -1 before the first.
  core::ImportMode slice_mode = core::ImportMode::kSliced;
  int64_t slice_rows = 2300;

  // The position in the sheet data of the `row` element read at `cursor`.
  int RowAt(int64_t cursor) const {
    return order.empty() ? static_cast<int>(cursor) : order[static_cast<size_t>(cursor)];
  }
};

}  // namespace brevane::docs::ooxml::importer::sheet
