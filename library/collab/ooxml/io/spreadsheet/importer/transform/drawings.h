// The mutations of a worksheet's drawings and of the data ranges of its charts.
#pragma once

#include "bedrock/error/error_or.h"
#include "collab/core/base/command/mutation.h"
#include "collab/ooxml/io/spreadsheet/importer/cache/worksheet_cache.h"
#include "collab/ooxml/pb/sheet.pb.h"

namespace brevane::docs::ooxml::importer::sheet {

// Nothing for a worksheet without a drawing. Otherwise the drawing manager learns the sheet's
// default sizes, row heights and column widths, the sheet's drawing mutation creator builds the
// mutations, and the worksheet range widens to the cells the drawings reach, within its limits.
ErrorOr<core::MutationList> BuildAddDrawingMutation(const model::CTWorksheet& worksheet,
                                                    WorksheetCache& sheet);

}  // namespace brevane::docs::ooxml::importer::sheet
