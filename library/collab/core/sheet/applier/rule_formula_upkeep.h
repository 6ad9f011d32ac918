// The formulas of conditional formats under structural changes. A format's formulas are texts
// written for the top-left corner of its ranges; when rows, columns or sheets change they are
// rewritten as cell formulas are, so that each still tests the cells it tested before, and the
// formula managers that hold the format's rule hear of the new rule.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "bedrock/error/error.h"
#include "collab/core/sheet/formula/rule/rule_formula_rewrite.h"
#include "collab/core/sheet/object/conditional_formatting.h"
#include "collab/ooxml/pb/sheet.pb.h"

namespace brevane::docs::core::sheet {

class Workbook;

// After rows or columns of `change` were inserted or deleted, everything else having followed:
// rewrites the formulas of every loaded worksheet's formats. `changed_before` holds the formats of
// the changed sheet as they were before the change; those of other sheets did not move.
ErrorRef FollowDimensionChangeInCfFormulas(
    Workbook& workbook, const formula::RuleDimensionChange& change,
    const std::vector<std::shared_ptr<const ConditionalFormatting>>& changed_before);

// Before sheet `deleted` leaves the workbook: rewrites the formulas of the other loaded
// worksheets' formats that name it.
ErrorRef FollowSheetDeletionInCfFormulas(Workbook& workbook, const std::string& deleted);

}  // namespace brevane::docs::core::sheet
