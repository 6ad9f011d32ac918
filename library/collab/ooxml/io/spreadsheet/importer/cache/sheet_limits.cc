#include "collab/ooxml/io/spreadsheet/importer/cache/sheet_limits.h"

#include <string>

#include "bedrock/limits/limits.h"
#include "bedrock/text/format.h"
#include "collab/core/sheet/grid/location.h"

namespace brevane::docs::ooxml::importer::sheet {
namespace {

std::string Prefix(std::string_view sheet_name) {
  return sheet_name.empty() ? std::string() : Format("worksheet({}) ", sheet_name);
}

}  // namespace

bool TestRangeLimit(int64_t row, int64_t column) {
  return row >= core::sheet::kSheetRows || column >= core::sheet::kSheetCols;
}

ErrorRef TestRangeLimitError(std::string_view sheet_name, int64_t row, int64_t column) {
  if (row >= core::sheet::kSheetRows) {
    return MakeError(kRowLimitCode, Prefix(sheet_name) + Format("row size ({}) limited", row + 1));
  }
  if (column >= core::sheet::kSheetCols) {
    return MakeError(kColumnLimitCode,
                     Prefix(sheet_name) + Format("col size ({}) limited", column + 1));
  }
  return {};
}

ErrorRef TestContentCellLimitError(std::string_view sheet_name, int64_t row, int64_t column,
                                   int64_t content_cells) {
  if (content_cells <= limits::kMaxContentCells) return {};
  return MakeError(kCellLimitCode,
                   Prefix(sheet_name) + Format("cell size limited row({}), col({}), cell({}).",
                                               row + 1, column + 1, content_cells));
}

}  // namespace brevane::docs::ooxml::importer::sheet
