// The limits of a sheet's extent that an imported worksheet must keep.
#pragma once

#include <cstdint>
#include <string_view>

#include "bedrock/error/error.h"

namespace brevane::docs::ooxml::importer::sheet {

inline constexpr int32_t kRowLimitCode = 14036;
inline constexpr int32_t kColumnLimitCode = 14037;
inline constexpr int32_t kCellLimitCode = 14038;

// Whether a sheet reaching to that 0-based row and column lies past the sheet's edge.
bool TestRangeLimit(int64_t row, int64_t column);
// The error of the edge that such a sheet crosses (14036 rows, 14037 columns), its message naming
// `sheet_name`; success within the edge.
ErrorRef TestRangeLimitError(std::string_view sheet_name, int64_t row, int64_t column);
// 14038 when a sheet holds more content cells than the budget; (row, column) is the cell that
// brought it past.
ErrorRef TestContentCellLimitError(std::string_view sheet_name, int64_t row, int64_t column,
                                   int64_t content_cells);

}  // namespace brevane::docs::ooxml::importer::sheet
