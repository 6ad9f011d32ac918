/*
 * Records which columns of each row are taken, as disjoint ranges so that a lookup tests only one,
 * which lets the table processor find a cell's next free column and reserve places below it for a
 * rowspan.
 */
#include "collab/ooxml/io/html/importer/html_table_grid.h"

#include <algorithm>
#include <iterator>

#include "bedrock/lexconv/number.h"

namespace brevane::docs::ooxml::importer::doc {

bool TableGrid::HitCell(int32_t row, int32_t col) const {
  const auto found = rows_.find(row);
  if (found == rows_.end()) return false;
  const Row& cells = found->second;
  if (cells.cells.contains(col)) return true;
  auto after = cells.covered.upper_bound(col);
  if (after == cells.covered.begin()) return false;
  return std::prev(after)->second > col;
}

void TableGrid::InsertCell(int32_t row, int32_t col, const TableColRange& range) {
  Row& cells = rows_[row];
  // A duplicate leaves the coverage alone too; a span of zero or less still takes its own column
  // through `cells`.
  if (!cells.cells.try_emplace(col, range).second || range.span <= 0) return;
  // Merges [start, start + span) into the disjoint ranges.
  int32_t first = range.start;
  int32_t end = range.start + range.span;
  auto at = cells.covered.upper_bound(first);
  // The range before joins if it overlaps or just touches: [0, 2) and a new [2, 3) become [0, 3).
  if (at != cells.covered.begin() && std::prev(at)->second >= first) --at;
  while (at != cells.covered.end() && at->first <= end) {
    first = std::min(first, at->first);
    end = std::max(end, at->second);
    at = cells.covered.erase(at);
  }
  cells.covered.emplace(first, end);
}

int32_t ReadSpan(const HtmlNodePtr& cell, std::string_view name, int32_t limit) {
  const auto found = cell->attributes.find(std::string(name));
  if (found == cell->attributes.end()) return 1;
  const ErrorOr<int32_t> span = lexconv::FromBasicString<int32_t>(found->second);
  if (!span.ok()) return 1;
  // std::clamp requires a `limit` of at least 1.
  return std::clamp(*span, 1, limit);
}

}  // namespace brevane::docs::ooxml::importer::doc
