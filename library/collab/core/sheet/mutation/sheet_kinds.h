// Which kinds of sheet a mutation touches, so that a command whose mutations touch sheets of
// different kinds can be refused before anything is applied.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "bedrock/error/error_or.h"
#include "collab/core/base/command/mutation.h"
#include "collab/core/sheet/workbook/workbook.h"

namespace brevane::docs::core::sheet {

using SheetTypes = std::vector<model::STSheetType>;

// The kinds of the sheets that `mutation` names, one per sheet found, in the order of its ids; an
// insert answers the kind that it makes, without looking at the workbook. Fails with
// MutSheetNotFoundError for a kind that names no sheet of its own (moves, workbook settings,
// removals named by id alone, external data, tables, dirty ranges, the active view and the sheet
// size) and when none of its sheets exists. O(1) per sheet id.
ErrorOr<SheetTypes> GetSheetTypesFromMutation(const std::shared_ptr<Workbook>& workbook,
                                              const std::shared_ptr<core::Mutation>& mutation);

// Whether the suite keeps a mutation of `kind` with the workbook rather than with a sheet: a
// streamed import's slice carries the two apart. False for a kind that is none.
bool IsWorkbookMutation(int32_t kind);

// The kinds of the sheets with these ids that exist, in order; MutSheetNotFoundError when none
// does.
ErrorOr<SheetTypes> GetSheetTypes(const std::shared_ptr<Workbook>& workbook,
                                  const std::vector<std::string>& sheet_ids);

}  // namespace brevane::docs::core::sheet
