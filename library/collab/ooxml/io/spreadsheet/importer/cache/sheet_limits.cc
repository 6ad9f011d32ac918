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

bool TestRangeLimit(int64_t row, int64_t column) {
  return row >= MaxSize::GetRowSize() || column >= MaxSize::GetColSize() ||
         (row + 1) * (column + 1) > MaxSize::GetCellSize();
}

ErrorRef TestRangeLimitError(std::string_view sheet_name, int64_t row, int64_t column) {
  if (row >= MaxSize::GetRowSize()) {
    return MakeError(kRowLimitCode,
                     Prefix(sheet_name) + Format("row size ({}) limited: a sheet holds at most {} rows",
                                                 row + 1, MaxSize::GetRowSize()));
  }
  if (column >= MaxSize::GetColSize()) {
    return MakeError(kColumnLimitCode,
                     Prefix(sheet_name) + Format("col size ({}) limited: a sheet holds at most {} "
                                                 "columns",
                                                 column + 1, MaxSize::GetColSize()));
  }
  if (const int64_t cells = (row + 1) * (column + 1); cells > MaxSize::GetCellSize()) {
    return MakeError(kCellLimitCode,
                     Prefix(sheet_name) + Format("cell size limited row({}), col({}), cell({}). A "
                                                 "sheet holds at most {} cells.",
                                                 row + 1, column + 1, cells,
                                                 MaxSize::GetCellSize()));
  }
  return {};
}

ErrorRef TestContentCellLimitError(std::string_view sheet_name, int64_t row, int64_t column,
                                   int64_t content_cells) {
  if (content_cells <= limits::kMaxContentCells) return {};
  return MakeError(kCellLimitCode,
                   Prefix(sheet_name) + Format("cell size limited row({}), col({}), cell({}). A "
                                               "workbook holds at most {} cells with content.",
                                               row + 1, column + 1, content_cells,
                                               limits::kMaxContentCells));
}

core::sheet::Location ReachWithinLimits(core::sheet::Location end, core::sheet::Location to) {
  const int64_t cells = MaxSize::GetCellSize();
  const int64_t rows = std::min<int64_t>(MaxSize::GetRowSize(), cells / (end.col + 1));
  end.row = std::max(end.row, std::min(to.row, rows - 1));
  const int64_t cols = std::min<int64_t>(MaxSize::GetColSize(), cells / (end.row + 1));
  end.col = std::max(end.col, std::min(to.col, cols - 1));
  return end;
}

}  // namespace brevane::docs::ooxml::importer::sheet
