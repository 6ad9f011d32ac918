// The auto filter of a worksheet, or of a table, as its part writes it: references filled in from
// the filter's block and differential formats replaced by their indices in the styles part.
#pragma once

#include <optional>
#include <unordered_set>

#include "collab/ooxml/io/spreadsheet/exporter/workbook/workbook_extra.h"
#include "collab/ooxml/io/spreadsheet/exporter/workbook/workbook_part.h"
#include "collab/ooxml/pb/sheet.pb.h"

namespace brevane::docs::ooxml::exporter::sheet {

// A copy of `filter` over `rect`: its reference, its sort state's (the block without its header
// row), each sort condition's column. A sort condition without a column, and a filter column
// whose colour filter has no registered format, are left out with an error log.
model::CTAutoFilter ExportAutoFilter(const model::CTAutoFilter& filter, const CellRect& rect,
                                     const WorkbookExtra& extra);

// Writes the worksheet's filter and adds the rows that it hides to `hidden_rows`.
void ExportWorksheetAutoFilter(const model::CTAutoFilter& filter, const CellRect& rect,
                               const WorkbookExtra& extra, model::CTWorksheet& worksheet,
                               std::unordered_set<int>& hidden_rows);

}  // namespace brevane::docs::ooxml::exporter::sheet
