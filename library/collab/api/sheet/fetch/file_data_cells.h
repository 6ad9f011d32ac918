// The cells of a worksheet as the last mutation of its command in the model file: one set-range
// mutation whose value and style tables hold only what its cells use.
#pragma once

#include <functional>

#include "collab/api/sheet/fetch/file_data_options.h"
#include "collab/core/sheet/command/base/sheet_command.h"
#include "collab/core/sheet/worksheet/worksheet.h"

namespace brevane::docs::api::sheet::collab {

// Appends the set-range mutation of every stored cell of `worksheet`, rows first, when it has
// any. Values and formats are copied, not shared, so the mutation stands on its own; a cell the
// user cannot view keeps only its fill when `not_viewable_range` is set.
//
// With `take_cell`, each cell's entry goes to it, in order, as soon as it is made, and the
// mutation keeps none: a large sheet's entries need never be held at once. The entry is valid
// only during the call.
using CellEntrySink =
    std::function<void(const core::sheet::mutation::pb::CellDeltaAtPosition& entry)>;
void SerializeAndProcessSetRangeMutation(const core::sheet::Worksheet& worksheet,
                                         const FileDataContext& context,
                                         core::sheet::SheetCommand& command,
                                         const CellEntrySink& take_cell = nullptr);

}  // namespace brevane::docs::api::sheet::collab
