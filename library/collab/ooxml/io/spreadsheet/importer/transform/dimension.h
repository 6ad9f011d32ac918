// Column definitions and row records as dimension properties: widths in pixels, styles inline,
// hidden flags as the model's own.
#pragma once

#include "bedrock/error/error_or.h"
#include "collab/core/base/command/mutation.h"
#include "collab/ooxml/io/spreadsheet/importer/cache/workbook_cache.h"
#include "collab/ooxml/io/spreadsheet/importer/cache/worksheet_cache.h"
#include "collab/ooxml/io/spreadsheet/importer/transform/slice_context.h"
#include "collab/ooxml/pb/sheet.pb.h"

namespace brevane::docs::ooxml::importer::sheet {

// The worksheet is only borrowed for a moment and comes back as it was.
//
// The columns, then the rows, inside the used range, in file order, as one mutation or none.
ErrorOr<core::MutationList> BuildDimensionPropertiesMutation(model::CTWorksheet& worksheet,
                                                             const WorkbookCache& workbook,
                                                             WorksheetCache& sheet);
// The columns that start inside the slice's columns, as one mutation or none.
ErrorOr<core::MutationList> BuildColDimensionPropertiesMutation(model::CTWorksheet& worksheet,
                                                                const WorkbookCache& workbook,
                                                                WorksheetCache& sheet,
                                                                const WorksheetSliceContext& slice);
// The rows that the slice has read, from the last to the first, as one mutation or none.
ErrorOr<core::MutationList> BuildDimensionPropertiesMutation(model::CTWorksheet& worksheet,
                                                             const WorkbookCache& workbook,
                                                             WorksheetCache& sheet,
                                                             const WorksheetSliceContext& slice);

// The style of a cell format as a differential format, number format code inline.
model::CTDxf CreateDxfByStyleIndex(const WorkbookCache& workbook, int32_t style);

}  // namespace brevane::docs::ooxml::importer::sheet
