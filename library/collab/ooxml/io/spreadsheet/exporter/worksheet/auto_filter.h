// The auto filter of a worksheet, or of a table, as its part writes it: references filled in from
// the filter's block and differential formats replaced by their indices in the styles part.
#pragma once

#include <optional>
#include <string>
#include <unordered_set>

#include "collab/core/sheet/object/workbook_range.h"
#include "collab/ooxml/io/spreadsheet/exporter/workbook/workbook_extra.h"
#include "collab/ooxml/io/spreadsheet/exporter/workbook/workbook_part.h"
#include "collab/ooxml/pb/sheet.pb.h"

namespace brevane::docs::ooxml::exporter::sheet {

// A copy of `filter` over `rect`: its reference, its sort state's (the block without its header
// row), each sort condition's column. A sort condition without a column, and a filter column
// whose colour filter has no registered format, are left out with an error log.
model::CTAutoFilter ExportAutoFilter(const model::CTAutoFilter& filter, const CellRect& rect,
                                     const WorkbookExtra& extra);

// The filter range `filter_id` of the workbook, which holds an auto filter: the one lookup of
// every writer of a filter. Null, after an error line, when the id names no such range.
const core::sheet::FilterRange* FindFilterRange(const core::sheet::WorkbookRangeManager& ranges,
                                                const std::string& filter_id);

// The auto filter of the filter range `filter_id`, written over its block; nothing where
// FindFilterRange finds none.
std::optional<model::CTAutoFilter> ExportAutoFilter(const core::sheet::WorkbookRangeManager& ranges,
                                                    const std::string& filter_id,
                                                    const WorkbookExtra& extra);

// Writes the filter of the filter range `filter_id` into `worksheet` and adds the rows that it
// hides to `hidden_rows`; nothing for an empty id or one of no filter.
void ExportWorksheetAutoFilter(const core::sheet::WorkbookRangeManager& ranges,
                               const std::string& filter_id, const WorkbookExtra& extra,
                               model::CTWorksheet& worksheet, std::unordered_set<int>& hidden_rows);

}  // namespace brevane::docs::ooxml::exporter::sheet
