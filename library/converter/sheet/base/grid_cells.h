// The walk over the stored cells of a workbook's grid sheets that the sheet commands and handlers
// share.
#pragma once

#include <cstdint>
#include <memory>

#include "collab/core/sheet/workbook/workbook.h"

namespace brevane::docs::converter::sheet {

// Calls `visit(sheet, row, column)` for each cell that a grid sheet holds a value record for:
// sheets in workbook order, cells row by row. Only stored cells are visited, never the area of a
// sheet, and the sheets must not change during the walk.
template <typename Visit>
void ForEachStoredCell(const core::sheet::Workbook& workbook, Visit&& visit) {
  const core::sheet::SheetManager& sheets = workbook.sheet_manager();
  for (size_t i = 0; i < sheets.size(); ++i) {
    const std::shared_ptr<core::sheet::Worksheet> sheet = sheets.GetWorksheetByIndex(i);
    if (sheet == nullptr || sheet->type() != model::STSheetType_grid) continue;
    const auto view =
        sheet->cell_data_grid().NewCellDataGridView(core::sheet::DimensionFirst::kRow);
    for (auto cell = view.begin(); !cell.at_end(); ++cell) {
      visit(*sheet, static_cast<int32_t>(cell.row()), static_cast<int32_t>(cell.col()));
    }
  }
}

}  // namespace brevane::docs::converter::sheet
