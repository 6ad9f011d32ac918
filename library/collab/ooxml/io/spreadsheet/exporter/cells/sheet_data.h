// The rows of a worksheet part, as their markup: one row element for each row with stored cells,
// stored row properties or a filter's hiding, and one cell element for each stored cell, in row
// and column order.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "bedrock/error/error_or.h"
#include "collab/ooxml/io/spreadsheet/exporter/cells/row_markup.h"
#include "collab/ooxml/pb/sheet.pb.h"

namespace brevane::docs::ooxml::exporter::sheet {

// A stored cell of a row: its column, and what the cell writer is handed with it, the id of the
// cell's record in the sheet's grid of cells, or -1 where it has none.
struct StoredCell {
  int32_t column = 0;
  int32_t record = -1;
};

// The stored cells of one row, columns ascending.
struct RowCells {
  int64_t row = 0;
  std::vector<StoredCell> cells;
};

struct SheetDataSource {
  int64_t row_count = 0;
  int64_t column_count = 0;
  // The rows with cells, rows ascending.
  std::vector<RowCells> rows;
  // The row's stored properties, or null; they stay as they are while the rows are written.
  std::function<const model::CTRowSml*(int64_t row)> property;
  // The rows whose stored properties hold anything, ascending, each with what `property` gives
  // for it; those from `row_count` on are not written.
  std::vector<std::pair<int64_t, const model::CTRowSml*>> property_rows;
  // The rows that the sheet's filters hide.
  const std::unordered_set<int>* hidden_rows = nullptr;
  // The index in the styles part of the cell format equal to a row's default style.
  std::function<int32_t(const model::CTDxf& style)> style_index;
  // Appends the element of one stored cell, with its record, to `markup`.
  std::function<ErrorRef(int64_t row, int64_t column, int32_t record, std::string& markup)>
      write_cell;
  // Told the height in pixels of each row with cells that has one.
  std::function<void(int64_t row, double pixels)> row_height;
  // Writes what the row writer does not know of a row.
  GeneralMarkup general;
  // Given the markup of the rows as they are made, some thousands of rows at a time and in order,
  // after which it is cleared: no more than one batch of rows is held. Its failure ends the rows.
  std::function<ErrorRef(std::string& markup)> take_rows;
};

// The rectangle of the rows written and the columns of their cells, zero-based; all 0 when nothing
// is written.
struct UsedRange {
  int64_t first_row = 0;
  int64_t first_column = 0;
  int64_t last_row = 0;
  int64_t last_column = 0;
};

// Hands the rows of the sheet data to `take_rows`; fails as the cell writer or the taker does, and
// with 15014 for a row that the general mapping fails.
ErrorOr<UsedRange> ExportSheetData(const SheetDataSource& source);

}  // namespace brevane::docs::ooxml::exporter::sheet
