// The mutations of a worksheet's and a workbook's settings, sizes, merges, validations and ignored
// errors. None fails: what cannot be read is left out, and ranges are clipped to the worksheet
// range.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "bedrock/error/error_or.h"
#include "collab/core/base/command/mutation.h"
#include "collab/ooxml/io/spreadsheet/importer/cache/workbook_cache.h"
#include "collab/ooxml/io/spreadsheet/importer/cache/worksheet_cache.h"
#include "collab/ooxml/pb/sheet.pb.h"

namespace brevane::docs::ooxml::importer::sheet {

// The sheet's id, name, properties, first view without its selections, and format properties.
ErrorOr<core::MutationList> BuildSheetMetadataMutation(const model::CTWorksheet& worksheet,
                                                       const WorksheetCache& sheet);
// The workbook and calculation properties, and the cell style formats as differential formats.
ErrorOr<core::MutationList> BuildWorkbookPropertiesMutation(const WorkbookCache& workbook);
// One placeholder sheet of one row and column per worksheet of the workbook, in its order.
ErrorOr<core::MutationList> BuildInsertTemporarySheetMutation(const WorkbookCache& workbook);
// The sheet's row and column counts, from A1 to the end of its worksheet range.
ErrorOr<core::MutationList> BuildSetSheetDimensionCountMutation(const WorksheetCache& sheet);
// One per merge of more than one cell inside the worksheet range.
ErrorOr<core::MutationList> BuildMergeCellsMutation(const model::CTWorksheet& worksheet,
                                                    const WorksheetCache& sheet);
// One per data validation of the worksheet cache: its rule over its range, with the result of a
// cell not yet checked against it.
ErrorOr<core::MutationList> BuildSetCellsMutation(const WorksheetCache& sheet);
// One per range and kind of each ignored error, ranges outermost.
ErrorOr<core::MutationList> BuildIgnoreErrorsMutation(const model::CTWorksheet& worksheet,
                                                      const WorksheetCache& sheet);

// The kinds whose attributes the element sets true, in the order of the kinds.
std::vector<model::STIgnoredErrorType> ConvertCTIgnoreErrorToZuDocType(
    const model::CTIgnoredError& error);

// `name` cut to at most `units` UTF-16 code units, before a character that would not fit whole;
// empty for text that is not UTF-8.
std::string CutToUtf16Units(std::string_view name, size_t units);

}  // namespace brevane::docs::ooxml::importer::sheet
