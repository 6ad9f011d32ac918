// The limits of a sheet's extent that an imported worksheet must keep: the rows, columns and
// cells of core::sheet::MaxSize.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "bedrock/error/error.h"
#include "collab/core/sheet/grid/location.h"

namespace brevane::docs::ooxml::importer::sheet {

inline constexpr int32_t kRowLimitCode = 14036;
inline constexpr int32_t kColumnLimitCode = 14037;
inline constexpr int32_t kCellLimitCode = 14038;
// A workbook past a limit of its own, as a whole.
inline constexpr int32_t kWorkbookLimitCode = 14031;

// Whether a sheet reaching to that 0-based row and column breaks a limit: the row or column
// reaches its limit, or (row + 1) times (column + 1) exceeds the cell limit.
bool TestRangeLimit(int64_t row, int64_t column);
// The error of the first limit that such a sheet breaks, in that order (14036 rows, 14037 columns,
// 14038 cells), its message naming `sheet_name`; success within the limits.
ErrorRef TestRangeLimitError(std::string_view sheet_name, int64_t row, int64_t column);
// The limit that a failure of TestRangeLimitError with `code` went past, in words ("a sheet holds
// at most 2000 columns"); empty for any other code.
std::string SheetLimitInWords(int32_t code);
// 14031, the workbook's own limit, when a sheet holds more content cells than the workbook's budget
// of them, in words; `row` (0-based) is the row that brought it past. Not the text of 14038: the
// count is of cells that hold something, not the rows times the columns.
ErrorRef TestContentCellLimitError(std::string_view sheet_name, int64_t row, int64_t content_cells);
// The farthest end from `end` towards `to` that keeps the sheet within the limits: rows first, then
// columns as far as the rows leave room. `end` itself must lie within them.
core::sheet::Location ReachWithinLimits(core::sheet::Location end, core::sheet::Location to);

}  // namespace brevane::docs::ooxml::importer::sheet
