// The mutations of a worksheet's custom views.
#pragma once

#include "bedrock/error/error_or.h"
#include "collab/core/base/command/mutation.h"
#include "collab/ooxml/io/importer/context/part_context.h"
#include "collab/ooxml/io/spreadsheet/importer/cache/workbook_cache.h"
#include "collab/ooxml/io/spreadsheet/importer/cache/worksheet_cache.h"

namespace brevane::docs::ooxml::importer::sheet {

// One mutation per custom view of the worksheet whose workbook view makes this sheet its active
// one, with the importing user as its creator, the workbook view's name, and the rows and columns
// that the view's defined names hide within the worksheet range. A view that the model would
// refuse, such as one without a creator, is left out with a warning. Never fails.
ErrorOr<core::MutationList> BuildAddCustomViewMutation(const PartContext& part,
                                                       const WorkbookCache& workbook,
                                                       const WorksheetCache& sheet);

}  // namespace brevane::docs::ooxml::importer::sheet
