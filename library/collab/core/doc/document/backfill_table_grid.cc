#include "collab/core/doc/document/backfill_table_grid.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <optional>
#include <tuple>
#include <utility>

#include "collab/core/base/placeholder/placeholder.h"
#include "collab/core/doc/error/doc_error_code.h"

namespace brevane::docs::core::doc {
namespace {

using error::code::DocErrorCode;

bool IsFixed(const model::CTTblWidth& width) { return width.type() == model::STTblWidth_dxa; }

// A width that a file gives as a number past any page, or as no number at all (NaN), is held to
// a billion twips or counted as none, so that the sums of a row's widths stay numbers that 64 bits
// hold.
constexpr double kMaxWidth = 1 << 30;

float Truncated(double width) {
  if (std::isnan(width)) return 0;
  return std::trunc(static_cast<float>(std::clamp(width, -kMaxWidth, kMaxWidth)));
}

// ---- Before export ----

// The fixed width before or after a row, if it has one.
std::optional<float> RowEdgeWidth(const model::CTTrPr* row, bool before) {
  if (row == nullptr) return std::nullopt;
  const bool present = before ? row->has_w_before() : row->has_w_after();
  const model::CTTblWidth& width = before ? row->w_before() : row->w_after();
  if (!present || !IsFixed(width)) return std::nullopt;
  return Truncated(width.w().value());
}

// Empty when the row has no cells or a cell's width is not fixed. A cell without one counts as 0.
std::optional<RowWidths> GetGridWidths(const Document& document, int64_t row_break, int64_t row) {
  if (document.CharAt(row_break) != PlaceHolder::kTableRowBreak) return std::nullopt;
  const std::vector<int64_t> cells = document.GetTableCellBreakIdxs(row_break, row);
  if (cells.empty()) return std::nullopt;

  RowWidths widths;
  const model::CTTrPr* properties = document.table_rows().Find(row_break + 1);
  if (const std::optional<float> before = RowEdgeWidth(properties, true)) {
    widths.widths.push_back(*before);
    widths.has_before = true;
  }
  for (const int64_t cell : cells) {
    const model::CTTcPr* cell_properties = document.table_cols().Find(cell + 1);
    if (cell_properties == nullptr || !cell_properties->has_tc_w()) {
      widths.widths.push_back(0);
      continue;
    }
    if (!IsFixed(cell_properties->tc_w())) return std::nullopt;
    widths.widths.push_back(Truncated(cell_properties->tc_w().w().value()));
  }
  if (const std::optional<float> after = RowEdgeWidth(properties, false)) {
    widths.widths.push_back(*after);
    widths.has_after = true;
  }
  return widths;
}

void BackFillGridCols(Document& document, const std::vector<float>& grid, int64_t table_key) {
  model::CTTbl patch;
  model::CTTblGrid& columns = *patch.mutable_tbl_grid();
  columns.mutable_grid_col_op()->set_op_type(model::custom::Set);
  for (const float width : grid) columns.add_grid_col()->mutable_w()->set_value(width);
  std::ignore = document.tables().Modify(table_key, patch);
}

// Each row of `table` has an entry in `spans` for each of its widths.
void BackFillGridSpans(Document& document, int64_t table_start,
                       const std::vector<int64_t>& row_breaks, const TableWidths& table,
                       const GridSpans& spans) {
  for (size_t row = 0; row < row_breaks.size(); ++row) {
    const std::vector<int32_t>& row_spans = spans[row];
    const bool has_before = table[row].has_before;
    const bool has_after = table[row].has_after;
    if (has_before || has_after) {
      model::CTTrPr patch;
      if (has_before) patch.mutable_grid_before()->mutable_val()->set_value(row_spans.front());
      if (has_after) patch.mutable_grid_after()->mutable_val()->set_value(row_spans.back());
      std::ignore = document.table_rows().Modify(row_breaks[row] + 1, patch);
    }
    const std::vector<int64_t> cells =
        document.GetTableCellBreakIdxs(table_start, static_cast<int64_t>(row));
    for (size_t cell = 0; cell < cells.size(); ++cell) {
      const int32_t span = row_spans[cell + (has_before ? 1 : 0)];
      const int64_t key = cells[cell] + 1;
      model::CTTcPr patch;
      if (span >= 2) {
        patch.mutable_grid_span()->mutable_val()->set_value(span);
      } else if (const model::CTTcPr* stored = document.table_cols().Find(key);
                 stored != nullptr && stored->has_grid_span()) {
        patch.set_grid_span_i(true);
      } else {
        continue;
      }
      std::ignore = document.table_cols().Modify(key, patch);
    }
  }
}

// Rebuilds the grid and spans of one table, or changes nothing and says so. Everything is worked
// out before the first write, so that the table gets its grid and its spans together or neither.
bool BackFillOneTable(Document& document, int64_t start, int64_t end) {
  const ErrorOr<TableWidths> table = GetSingleTableCellWidths(document, start);
  if (!table.ok() || document.tables().Find(end + 1) == nullptr) return false;
  const std::vector<float> grid = CalculateGridCol(*table);
  if (grid.empty()) return false;
  const GridSpans spans = CalculateGridSpan(*table, grid);
  if (spans.empty()) return false;
  BackFillGridCols(document, grid, end + 1);
  BackFillGridSpans(document, start, document.GetTableRowBreakIdxs(start), *table, spans);
  return true;
}

// ---- After import ----

// An absent number reads as 0.
std::vector<double> GetGridCols(const model::CTTbl& table) {
  std::vector<double> grid;
  for (const model::CTTblGridCol& column : table.tbl_grid().grid_col()) {
    grid.push_back(column.w().value());
  }
  return grid;
}

// The grid columns that a row leaves out before its first cell or after its last.
int32_t SkippedColumns(const model::CTTrPr* row, bool before) {
  if (row == nullptr) return 0;
  const model::CTDecimalNumber& count = before ? row->grid_before() : row->grid_after();
  if (count.val().value() != 0) return count.val().value();
  const bool has_width = before ? row->has_w_before() : row->has_w_after();
  const model::CTTblWidth& width = before ? row->w_before() : row->w_after();
  return has_width && width.w().value() > 0 ? 1 : 0;
}

void ClearTableColVmerge(Document& document, int64_t key) {
  model::CTTcPr patch;
  patch.set_v_merge_i(true);
  std::ignore = document.table_cols().Modify(key, patch);
}

// A cell of the row above, as it was before this pass.
struct SeenCell {
  int64_t key;
  int64_t right_edge;  // The grid column behind its last.
  bool merged;
  model::STMerge merge;
};

// Repairs the vertical merge of the cell at `key`, whose last grid column ends at `right_edge`,
// from the cells of the row above; null for the first row. Adds to `changed` the keys of the
// cells whose merge it changes.
void RepairMerge(Document& document, const model::CTTcPr& cell, int64_t key, int64_t right_edge,
                 const std::vector<SeenCell>* above, std::vector<int64_t>& changed) {
  const model::STMerge merge = cell.v_merge().val();
  const bool restarts = merge == model::STMerge_restart;
  const auto clear = [&](int64_t at) {
    ClearTableColVmerge(document, at);
    changed.push_back(at);
  };
  if (above == nullptr) {  // The first row.
    if (!restarts) clear(key);
    return;
  }
  const auto upper = std::ranges::lower_bound(*above, right_edge, {}, &SeenCell::right_edge);
  if (upper == above->end() || upper->right_edge != right_edge) {
    // No cell above ends where this one does, so this one cannot continue a merge.
    if (merge == model::STMerge_continue) {
      model::CTTcPr patch;
      patch.mutable_v_merge()->set_val(model::STMerge_restart);
      std::ignore = document.table_cols().Modify(key, patch);
      changed.push_back(key);
    }
    return;
  }
  if (!upper->merged) {
    if (!restarts) clear(key);
  } else if (upper->merge == model::STMerge_restart && restarts) {
    clear(upper->key);
  }
}

// Calls `cell(key, entry, column, span)` for each cell of the table that starts at `start` that
// has an entry, row by row, with a copy of the entry as it stood before the call, the grid column
// that it starts at and how many it spans; and `row_end()` behind each row.
template <typename Cell, typename RowEnd>
void ForEachCell(Document& document, int64_t start, Cell cell, RowEnd row_end) {
  const std::vector<int64_t> row_breaks = document.GetTableRowBreakIdxs(start);
  for (int64_t row = 0; row < std::ssize(row_breaks); ++row) {
    int64_t column = SkippedColumns(document.table_rows().Find(row_breaks[row] + 1), true);
    for (const int64_t cell_break : document.GetTableCellBreakIdxs(start, row)) {
      const int64_t key = cell_break + 1;
      const model::CTTcPr* stored = document.table_cols().Find(key);
      if (stored == nullptr) continue;
      const model::CTTcPr entry = *stored;
      const int64_t span =
          entry.grid_span().val().value() >= 1 ? entry.grid_span().val().value() : 1;
      cell(key, entry, column, span);
      column += span;
    }
    row_end();
  }
}

// Lines up the vertical merges of one table's cells, given in order (ForEachCell), with the row
// above them (RepairMerge).
class MergeLineUp {
 public:
  MergeLineUp(Document& document, std::vector<int64_t>& changed)
      : document_(document), changed_(changed) {}

