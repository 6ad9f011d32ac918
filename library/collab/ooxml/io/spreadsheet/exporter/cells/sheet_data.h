// The rows of a worksheet part: one row element for each row with stored cells, stored row
// properties or a filter's hiding, and one cell element for each stored cell, in row and column
// order.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_set>
#include <utility>
#include <vector>

#include "bedrock/error/error_or.h"
#include "collab/ooxml/pb/sheet.pb.h"

namespace brevane::docs::ooxml::exporter::sheet {

// The stored cells of one row, columns ascending.
struct RowCells {
  int64_t row = 0;
  std::vector<int64_t> columns;
};

struct SheetDataSource {
  int64_t row_count = 0;
  int64_t column_count = 0;
  // The rows with cells, rows ascending.
  std::vector<RowCells> rows;
  // The row's stored properties, or null.
  std::function<std::shared_ptr<const model::CTRowSml>(int64_t row)> property;
  // The rows that have stored properties, ascending; those from `row_count` on are not written.
  std::vector<int64_t> property_rows;
  // The rows that the sheet's filters hide.
  const std::unordered_set<int>* hidden_rows = nullptr;
  // The index in the styles part of the cell format equal to a row's default style.
  std::function<int32_t(const model::CTDxf& style)> style_index;
  // Fills the element of one stored cell.
  std::function<ErrorRef(int64_t row, int64_t column, model::CTCell& cell)> write_cell;
  // Told the height in pixels of each row with cells that has one.
  std::function<void(int64_t row, double pixels)> row_height;
  // Given the rows as they are made, some thousands at a time and in order, after which they are
  // cleared: the worksheet's sheet data then stays empty, and no more than one batch of rows is
  // held. Without it, the rows are added to the worksheet's sheet data. Its failure ends the rows.
  std::function<ErrorRef(model::CTSheetData& rows)> take_rows;
};

// The rectangle of the rows written and the columns of their cells, zero-based; all 0 when nothing
// is written.
struct UsedRange {
  int64_t first_row = 0;
  int64_t first_column = 0;
  int64_t last_row = 0;
  int64_t last_column = 0;
};

// Writes the sheet data of `worksheet`, or hands its rows to `take_rows`; fails as the cell writer
// or the taker does.
ErrorOr<UsedRange> ExportSheetData(const SheetDataSource& source, model::CTWorksheet& worksheet);

}  // namespace brevane::docs::ooxml::exporter::sheet
