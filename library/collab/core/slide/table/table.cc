/*
 * Keeps a slide table's cell grid in step with two side structures: the size lists for rows and
 * columns, and the merged areas. An insert checks its position and the size limits first, then
 * extends the size list, shifts the merges and finally grows the grid. A delete passes its
 * arguments to the size list and the merges before it tests whether the grid itself is affected.
 * Merges and cell properties take ranges that may run past the grid, with sentinel ends standing
 * for the last row or column.
 */
#include "collab/core/slide/table/table.h"

#include <algorithm>
#include <cstddef>
#include <utility>

#include "bedrock/limits/limits.h"

namespace brevane::docs::core::slide {
namespace {

inline constexpr ErrorConst kNoRowHeight{34, "out of range value for shape id"};
inline constexpr ErrorConst kNoColWidth{34, "out of range value for col_prop"};

}  // namespace

// The product is tested last, when both factors are known to be non-negative and within their own
// limits. A zero count passes, so a table may have rows without columns.
ErrorRef CheckTableSize(int64_t rows, int64_t cols) {
  if (rows < 0 || cols < 0 || rows > limits::kMaxSlideTableRows ||
      cols > limits::kMaxSlideTableCols || rows * cols > limits::kMaxSlideTableCells) {
    return InvalidArgumentError("table size beyond the limits, rows: {}, cols: {}", rows, cols);
  }
  return {};
}

Table::Table(std::string id, int64_t rows, int64_t cols) : BaseShape(std::move(id), kType) {
  // Clamping comes before the casts to size_t, which would turn a negative count into a huge one.
  rows = std::max<int64_t>(rows, 0);
  cols = std::max<int64_t>(cols, 0);
  cells_.reserve(static_cast<size_t>(rows));
  for (int64_t row = 0; row < rows; ++row) cells_.push_back(NewRow(cols));
}

// Allocates a separate Cell for each slot. Copying one row into several places would copy the
// pointers, and an edit to one cell would then show up in the others.
std::vector<std::shared_ptr<Cell>> Table::NewRow(int64_t cols) const {
  std::vector<std::shared_ptr<Cell>> row(static_cast<size_t>(cols));
  for (std::shared_ptr<Cell>& cell : row) cell = std::make_shared<Cell>();
  return row;
}

// The list takes a start and a length, so the inclusive bounds are converted: rows 0 to 2 become 3
// positions from 0.
void Table::SetTableRowHeight(int64_t first, int64_t last, double height) {
  model::CTTableRow row;
  row.mutable_h()->set_value(height);
  row_heights_->Modify(first, last - first + 1, row);
}

void Table::SetTableColWidth(int64_t first, int64_t last, double width) {
  model::CTTableCol col;
  col.mutable_w()->set_value(width);
  col_widths_->Modify(first, last - first + 1, col);
}

// An entry without `h` needs no test here, as protobuf reads an unset submessage as its default
// instance.
ErrorOr<double> Table::GetRowHeight(int64_t row) const {
  const auto entry = row_heights_->Covering(row);
  if (!entry) return kNoRowHeight();
  return entry.value().h().value();
}

ErrorOr<double> Table::GetColWidth(int64_t col) const {
  const auto entry = col_widths_->Covering(col);
  if (!entry) return kNoColWidth();
  return entry.value().w().value();
}

ErrorRef Table::InsertRow(int64_t index, int64_t count) {
  // A position outside the table changes nothing, not even the heights or the merges.
  if (index < 0 || count <= 0 || index > row_count()) return {};
  // Runs before the first change, so a refused insert leaves the heights, merges and grid as they
  // were.
  RETURN_IF_ERROR(CheckTableSize(row_count() + count, col_count()));
  row_heights_->Extend(index, count);
  merge_manager_->InsertRow(index, count);
  // Read before the grid grows: col_count() looks at the first row, which would be an empty
  // placeholder after an insert at 0.
  const int64_t cols = col_count();
  cells_.insert(cells_.begin() + static_cast<std::ptrdiff_t>(index), static_cast<size_t>(count),
                {});
  for (int64_t row = index; row < index + count; ++row) {
    cells_[static_cast<size_t>(row)] = NewRow(cols);
  }
  return {};
}

ErrorRef Table::InsertCol(int64_t index, int64_t count) {
  if (index < 0 || count <= 0 || index > col_count()) return {};
  RETURN_IF_ERROR(CheckTableSize(row_count(), col_count() + count));
  col_widths_->Extend(index, count);
  merge_manager_->InsertCol(index, count);
  if (cells_.empty()) return {};
  for (std::vector<std::shared_ptr<Cell>>& row : cells_) {
    // Built anew for each existing row, so that no two rows share the added cells.
    std::vector<std::shared_ptr<Cell>> added = NewRow(count);
    row.insert(row.begin() + static_cast<std::ptrdiff_t>(index), added.begin(), added.end());
  }
  return {};
}

void Table::DeleteRow(int64_t index, int64_t count) {
  row_heights_->Delete(index, count);
  merge_manager_->DeleteRow(index, count);
  if (count <= 0 || index < 0 || index >= row_count()) return;
  const int64_t stop = std::min(row_count(), index + count);
  cells_.erase(cells_.begin() + static_cast<std::ptrdiff_t>(index),
               cells_.begin() + static_cast<std::ptrdiff_t>(stop));
}

void Table::DeleteCol(int64_t index, int64_t count) {
  col_widths_->Delete(index, count);
  merge_manager_->DeleteCol(index, count);
  if (count <= 0 || cells_.empty() || index < 0 || index >= col_count()) return;
  const int64_t stop = std::min(col_count(), index + count);
  for (std::vector<std::shared_ptr<Cell>>& row : cells_) {
    row.erase(row.begin() + static_cast<std::ptrdiff_t>(index),
              row.begin() + static_cast<std::ptrdiff_t>(stop));
  }
}

void Table::Merge(const TableRange& range) {
  if (merge_manager_->IsMergeValid(range)) merge_manager_->AddMergedRange(range);
}

// Takes effect only for a range exactly equal to a stored one; naming part of a merged area does
// nothing.
void Table::Unmerge(const TableRange& range) {
  if (merge_manager_->IsUnmergeValid(range)) merge_manager_->RemoveMergedRange(range);
}

void Table::SetCellProperties(const TableRange& range,
                              const model::CTTableCellProperties& properties, bool clear) {
  if (cells_.empty() || range.IsInvalid()) return;
  // With zero columns this range ends at column -1 and is invalid, so it intersects nothing and
  // the call returns.
  const TableRange own({0, 0}, {row_count() - 1, col_count() - 1});
  if (!own.Intersects(range)) return;
  // Only the ends need clipping, since a valid, intersecting range already starts inside the grid.
  // In a 2 by 3 table, (1,1)-(5,5) becomes row 1, columns 1 to 2.
  const int64_t last_row = std::min(range.end().row, row_count() - 1);
  const int64_t last_col = std::min(range.end().col, col_count() - 1);
  for (int64_t row = range.start().row; row <= last_row; ++row) {
    for (int64_t col = range.start().col; col <= last_col; ++col) {
      Cell& cell = *cells_[static_cast<size_t>(row)][static_cast<size_t>(col)];
      if (clear) {
        // Clearing empties the existing message, which holders of its pointer will see; the other
        // branch swaps in a new one and leaves the old message untouched.
        cell.properties->Clear();
      } else {
        cell.properties = std::make_shared<model::CTTableCellProperties>(properties);
      }
    }
  }
}

std::shared_ptr<Cell> Table::GetCell(int64_t row, int64_t col) const {
  if (row < 0 || row >= row_count() || col < 0 || col >= col_count()) return nullptr;
  return cells_[static_cast<size_t>(row)][static_cast<size_t>(col)];
}

void Table::SetProperties(const model::CTTableProperties& properties) {
  table_properties_ = std::make_shared<model::CTTableProperties>(properties);
}

}  // namespace brevane::docs::core::slide
