/*
 * Works out which cells a copy of one block onto another touches, and which default style an empty
 * cell shows. ClipPasteBlocks comes first: it cuts both blocks to the sheet, and its result is
 * what PastedCells takes. PastedCells gathers the stored cells of both sides and the source cells
 * that only show a line's style, moves the source ones onto the destination and merges the lists.
 * The cell lists run row by row, and the merging depends on that order. The worksheet is only
 * read.
 */
#include "collab/core/sheet/worksheet/paste_cells.h"

#include <algorithm>
#include <iterator>
#include <utility>
#include <vector>

#include "collab/core/sheet/worksheet/worksheet.h"

namespace brevane::docs::core::sheet {

std::optional<PasteBlocks> ClipPasteBlocks(const Worksheet& worksheet, const Rect& source,
                                           const Rect& destination) {
  if (source.IsInvalid() || destination.IsInvalid() ||
      source.end.row - source.start.row != destination.end.row - destination.start.row ||
      source.end.col - source.start.col != destination.end.col - destination.start.col) {
    return std::nullopt;
  }
  // Cells past the counts do not exist: nothing is pasted there.
  const int64_t rows =
      std::min<int64_t>(destination.end.row, worksheet.row_count() - 1) - destination.start.row;
  // Both values are offsets of the last line, not counts, so 0 stands for one line. A destination
  // of rows 8 to 12 in a sheet of 10 rows gives min(12, 9) - 8 = 1: two rows are pasted, and
  // source rows 2 to 6 become 2 to 3. A destination that starts at row 10 gives -1.
  const int64_t cols =
      std::min<int64_t>(destination.end.col, worksheet.col_count() - 1) - destination.start.col;
  if (rows < 0 || cols < 0) return std::nullopt;
  return PasteBlocks{.source = {source.start, {source.start.row + rows, source.start.col + cols}},
                     .destination = {destination.start,
                                     {destination.start.row + rows, destination.start.col + cols}}};
}

namespace {

// Calls `visit(first, last)` for each run of lines from `first` to `last` whose property holds a
// default style.
template <typename Lines, typename Visit>
void ForStyledLines(const Lines& lines, int64_t first, int64_t last, Visit visit) {
  for (int64_t line = first; line <= last;) {
    const int64_t same = lines.CountSame(line);
    // A zero count would leave `line` where it is and repeat the loop forever, so it ends the
    // walk.
    if (same == 0) return;
    const int64_t end = std::min(last, line + same - 1);
    if (const auto* property = lines.Find(line);
        property != nullptr && property->has_default_style()) {
      visit(line, end);
    }
    line = end + 1;
  }
}

// The source cells without a record that show the default style of their row or column: pasted,
// they carry that style. Row by row.
std::vector<Location> StyledSourceCells(const Worksheet& worksheet, const Rect& source) {
  const Dimension& dimension = worksheet.dimension();
  std::vector<bool> styled_cols;
  ForStyledLines(dimension.cols(), source.start.col, source.end.col,
                 [&](int64_t first, int64_t last) {
                   // Sized only when a styled run turns up, so an empty vector later means that no
                   // source column has a default style. Further runs resize to the same length and
                   // keep the marks.
                   styled_cols.resize(static_cast<size_t>(source.end.col - source.start.col + 1));
                   for (int64_t col = first; col <= last; ++col) {
                     styled_cols[static_cast<size_t>(col - source.start.col)] = true;
                   }
                 });
  std::vector<std::pair<int64_t, int64_t>> styled_rows;
  ForStyledLines(dimension.rows(), source.start.row, source.end.row,
                 [&](int64_t first, int64_t last) { styled_rows.emplace_back(first, last); });
  if (styled_cols.empty() && styled_rows.empty()) return {};
  std::vector<Location> cells;
  auto styled_row = styled_rows.begin();
  for (int64_t row = source.start.row; row <= source.end.row; ++row) {
    while (styled_row != styled_rows.end() && styled_row->second < row) ++styled_row;
    const bool whole = styled_row != styled_rows.end() && styled_row->first <= row;
    if (!whole && styled_cols.empty()) {
      if (styled_row == styled_rows.end()) break;
      // Without styled columns only styled rows can add cells, so the walk jumps to the next run.
      // The loop's ++row makes up for the - 1: a run that starts at row 5000 sets 4999 here and
      // continues at 5000.
      row = styled_row->first - 1;
      continue;
    }
    for (int64_t col = source.start.col; col <= source.end.col; ++col) {
      if (!whole && !styled_cols[static_cast<size_t>(col - source.start.col)]) continue;
      // Only the value record counts here. A cell that holds just a hyperlink passes too and is
      // also in the StoredCellsIn list; Union keeps it once.
      if (worksheet.GetCellDataPtrOrNull(static_cast<int32_t>(row), static_cast<int32_t>(col)) ==
          nullptr) {
        cells.push_back({row, col});
      }
    }
  }
  return cells;
}

// The union of two lists that run row by row.
std::vector<Location> Union(const std::vector<Location>& a, const std::vector<Location>& b) {
  std::vector<Location> merged;
  merged.reserve(a.size() + b.size());
  auto before = [](const Location& x, const Location& y) {
    return x.row != y.row ? x.row < y.row : x.col < y.col;
  };
  // std::set_union needs both inputs sorted by `before`; a cell found in both lists comes out
  // once.
  std::set_union(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(merged), before);
  return merged;
}

}  // namespace

std::vector<Location> PastedCells(const Worksheet& worksheet, const PasteBlocks& blocks) {
  std::vector<Location> cells = worksheet.StoredCellsIn(blocks.destination);
  const int64_t down = blocks.destination.start.row - blocks.source.start.row;
  const int64_t across = blocks.destination.start.col - blocks.source.start.col;
  std::vector<Location> sources =
      Union(worksheet.StoredCellsIn(blocks.source), StyledSourceCells(worksheet, blocks.source));
  // The same offset for each cell keeps the row order, so the moved list can go into Union without
  // sorting.
  for (Location& cell : sources) cell = {cell.row + down, cell.col + across};
  return Union(cells, sources);
}

std::optional<model::CTDxf> GetDefaultStyle(const Worksheet& worksheet, int64_t row, int64_t col) {
  const Dimension& dimension = worksheet.dimension();
  // A row property without a default style does not end the search: the column is asked next.
  if (const model::CTRowSml* properties = dimension.GetUnsafeRowPropertyPtr(row);
      properties != nullptr && properties->has_default_style()) {
    return properties->default_style();
  }
  if (const model::CTCol* properties = dimension.GetUnsafeColPropertyPtr(col);
      properties != nullptr && properties->has_default_style()) {
    return properties->default_style();
  }
  return std::nullopt;
}

}  // namespace brevane::docs::core::sheet