  void Cell(int64_t key, const model::CTTcPr& cell, int64_t right_edge) {
    if (cell.has_v_merge()) {
      RepairMerge(document_, cell, key, right_edge, first_row_ ? nullptr : &above_, changed_);
    }
    current_.push_back({key, right_edge, cell.has_v_merge(), cell.v_merge().val()});
  }
  void RowEnd() {
    above_ = std::exchange(current_, {});
    first_row_ = false;
  }

 private:
  Document& document_;
  std::vector<int64_t>& changed_;
  std::vector<SeenCell> above_;
  std::vector<SeenCell> current_;
  bool first_row_ = true;
};

// Gives each cell of one table the width of its grid columns and repairs its vertical merges.
void FitCellsToGrid(Document& document, int64_t start, int64_t end) {
  const model::CTTbl* table = document.tables().Find(end + 1);
  if (table == nullptr) return;
  const std::vector<double> grid = GetGridCols(*table);
  if (grid.empty()) return;
  const auto grid_width = [&grid](int64_t first, int64_t count) {
    if (first < 0 || first + count > std::ssize(grid)) return 0.0;
    double width = 0;
    for (int64_t column = first; column < first + count; ++column) width += grid[column];
    return width;
  };

  std::vector<int64_t> changed;
  MergeLineUp merges(document, changed);
  ForEachCell(
      document, start,
      [&](int64_t key, const model::CTTcPr& cell, int64_t column, int64_t span) {
        const double width = grid_width(column, span);
        const model::CTTblWidth& own = cell.tc_w();
        const bool keeps = cell.has_tc_w() && own.has_w() && IsFixed(own) && own.w().value() != 0 &&
                           own.w().value() == width;
        // Where the grid has no width for the cell, its own is the better guess.
        if (!keeps && width != 0) {
          model::CTTcPr patch;
          patch.mutable_tc_w()->mutable_w()->set_value(width);
          patch.mutable_tc_w()->set_type(model::STTblWidth_dxa);
          std::ignore = document.table_cols().Modify(key, patch);
        }
        merges.Cell(key, cell, column + span);
      },
      [&] { merges.RowEnd(); });
}

// Copies the level of the end mark to the start mark, and makes the table's width automatic, its
// layout fixed and how far it reaches past its section's right margin its right indent.
void FitTableToPage(Document& document, int64_t start, int64_t end) {
  const model::CTTbl* table = document.tables().Find(end + 1);
  if (table == nullptr || document.tables().Find(start + 1) == nullptr) return;
  const model::CTTblPr properties = table->tbl_pr();
  double total = 0;
  for (const double width : GetGridCols(*table)) total += width;

  model::CTTbl level;
  level.mutable_tbl_pr()->mutable_nesting_level()->set_value(properties.nesting_level().value());
  std::ignore = document.tables().Modify(start + 1, level);

  auto section = document.sections().FindUpper(end);
  if (!section) section = document.sections().last();
  double room = 0;
  if (section) {
    const model::CTSectPr& page = section.value();
    if (page.has_pg_sz() && page.pg_sz().has_w() && page.has_pg_mar() && page.pg_mar().has_left() &&
        page.pg_mar().has_right() && total > 0) {
      room = page.pg_sz().w().value() - page.pg_mar().left().value() -
             page.pg_mar().right().value() - total;
      if (properties.has_tbl_ind() && properties.tbl_ind().has_w()) {
        room -= properties.tbl_ind().w().value();
      }
    }
  }

  model::CTTbl patch;
  model::CTTblPr& layout = *patch.mutable_tbl_pr();
  layout.mutable_tbl_w()->mutable_w()->set_value(0);
  layout.mutable_tbl_w()->set_type(model::STTblWidth_auto);
  layout.mutable_tbl_layout()->set_type(model::STTblLayoutType_fixed);
  if (room <= 0) {
    layout.mutable_tbl_ind_right()->mutable_w()->set_value(room);
    layout.mutable_tbl_ind_right()->set_type(model::STTblWidth_dxa);
  }
  std::ignore = document.tables().Modify(end + 1, patch);
}

// Gives each placeholder entry of `list` the nesting level of the entry of `owners` at its key.
template <typename List, typename Owners, typename LevelOf>
void CopyPlaceholderLevels(List& list, const Owners& owners, LevelOf level_of) {
  for (auto entry = list.begin(); entry; ++entry) {
    if (!entry.value().is_placeholder()) continue;
    const auto* owner = owners.Find(entry.position());
    if (owner == nullptr) continue;
    const std::optional<int32_t> level = level_of(*owner);
    if (!level) continue;
    typename List::Value patch;
    patch.mutable_nesting_level()->set_value(*level);
    patch.set_is_placeholder(true);
    std::ignore = list.Modify(entry.position(), patch);
  }
}

}  // namespace

ErrorOr<TableWidths> GetSingleTableCellWidths(const Document& document, int64_t table_start) {
  const std::vector<int64_t> row_breaks = document.GetTableRowBreakIdxs(table_start);
  if (row_breaks.empty()) {
    return MakeError(DocErrorCode::kTableNotFound, error::code::kNoRowBreaksMessage);
  }
  TableWidths table;
  for (int64_t row = 0; row < std::ssize(row_breaks); ++row) {
    std::optional<RowWidths> widths = GetGridWidths(document, row_breaks[row], row);
    if (!widths) {
      return MakeError(DocErrorCode::kGridWidthsNotFound, "can not find corresponding grid widths");
    }
    table.push_back(std::move(*widths));
  }
  return table;
}

std::vector<float> CalculateGridCol(const TableWidths& table) {
  std::vector<float> boundaries;
  for (const RowWidths& row : table) {
    int64_t total = 0;
    for (const float width : row.widths) {
      total = static_cast<int64_t>(std::trunc(static_cast<float>(total) + width));
      boundaries.push_back(static_cast<float>(total));
    }
  }
  std::ranges::sort(boundaries);
  const auto [first, last] = std::ranges::unique(boundaries);
  boundaries.erase(first, last);
  std::vector<float> grid;
  float previous = 0;
  for (const float boundary : boundaries) {
    grid.push_back(std::trunc(boundary - previous));
    previous = boundary;
  }
  return grid;
}

int32_t GetSpan(const std::vector<float>& grid, int32_t start_col, float width) {
  if (start_col < 0 || start_col >= std::ssize(grid)) return 0;
  int64_t total = 0;
  int32_t count = 1;
  for (int64_t column = start_col; column < std::ssize(grid); ++column, ++count) {
    const float sum = static_cast<float>(total) + grid[column];
    if (sum == width) return count;
    total = static_cast<int64_t>(std::trunc(sum));
  }
  return 0;
}

GridSpans CalculateGridSpan(const TableWidths& table, const std::vector<float>& grid) {
  GridSpans spans;
  for (const RowWidths& row : table) {
    std::vector<int32_t>& row_spans = spans.emplace_back();
    int32_t column = 0;
    for (const float width : row.widths) {
      const int32_t span = GetSpan(grid, column, width);
      if (span == 0) return {};
      row_spans.push_back(span);
      column += span;
    }
  }
  return spans;
}

bool BackFillTableGrid(Document& document) {
  if (document.tables().empty()) return false;
  bool all = true;
  for (const auto& [start, end] : document.GetTableBreakIdxs()) {
    all = BackFillOneTable(document, start, end) && all;
  }
  return all;
}

std::vector<int64_t> LineUpVerticalMerges(Document& document) {
  std::vector<int64_t> changed;
  for (const auto& [start, end] : document.GetTableBreakIdxs()) {
    // As the import reads them: a table without a grid keeps its merges.
    const model::CTTbl* table = document.tables().Find(end + 1);
    if (table == nullptr || GetGridCols(*table).empty()) continue;
    MergeLineUp merges(document, changed);
    ForEachCell(
        document, start,
        [&](int64_t key, const model::CTTcPr& cell, int64_t column, int64_t span) {
          merges.Cell(key, cell, column + span);
        },
        [&] { merges.RowEnd(); });
  }
  return changed;
}

bool HandleTableImport(Document& document) {
  const std::vector<std::pair<int64_t, int64_t>> tables = document.GetTableBreakIdxs();
  if (tables.empty()) return true;
  for (const auto& [start, end] : tables) FitCellsToGrid(document, start, end);
  for (const auto& [start, end] : tables) FitTableToPage(document, start, end);

  CopyPlaceholderLevels(document.table_rows(), document.tables(),
                        [](const model::CTTbl& table) -> std::optional<int32_t> {
                          if (!table.tbl_pr().has_nesting_level()) return std::nullopt;
                          return table.tbl_pr().nesting_level().value();
                        });
  CopyPlaceholderLevels(document.table_cols(), document.table_rows(),
                        [](const model::CTTrPr& row) -> std::optional<int32_t> {
                          if (!row.has_nesting_level()) return std::nullopt;
                          return row.nesting_level().value();
                        });
  return true;
}

}  // namespace brevane::docs::core::doc
