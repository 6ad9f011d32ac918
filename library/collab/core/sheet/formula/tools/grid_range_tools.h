// A1 reference text: column letters, cell, row, column and range names with their "$" markers, the
// quoting of sheet names, and the reference text of a grid range; beside them a few walks over
// grid ranges. Nothing here fails: text that is no reference gives -1 indices, false or an empty
// result, and callers compare indices with the sheet's edge.
//
// Names are read by hand with overflow checks. A cell name is one to three letters of either case
// naming a column from A to XFD, then a row number from 1 to 1048576 without a leading zero, each
// optionally behind one "$".
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "collab/core/sheet/formula/parser.h"
#include "collab/core/sheet/grid/location.h"

namespace brevane::docs::core::sheet::formula {

// Whole rows or whole columns read from 3:7 or B:D. `start` is not after `end`; a flag is true
// where that end was written without "$".
struct LinePosition {
  int32_t start = -1;
  int32_t end = -1;
  std::string sheet_id;
  bool is_start_relative = false;
  bool is_end_relative = false;
};
struct RowPosition : LinePosition {};
struct ColPosition : LinePosition {};

// ---- Column letters ----

// The 0-based column of upper-case letters (A is 0, XFD 16383), or -1 for anything else and for
// columns past 32 bits.
int32_t StrColToIntCol(std::string_view letters);
// The letters of a 0-based column; empty for a negative one.
std::string IntColToStrCol(int64_t col);
// The letters of `col` followed by `row_number` as given (1-based): (7, 1) is B7.
std::string GetCellName(int64_t row_number, int64_t col);

// ---- Names ----

// Cell names with or without "$"; a sheet prefix up to the first "!" is dropped unseen.
bool IsCellName(std::string_view name);
// One or more cell names joined by ":" (A1, A1:B2), after dropping a sheet prefix.
bool IsRangeName(std::string_view name);
// Two or more column names (A:C, $A:$C) or row numbers (1:3) joined by ":".
bool IsColRangeName(std::string_view name);
bool IsRowRangeName(std::string_view name);
bool IsAbsolute(std::string_view part);

// (sheet name, reference) of "Sheet1!A1" or "'My Sheet'!A1"; the sheet name is empty without "!".
// Doubled apostrophes are left as they are.
std::pair<std::string, std::string> SplitWithNameDelimiter(std::string_view name);
// The leading letters (with a "$" before them) and the rest: $A$1 gives $A and $1, AB12 AB and 12.
// A name of letters alone gives the empty text and the name.
void SplitCell(std::string_view name, std::string& letters, std::string& rest);

// (began with "$", 0-based index): the leading digits of a row part minus 1, or the column of a
// letter part of either case; -1 where there is none or it overflows 32 bits.
std::pair<bool, int32_t> AnalyseRow(std::string_view part);
std::pair<bool, int32_t> AnalyseCol(std::string_view part);

// Positions of bare names (no sheet prefix; the sheet id is left empty). Rows and columns of a
// range or line come out ordered, each end keeping its own flag. A name of fewer than two pieces
// gives a line or range of -1 indices.
CellPosition GetCellPositionByCellName(std::string_view name);
RowPosition GetRowPositionByRowName(std::string_view name);
ColPosition GetColPositionByColName(std::string_view name);
RangePosition GetRangePositionByRangeName(std::string_view name);

// Grid ranges on `sheet_id` from names that may carry a sheet prefix; "$" markers are dropped.
GridRange GetRowGridRange(std::string_view name, const std::string& sheet_id);
GridRange GetColGridRange(std::string_view name, const std::string& sheet_id);
// Two cell names give their rectangle; one, or three and more, the first cell.
GridRange GetCellGridRange(std::string_view name, const std::string& sheet_id);

// ---- Reference text of a grid range (the sheet id is never written) ----

// $A$1:$C$4, $A$1, $3:$7, $B:$D; the whole sheet as $A$1 to the given last row number (1-based)
// and last column (0-based).
std::string GridRangeToAbsoluteRefString(const GridRange& range, int64_t last_row_number,
                                         int64_t last_col);
// The same without "$".
std::string GridRangeToRelativeRefString(const GridRange& range, int64_t last_row_number,
                                         int64_t last_col);

// ---- Walks over grid ranges ----

struct TraverseGridRangeOption {
  GridRange range;
  std::optional<int32_t> row_count;  // rows to assume for whole columns; also caps other ranges
  std::optional<int32_t> col_count;  // columns to assume for whole rows; also caps other ranges
};

// Calls visit(row, col) for every cell, row by row, until it answers false (then false). Whole rows
// without `col_count`, or whole columns without `row_count`, visit nothing and give false.
bool TraverseGridRange(const TraverseGridRangeOption& option,
                       const std::function<bool(int32_t, int32_t)>& visit);
// The range with ordered corners and its end clamped to the sheet's counts. Aborts when the result
// is invalid.
GridRange FixedRange(const GridRange& range, int64_t row_count, int64_t col_count);
// The block around every range, on the first one's sheet; an invalid range of (-1, -1) corners and
// no sheet for an empty list.
GridRange GetMinimalBoundingRange(const std::vector<GridRange>& ranges);
std::string ToDebugString(const GridRange& range);

// ---- Text ----

// Every occurrence of `from` (not empty) replaced, never searching inserted text again.
std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to);
std::string ToLowerCase(std::string_view text);

}  // namespace brevane::docs::core::sheet::formula
