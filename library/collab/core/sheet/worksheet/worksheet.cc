/*
 * Implements a loaded grid sheet as a set of sparse grids, one for each sort of cell data, beside
 * its row and column properties, merges, views and counts. The parts are read through `->` and
 * changed through Mutable(), which gives this sheet its own copy of a part that it shares with a
 * clone. Values and styles are not held here: they come from the stores of the manager that the
 * sheet points to. Inserting or deleting rows or columns has to shift every part in step, or
 * cells, merges and views would no longer line up.
 */
#include "collab/core/sheet/worksheet/worksheet.h"

#include <algorithm>

#include "collab/core/sheet/worksheet/sheet_manager.h"

namespace brevane::docs::core::sheet {

// The counts are members of the base class, so they are set in the body and not in the initializer
// list. The manager is kept as a plain pointer and must outlive the sheet's use of it.
Worksheet::Worksheet(std::string id, std::u16string name, int32_t row_count, int32_t col_count,
                     SheetManager* manager, DependencyData dependency_data)
    : Sheet(std::move(id), std::move(name)), manager_(manager) {
  row_count_ = row_count;
  col_count_ = col_count;
  dependency_data_.Mutable() = std::move(dependency_data);
}

std::shared_ptr<Sheet> Worksheet::CloneFor(SheetManager* manager) const {
  auto copy = std::shared_ptr<Worksheet>(new Worksheet(*this));
  // The copy still points to the manager of the original here; left so, it would read and write
  // the wrong workbook's stores.
  copy->manager_ = manager;
  return copy;
}

bool Worksheet::AssignFrom(const Sheet& other) {
  const auto* same = dynamic_cast<const Worksheet*>(&other);
  if (same == nullptr || same->id() != id()) return false;
  // The assignment below copies every member, manager_ included, so the own manager is saved first
  // and put back after.
  SheetManager* const manager = manager_;
  *this = *same;
  manager_ = manager;
  return true;
}

const ValueStore& Worksheet::value_store() const { return manager_->value_store(); }
// A change made through here reaches the store that all sheets of the manager share, not just this
// sheet.
ValueStore& Worksheet::mutable_value_store() { return manager_->mutable_value_store(); }
const XfStore& Worksheet::xf_store() const { return manager_->xf_store(); }
XfStore& Worksheet::mutable_xf_store() { return manager_->mutable_xf_store(); }

// Runs `shift` on the id grid of each of the six kinds of cell data. Only the places of the ids
// move; the records they stand for are not touched. A new kind of cell data has to be added here,
// or it would stay behind when lines are inserted or deleted.
template <typename Shift>
void Worksheet::ShiftGrids(Shift shift) {
  shift(cells_.Mutable().mutable_ids());
  shift(support_data_.Mutable().mutable_ids());
  shift(data_validations_.Mutable().mutable_ids());
  shift(cf_results_.Mutable().mutable_ids());
  shift(tx_data_.Mutable().mutable_ids());
  shift(pivot_cells_.Mutable().mutable_ids());
}

void Worksheet::ShiftSheetView(model::STDimensionType type, bool insert, int32_t index,
                               int32_t count) {
  if (!sheet_view_->has_pane()) return;
  const model::CTPane& pane = sheet_view_->pane();
  // Only a split along the changed axis can move. Returning before Mutable() also keeps a shared
  // view shared when there is nothing to change.
  if (type == model::STDimensionType_row ? !pane.has_y_split() : !pane.has_x_split()) return;
  ShiftViewSplit(sheet_view_.Mutable(), type, insert, index, count);
}

void Worksheet::InsertDimension(int32_t index, int32_t count, model::STDimensionType type) {
  const bool rows = type == model::STDimensionType_row;
  // Any other type is turned away before the first change, so the sheet is never shifted in part.
  if (!rows && type != model::STDimensionType_col) return;
  const int64_t edge = rows ? kSheetRows : kSheetCols;
  int32_t& lines = rows ? row_count_ : col_count_;
  // The sum is taken in 64 bits so that it cannot overflow before it is capped at the edge.
  lines = static_cast<int32_t>(std::min<int64_t>(int64_t{lines} + count, edge));
  rows ? dimension_.Mutable().InsertRow(index, count)
       : dimension_.Mutable().InsertCol(index, count);
  ShiftSheetView(type, true, index, count);
  // What the insertion would push past the sheet's edge could never be reached again, and would
  // cost memory in proportion to the distance: it goes first.
  const int64_t pushed_out = std::max<int64_t>(edge - count, index);
  // With an edge of 1000 and 10 rows inserted at 5, pushed_out is 990: row 990 would land on 1000,
  // just outside. Inserted at 995, it is max(990, 995) = 995, since rows before the insertion do
  // not move and must be kept. Passing `edge` as the count makes the deletion reach the end from
  // any start.
  ShiftGrids([&](Grid<int32_t>& grid) {
    if (rows) {
      grid.DeleteRow(pushed_out, edge);
      grid.InsertRow(index, count);
    } else {
      grid.DeleteCol(pushed_out, edge);
      grid.InsertCol(index, count);
    }
  });
  custom_views_.Mutable().InsertDimension(index, count, type);
  merges_.Mutable().Insert(index, count, type);
  high_water_mark_.Mutable().InsertDimension(index, count, type);
}

void Worksheet::DeleteDimension(int32_t index, int32_t count, model::STDimensionType type) {
  if (type == model::STDimensionType_row) {
    // A count larger than the sheet leaves 0, not a negative number.
    row_count_ = std::max(row_count_ - count, 0);
    dimension_.Mutable().DeleteRow(index, count);
    ShiftSheetView(type, false, index, count);
    ShiftGrids([&](Grid<int32_t>& grid) { grid.DeleteRow(index, count); });
  } else if (type == model::STDimensionType_col) {
    col_count_ = std::max(col_count_ - count, 0);
    dimension_.Mutable().DeleteCol(index, count);
    ShiftSheetView(type, false, index, count);
    ShiftGrids([&](Grid<int32_t>& grid) { grid.DeleteCol(index, count); });
  } else {
    // Leaves before the shared steps below, so another type changes nothing.
    return;
  }
  custom_views_.Mutable().DeleteDimension(index, count, type);
  merges_.Mutable().Delete(index, count, type);
  high_water_mark_.Mutable().DeleteDimension(index, count, type);
}

// This and the three methods below move only the split of the sheet's own view. Counts, cells,
// merges and custom views stay as they are, unlike with InsertDimension and DeleteDimension.
void Worksheet::SheetViewInsertRow(int32_t index, int32_t count) {
  ShiftSheetView(model::STDimensionType_row, true, index, count);
}
void Worksheet::SheetViewInsertCol(int32_t index, int32_t count) {
  ShiftSheetView(model::STDimensionType_col, true, index, count);
}
void Worksheet::SheetViewDeleteRow(int32_t index, int32_t count) {
  ShiftSheetView(model::STDimensionType_row, false, index, count);
}
void Worksheet::SheetViewDeleteCol(int32_t index, int32_t count) {
  ShiftSheetView(model::STDimensionType_col, false, index, count);
}

void Worksheet::SetRowProperty(int32_t first, int32_t last, const model::CTRowSml& row) {
  dimension_.Mutable().ModifyRow(first, last, row);
  // A property set past the end makes the sheet grow: with 10 rows and `last` at 14, the count
  // becomes 15. It never shrinks here.
  row_count_ = std::max(row_count_, last + 1);
}

void Worksheet::SetColProperty(int32_t first, int32_t last, const model::CTCol& col) {
  dimension_.Mutable().ModifyCol(first, last, col);
  col_count_ = std::max(col_count_, last + 1);
}

void Worksheet::Merge(const GridRange& range) {
  // A range that may not be merged is ignored without a sign to the caller. The check reads
  // through `->`, so a refused range does not detach shared merges.
  if (merges_->IsMergeValid(range)) merges_.Mutable().AddMergedGrid(range);
}

void Worksheet::Unmerge(const GridRange& range) {
  if (merges_->IsUnmergeValid(range)) merges_.Mutable().RemoveMergedGrid(range);
}

void Worksheet::SetCellData(int32_t row, int32_t col, const CellData& data) {
  cells_.Mutable().SetCellData(row, col, data);
}

void Worksheet::ClearCellData(int32_t row, int32_t col) {
  // An id below 0 means that the cell has no record. Asking first avoids copying a grid shared
  // with a clone just to clear nothing; the other Clear methods do the same.
  if (cells_->ids().Get(row, col) >= 0) cells_.Mutable().ClearCellData(row, col);
}

void Worksheet::SetSupportData(int32_t row, int32_t col, const SupportData& data) {
  support_data_.Mutable().Set(row, col, data);
}

void Worksheet::ClearSupportData(int32_t row, int32_t col) {
  if (support_data_->ids().Get(row, col) >= 0) support_data_.Mutable().Clear(row, col);
}

void Worksheet::SetIgnoredError(int32_t row, int32_t col, model::STIgnoredErrorType kind) {
  // Setting a kind that is already there would change nothing, but Mutable() would still detach
  // the shared data.
  if (HasIgnoredError(row, col, kind)) return;
  support_data_.Mutable().Update(row, col, true, [kind](SupportData& data) {
    data.SetIgnoredError(kind);
    return true;
  });
}

void Worksheet::ClearIgnoredError(int32_t row, int32_t col) {
  const auto data = GetSupportDataOrNull(row, col);
  if (data == nullptr || data->ignored_errors.empty()) return;
  // A record left with nothing in it would still count as a stored cell, which a sheet rebuilt
  // from its stored cells does not have.
  if (!data->hyperlink.has_value()) return support_data_.Mutable().Clear(row, col);
  // The cell still has a hyperlink, so its record stays and only the errors go.
  support_data_.Mutable().Update(row, col, false, [](SupportData& changed) {
    changed.ignored_errors.clear();
    return true;
  });
}

bool Worksheet::HasIgnoredError(int32_t row, int32_t col, model::STIgnoredErrorType kind) const {
  const auto data = GetSupportDataOrNull(row, col);
  return data != nullptr && data->ignored_errors.contains(kind);
}

std::optional<model::CTHyperlinkSml> Worksheet::GetHyperlink(int32_t row, int32_t col) const {
  const auto data = GetSupportDataOrNull(row, col);
  // A cell without a record and a record without a link both give nullopt.
  return data == nullptr ? std::nullopt : data->hyperlink;
}

void Worksheet::SetHyperlink(int32_t row, int32_t col, const model::CTHyperlinkSml& link) {
  // The update touches only the link, so ignored errors in the same record survive.
  support_data_.Mutable().Update(row, col, true, [&link](SupportData& data) {
    data.hyperlink = link;
    return true;
  });
}

void Worksheet::ClearHyperlink(int32_t row, int32_t col) {
  const auto data = GetSupportDataOrNull(row, col);
  if (data == nullptr || !data->hyperlink.has_value()) return;
  // The mirror of ClearIgnoredError: without ignored errors the record would be left empty, so it
  // is removed whole.
  if (data->ignored_errors.empty()) return support_data_.Mutable().Clear(row, col);
  support_data_.Mutable().Update(row, col, false, [](SupportData& changed) {
    changed.hyperlink.reset();
    return true;
  });
}

void Worksheet::SetTxData(int32_t row, int32_t col, const TxData& data) {
  tx_data_.Mutable().Set(row, col, data);
}

void Worksheet::ClearTxData(int32_t row, int32_t col) {
  if (tx_data_->ids().Get(row, col) >= 0) tx_data_.Mutable().Clear(row, col);
}

void Worksheet::SetDataValidation(int32_t row, int32_t col, const DataValidation& validation) {
  data_validations_.Mutable().Set(row, col, validation);
}

void Worksheet::ClearDataValidation(int32_t row, int32_t col) {
  if (data_validations_->ids().Get(row, col) >= 0) data_validations_.Mutable().Clear(row, col);
}

void Worksheet::SetPivotTableCellData(int32_t row, int32_t col, const PivotTableCellData& data) {
  pivot_cells_.Mutable().SetCellData(row, col, data);
}

void Worksheet::ClearPivotTableCellData(int32_t row, int32_t col) {
  if (pivot_cells_->ids().Get(row, col) >= 0) pivot_cells_.Mutable().ClearCellData(row, col);
}

void Worksheet::SetCfResult(int32_t row, int32_t col,
                            const model::CTConditionalFormattingResult& result) {
  cf_results_.Mutable().Set(row, col, result);
}

void Worksheet::ClearCfResult(int32_t row, int32_t col) {
  if (cf_results_->ids().Get(row, col) >= 0) cf_results_.Mutable().Clear(row, col);
}

// Counts records, not distinct cells: a cell with a value, a hyperlink and a validation adds 3.
// Use StoredCellsIn for cells counted once.
int64_t Worksheet::content_cells() const {
  return cells_->ids().occupied() + support_data_->ids().occupied() +
         data_validations_->ids().occupied() + cf_results_->ids().occupied() +
         tx_data_->ids().occupied() + pivot_cells_->ids().occupied();
}

int64_t Worksheet::grid_blocks() const {
  return cells_->ids().blocks() + support_data_->ids().blocks() +
         data_validations_->ids().blocks() + cf_results_->ids().blocks() +
         tx_data_->ids().blocks() + pivot_cells_->ids().blocks();
}

// The view carries plain pointers to the manager's stores, so it must not be used after the
// manager is gone.
CellView Worksheet::GetCellView(int32_t row, int32_t col) const {
  return {GetCellDataOrNull(row, col),
          support_data_->GetOrNull(row, col),
          tx_data_->GetOrNull(row, col),
          data_validations_->GetOrNull(row, col),
          cf_results_->GetOrNull(row, col),
          &value_store(),
          &xf_store()};
}

// Differs from GetCellView only in the cell data, which is fetched with GetCellDataPtrOrNull.
UnsafeCellView Worksheet::GetUnsafeCellView(int32_t row, int32_t col) const {
  return {GetCellDataPtrOrNull(row, col),
          support_data_->GetOrNull(row, col),
          tx_data_->GetOrNull(row, col),
          data_validations_->GetOrNull(row, col),
          cf_results_->GetOrNull(row, col),
          &value_store(),
          &xf_store()};
}

Rect Worksheet::GetUsedRange() const {
  Rect used = Rect::Empty();
  for (const Rect* bounds :
       {&cells_->ids().bounds(), &support_data_->ids().bounds(), &data_validations_->ids().bounds(),
        &cf_results_->ids().bounds(), &tx_data_->ids().bounds()}) {
    // An empty grid has invalid bounds, whose corners are not real cells and would distort the
    // result. If all are empty, Rect::Empty() is returned.
    if (bounds->IsInvalid()) continue;
    // Adding both corners covers the whole rectangle. Values in rows 2 to 5, columns 1 to 3, and a
    // hyperlink at row 9, column 0, give rows 2 to 9, columns 0 to 3.
    used.Combine(bounds->start);
    used.Combine(bounds->end);
  }
  return used;
}

std::optional<FilterView> Worksheet::GetFilterView() const {
  if (filter_id_.empty()) return std::nullopt;
  // The cast yields null both when the id names no range and when it names a range of another
  // kind.
  auto range = std::dynamic_pointer_cast<const FilterRange>(GetWorkbookRange(filter_id_));
  if (range == nullptr) return std::nullopt;
  return FilterView(std::move(range));
}

bool Worksheet::IsFilterHeader(int32_t row, int32_t col) const {
  if (filter_id_.empty()) return false;
  const auto range = GetWorkbookRange(filter_id_);
  if (range == nullptr) return false;
  const Rect& rect = range->range().rect;
  // The header is the first row of the range, within its columns.
  return row == rect.start.row && col >= rect.start.col && col <= rect.end.col;
}

bool Worksheet::IsRowHiddenByFilter(int32_t row) const {
  if (filter_id_.empty()) return false;
  const auto range = std::dynamic_pointer_cast<const FilterRange>(GetWorkbookRange(filter_id_));
  if (range == nullptr || !range->auto_filter().has_value()) return false;
  const auto& rows = range->auto_filter()->hidden_rows();
  // Goes through the whole list of hidden rows in the worst case, so asking for every row of a
  // large sheet costs rows times hidden rows.
  return std::any_of(rows.begin(), rows.end(),
                     [row](const auto& hidden) { return hidden.value() == row; });
}

bool Worksheet::IsRowHiddenByUser(int32_t row) const {
  const model::CTRowSml* property = dimension_->GetUnsafeRowPropertyPtr(row);
  // A row without a property counts as shown. Rows hidden by the filter are not considered here: a
  // row is visible only if IsRowHiddenByFilter is false as well.
  return property != nullptr && property->hidden_by_user().value();
}

bool Worksheet::IsColHidden(int32_t col) const {
  const model::CTCol* property = dimension_->GetUnsafeColPropertyPtr(col);
  return property != nullptr && property->hidden_by_user().value();
}

std::shared_ptr<const WorkbookRange> Worksheet::GetWorkbookRange(const std::string& id) const {
  return manager_->workbook_range_manager().Get(id);
}

std::vector<std::shared_ptr<const WorkbookRange>> Worksheet::GetWorkbookRange(
    model::STWorkbookRangeType type) const {
  std::vector<std::shared_ptr<const WorkbookRange>> found;
  for (const auto& [id, range] : manager_->workbook_range_manager().ranges()) {
    // The manager holds the ranges of the whole workbook, so those of other sheets are left out.
    // `this->` is needed because the loop's own `id`, the range's key, hides the method.
    if (range->range().sheet_id == this->id() && range->type() == type) found.push_back(range);
  }
  return found;
}

std::vector<Location> Worksheet::StoredCellsIn(const Rect& rect) const {
  std::vector<Location> cells;
  int sources = 0;
  auto collect = [&](const auto& view) {
    const size_t before = cells.size();
    for (auto cell = view.begin(); !cell.at_end(); ++cell)
      cells.push_back({cell.row(), cell.col()});
    // Adds 1 for a view that gave at least one cell, so `sources` tells how many grids took part.
    sources += cells.size() > before;
  };
  constexpr DimensionFirst kRows = DimensionFirst::kRow;
  collect(cells_->NewCellDataGridView(kRows, rect));
  collect(support_data_->NewGridView(kRows, rect));
  collect(data_validations_->NewGridView(kRows, rect));
  collect(cf_results_->NewGridView(kRows, rect));
  collect(tx_data_->NewGridView(kRows, rect));
  // Each view walks row by row: cells of one grid alone are in order already.
  if (sources <= 1) return cells;
  // Two or more grids leave their cells one list after the other. Sorting restores the row order
  // that PastedCells relies on and puts equal cells side by side, which std::unique needs.
  std::sort(cells.begin(), cells.end(), [](const Location& a, const Location& b) {
    return a.row != b.row ? a.row < b.row : a.col < b.col;
  });
  // A cell with a value at (1, 2) and a hyperlink there was collected twice and is kept once.
  cells.erase(std::unique(cells.begin(), cells.end()), cells.end());
  return cells;
}

}  // namespace brevane::docs::core::sheet
