// The mutations of the tables of a worksheet, from the table parts that its cache holds.
#pragma once

#include "bedrock/error/error_or.h"
#include "collab/core/base/command/mutation.h"
#include "collab/ooxml/io/importer/context/global_id_resolver.h"
#include "collab/ooxml/io/spreadsheet/importer/cache/workbook_cache.h"
#include "collab/ooxml/io/spreadsheet/importer/cache/worksheet_cache.h"

namespace brevane::docs::ooxml::importer::sheet {

// For each table inside the worksheet range, in the order of its parts: its style the first time
// the workbook names it, then the table with a fresh id, its style's id and its differential
// formats inline, and its filter range when it has a usable filter. A table that reaches past the
// worksheet range is left out with a warning. The table messages are completed in place and shared
// with the mutations.
ErrorOr<core::MutationList> BuildAddTableMutation(WorkbookCache& workbook,
                                                  const WorksheetCache& sheet,
                                                  GlobalIDResolver& ids);

}  // namespace brevane::docs::ooxml::importer::sheet
