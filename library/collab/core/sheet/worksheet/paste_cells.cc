#include "collab/core/sheet/worksheet/paste_cells.h"

#include <algorithm>
#include <iterator>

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
  const int64_t cols =
      std::min<int64_t>(destination.end.col, worksheet.col_count() - 1) - destination.start.col;
  if (rows < 0 || cols < 0) return std::nullopt;
  return PasteBlocks{.source = {source.start, {source.start.row + rows, source.start.col + cols}},
                     .destination = {destination.start,
                                     {destination.start.row + rows, destination.start.col + cols}}};
}

std::vector<Location> PastedCells(const Worksheet& worksheet, const PasteBlocks& blocks) {
  std::vector<Location> cells = worksheet.StoredCellsIn(blocks.destination);
  const int64_t down = blocks.destination.start.row - blocks.source.start.row;
  const int64_t across = blocks.destination.start.col - blocks.source.start.col;
  std::vector<Location> sources = worksheet.StoredCellsIn(blocks.source);
  for (Location& cell : sources) cell = {cell.row + down, cell.col + across};
  // Both lists run row by row.
  std::vector<Location> merged;
  merged.reserve(cells.size() + sources.size());
  auto before = [](const Location& a, const Location& b) {
    return a.row != b.row ? a.row < b.row : a.col < b.col;
  };
  std::set_union(cells.begin(), cells.end(), sources.begin(), sources.end(),
                 std::back_inserter(merged), before);
  return merged;
}

std::optional<model::CTDxf> GetDefaultStyle(const Worksheet& worksheet, int64_t row, int64_t col) {
  const Dimension& dimension = worksheet.dimension();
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
