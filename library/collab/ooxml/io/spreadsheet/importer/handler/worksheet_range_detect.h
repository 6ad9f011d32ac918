// The used range of a worksheet, worked out before its mutations are built.
#pragma once

#include "bedrock/error/error.h"
#include "collab/ooxml/io/spreadsheet/importer/cache/workbook_cache.h"
#include "collab/ooxml/io/spreadsheet/importer/cache/worksheet_cache.h"
#include "collab/ooxml/pb/sheet.pb.h"

namespace brevane::docs::ooxml::importer::sheet {

// Widens `sheet`'s worksheet range to the last row and column that the worksheet's cells (styled
// ones included), rows with properties, column definitions, filter, conditional formats, links,
// merges, tables, panes and custom views touch, and at least to A1:Z200 where the limits allow.
// Cells, comments and pivot tables beyond the sheet's limits fail with the limit's error; anything
// else beyond them is left out of the range. Gives every row and cell without a reference one,
// drops a frozen pane that lies beyond the limits, and clears the splits of 0 of every pane.
ErrorRef RebuildWorkSheetGridRange(const WorkbookCache& workbook, WorksheetCache& sheet,
                                   model::CTWorksheet& worksheet);

}  // namespace brevane::docs::ooxml::importer::sheet
