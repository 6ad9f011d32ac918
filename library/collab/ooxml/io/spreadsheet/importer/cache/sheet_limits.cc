/*
 * Checks 0-based sheet positions against the row, column and cell limits that MaxSize gives at the
 * time of the call, words the failures, and finds how far an extent may grow within the limits.
 */
#include "collab/ooxml/io/spreadsheet/importer/cache/sheet_limits.h"

#include <algorithm>
#include <string>

#include "bedrock/limits/limits.h"
#include "bedrock/text/format.h"
#include "collab/core/sheet/grid/max_size.h"

namespace brevane::docs::ooxml::importer::sheet {
namespace {

using core::sheet::MaxSize;

std::string Prefix(std::string_view sheet_name) {
  return sheet_name.empty() ? std::string() : Format("worksheet({}) ", sheet_name);
}

}  // namespace

// The added ones turn 0-based positions into sizes: row 199999 means 200000 rows.
bool TestRangeLimit(int64_t row, int64_t column) { return !MaxSize::Holds(row + 1, column + 1); }

ErrorRef TestRangeLimitError(std::string_view sheet_name, int64_t row, int64_t column) {
  // A 0-based row equal to the size is already one row too many, hence >= here and > for the cell
  // count.
  if (row >= MaxSize::GetRowSize()) {
    return MakeError(kRowLimitCode, Prefix(sheet_name) + Format("row size ({}) limited", row + 1));
  }
  if (column >= MaxSize::GetColSize()) {
    return MakeError(kColumnLimitCode,
                     Prefix(sheet_name) + Format("col size ({}) limited", column + 1));
  }
  // Both sides are within their own limits by now, and the product is taken in 64 bits.
  if (const int64_t cells = (row + 1) * (column + 1); cells > MaxSize::GetCellSize()) {
    return MakeError(kCellLimitCode,
                     Prefix(sheet_name) + Format("cell size limited row({}), col({}), cell({}).",
                                                 row + 1, column + 1, cells));
  }
  return {};
}

std::string SheetLimitInWords(int32_t code) {
  switch (code) {
    case kRowLimitCode:
      return Format("a sheet holds at most {} rows", MaxSize::GetRowSize());
    case kColumnLimitCode:
      return Format("a sheet holds at most {} columns", MaxSize::GetColSize());
    case kCellLimitCode:
      return Format("a sheet holds at most {} cells", MaxSize::GetCellSize());
    default:
      return {};
  }
}

ErrorRef TestContentCellLimitError(std::string_view sheet_name, int64_t row,
                                   int64_t content_cells) {
  // A count equal to the budget still passes.
  if (content_cells <= limits::kMaxContentCells) return {};
  return MakeError(kWorkbookLimitCode,
                   Prefix(sheet_name) +
                       Format("cells with content limited row({}), cell({}). A workbook holds at "
                              "most {} cells with content",
                              row + 1, content_cells, limits::kMaxContentCells));
}

core::sheet::Location ReachWithinLimits(core::sheet::Location end, core::sheet::Location to) {
  const int64_t cells = MaxSize::GetCellSize();
  // The division gives the rows that fit at the present width. With 1500000 cells and 26 columns
  // that is 57692 rows, so the last row is 57691.
  const int64_t rows = std::min<int64_t>(MaxSize::GetRowSize(), cells / (end.col + 1));
  // The outer max keeps `end` from moving back when `to` lies before it.
  end.row = std::max(end.row, std::min(to.row, rows - 1));
  // This uses the row just widened, so columns get only what the rows have left; swapping the two
  // steps would change the result.
  const int64_t cols = std::min<int64_t>(MaxSize::GetColSize(), cells / (end.row + 1));
  end.col = std::max(end.col, std::min(to.col, cols - 1));
  return end;
}

}  // namespace brevane::docs::ooxml::importer::sheet
