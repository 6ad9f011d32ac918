// The cursor of a worksheet imported in row slices.
#pragma once

#include <cstdint>

#include "collab/core/base/command/import_event.h"

namespace brevane::docs::ooxml::importer::sheet {

// Rows and columns are 0-based; the slice's rectangle is inclusive.
struct WorksheetSliceContext {
  int64_t row_cursor = 0;    // The next `row` element of the sheet data to read.
  int64_t slice_cursor = 0;  // The first `row` element that the slice read.
  // The slice's rows, from the least to the greatest that it read: a file may list its rows out of
  // order, and the rows after such a step back belong to the slice that reads them.
  int64_t start_row = 0;
  int64_t start_col = 0;
  int64_t end_row = 0;
  int64_t end_col = 0;
  int64_t current_row = -1;  // Of the last row read; -1 before the first.
  core::ImportMode slice_mode = core::ImportMode::kSliced;
  int64_t slice_rows = 2300;
};

}  // namespace brevane::docs::ooxml::importer::sheet
