// The mutations of a worksheet's comment threads.
#pragma once

#include "bedrock/error/error_or.h"
#include "collab/core/base/command/mutation.h"
#include "collab/ooxml/io/importer/context/part_context.h"
#include "collab/ooxml/io/spreadsheet/importer/cache/workbook_cache.h"
#include "collab/ooxml/io/spreadsheet/importer/cache/worksheet_cache.h"

namespace brevane::docs::ooxml::importer::sheet {

// One comment mutation per thread of the worksheet's comment builder, at the cell of the thread's
// first comment, and each thread into the package's comment collector, whose first thread of a
// key stays. A thread whose cell does not parse is left out with a warning. Never fails; the
// builder is left for the worksheet's end to drop.
ErrorOr<core::MutationList> BuildAddCommentMutation(const PartContext& part,
                                                    const WorkbookCache& workbook,
                                                    const WorksheetCache& sheet);

}  // namespace brevane::docs::ooxml::importer::sheet
