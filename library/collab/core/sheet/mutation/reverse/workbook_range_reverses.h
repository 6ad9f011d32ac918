// Workbook ranges as the mutations that make them again, and the undo of the workbook range kinds.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "collab/core/sheet/mutation/object/workbook_range_mutations.h"
#include "collab/core/sheet/object/workbook_range.h"

namespace brevane::docs::core::sheet {

class Workbook;

// The workbook's ranges in the order of their ids, so that what is built from them does not
// depend on the order of a hash map.
std::vector<std::shared_ptr<const WorkbookRange>> WorkbookRangesById(const Workbook& workbook);

// The mutation that sets `range` as it is now (its rectangle, or `replacement`, its kind and its
// property). Null for the kinds that no mutation makes: none (0) and notify (9). A filter range
// is made without its custom sheet view.
std::shared_ptr<UpdateWorkbookRangeMutation> GenerateUpdateWorkbookRangeMutation(
    const WorkbookRange& range, const std::optional<GridRange>& replacement = std::nullopt);
std::shared_ptr<AddWorkbookRangeMutation> GenerateAddWorkbookRangeMutation(
    const WorkbookRange& range, const std::optional<GridRange>& replacement = std::nullopt);

}  // namespace brevane::docs::core::sheet
