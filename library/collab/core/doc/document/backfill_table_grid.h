// The two passes that keep the grid of a table and the widths of its cells in step: one after a
// file was imported, one before the document is written out. Widths are in twentieths of a point.
#pragma once

#include <cstdint>
#include <vector>

#include "bedrock/error/error_or.h"
#include "collab/core/doc/document/document.h"

namespace brevane::docs::core::doc {

// The fixed widths of one row: the cells', with the row's fixed width before its first cell and
// after its last where it has one. Each is truncated to a whole number.
struct RowWidths {
  std::vector<float> widths;
  bool has_before = false;
  bool has_after = false;
};

using TableWidths = std::vector<RowWidths>;

// How many grid columns each entry of each row's widths covers, row by row.
using GridSpans = std::vector<std::vector<int32_t>>;

// Before export: rebuilds each table's grid from the widths of the cells of all its rows, and the
// grid span of every cell (and the grid columns skipped before and after a row) from that grid.
// A table whose widths do not all have the fixed type, or whose cells do not fit the grid it would
// get, keeps its grid and spans; the others are rebuilt all the same. Moves no text.
//
// True when every table was rebuilt; false too when the document has no table entry at all.
bool BackFillTableGrid(Document& document);

// After import: gives every cell the width of the grid columns that it spans, repairs vertical
// merges that do not line up with the row above, copies the nesting level of each table's end mark
// to its start mark and to the placeholder rows and cells, and makes each table's width automatic,
// its layout fixed and its overflow past the right margin of its section its right indent. A cell
// for which the grid has no width keeps its own. Moves no text. Always true.
bool HandleTableImport(Document& document);

// The vertical merges that do not line up with the row above, by the grid spans of the cells,
// repaired as HandleTableImport repairs them (a cell that no cell above ends where it does starts a
// merge rather than going on with one; one in the table's first row, or under a cell of no merge,
// takes part in none; a merge of one cell ends), so that a document whose grid BackFillTableGrid
// rebuilt holds the merges that its package reads back. Tables without a grid keep theirs, as the
// import keeps them. The keys of the cells changed, in the order changed. Moves no text.
std::vector<int64_t> LineUpVerticalMerges(Document& document);

// The widths of the table that starts at `table_start`, row by row. Fails with kTableNotFound
// where there are no rows, and kGridWidthsNotFound where a row has no cells or a cell's width is
// not fixed.
ErrorOr<TableWidths> GetSingleTableCellWidths(const Document& document, int64_t table_start);

// The grid that has a column boundary at the right edge of every entry of every row, left to
// right. Empty for no widths.
std::vector<float> CalculateGridCol(const TableWidths& table);

// How many columns of `grid` from `start_col` on add up to exactly `width`; 0 when none do.
int32_t GetSpan(const std::vector<float>& grid, int32_t start_col, float width);

// The spans of every entry of every row; empty when some entry does not end on a boundary.
GridSpans CalculateGridSpan(const TableWidths& table, const std::vector<float>& grid);

}  // namespace brevane::docs::core::doc
