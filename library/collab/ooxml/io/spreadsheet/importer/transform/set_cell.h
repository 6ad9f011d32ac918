// The pieces from which the builders make the set-cell mutations of a worksheet's ranges.
#pragma once

#include <memory>
#include <optional>

#include "collab/core/base/command/mutation.h"
#include "collab/core/sheet/grid/location.h"
#include "collab/core/sheet/mutation/cell/cell_delta_builder.h"
#include "collab/ooxml/io/spreadsheet/importer/cache/worksheet_cache.h"

namespace brevane::docs::ooxml::importer::sheet {

// A builder over stores of its own, so that each mutation carries only what it interns.
core::sheet::CellDeltaBuilder NewCellDeltaBuilder();

// One set-cell mutation over the whole of `range`, with what `builder` holds.
std::shared_ptr<core::Mutation> MakeSetCell(const core::sheet::GridRange& range,
                                            const core::sheet::CellDeltaBuilder& builder);

// The part of `range` inside the worksheet range, on `range`'s sheet; nothing without an overlap.
std::optional<core::sheet::GridRange> ClipToWorksheet(const WorksheetCache& sheet,
                                                      const core::sheet::GridRange& range);

}  // namespace brevane::docs::ooxml::importer::sheet
