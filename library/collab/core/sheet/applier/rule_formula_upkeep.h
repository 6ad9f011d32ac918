// The formulas of conditional formats and data validations under structural changes. A format's
// formulas are texts written for the top-left corner of its ranges, a validation's for the first
// cell of its ranges; when rows, columns or sheets change they are rewritten as cell formulas are,
// so that each still tests the cells it tested before, and the formula managers that hold the
// rule hear of the new rule.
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
class Worksheet;

// When rows or columns of `change` are inserted or deleted: rewrites the formulas of the formats of
// `holder`, which stood as `before` ahead of the change and now stand where the change left them
// (on a sheet other than the changed one, where they were). Runs in each worksheet's own step, so
// that a sheet that loads later follows too; the managers hear of each rewritten rule.
ErrorRef FollowDimensionChangeInCfFormulas(
    Workbook& workbook, Worksheet& holder, const formula::RuleDimensionChange& change,
    const std::vector<std::shared_ptr<const ConditionalFormatting>>& before);

// In the changed sheet's step, after the change reached the formula managers: those of the formats
// of every other loaded worksheet that read sheet `changed` hear of them again. A format's own
// step tells them of its rewritten rule too, but may run before the change reaches them, which
// then moves its new links a second time; hearing of the rule again after it sets them right
// whichever step ran first.
ErrorRef RetellCfRulesReading(Workbook& workbook, const std::string& changed);

// After sheet `deleted`, which stood at `index` of the sheet order, left the workbook: rewrites the
// formulas of the formats of `holder` that name it. A sheet name that names no sheet is taken for
// the deleted one, whose name may no longer be known (a workbook rebuilt from its revisions loads
// its sheets after the deletion).
ErrorRef FollowSheetDeletionInCfFormulas(Workbook& workbook, Worksheet& holder,
                                         const std::string& deleted, int64_t index);

// After sheet `renamed` took its present name (its former one known to the workbook): the formats
// of `holder` whose formulas name the sheet write its present name.
ErrorRef FollowSheetRenameInCfFormulas(Workbook& workbook, Worksheet& holder,
                                       const std::string& renamed);

// The same for the data validations of `holder`, in its own step and, on the changed sheet, after
// its grid moved: each rule's ranges follow the change, its formulas are rewritten for its first
// cell, and its cells carry the new rule. The changed sheet's managers hear of it; those of other
// sheets keep the old rule, whose links move with the change.
ErrorRef FollowDimensionChangeInDvRules(Workbook& workbook, Worksheet& holder,
                                        const formula::RuleDimensionChange& change);

// The validations of `holder` after sheet `deleted`, at `index` of the sheet order, left: what
// named it alone reads "#REF!".
ErrorRef FollowSheetDeletionInDvRules(Workbook& workbook, Worksheet& holder,
                                      const std::string& deleted, int64_t index);

// After sheet `renamed` took its present name: the validations of `holder` that name it write it.
ErrorRef FollowSheetRenameInDvRules(Workbook& workbook, Worksheet& holder,
                                    const std::string& renamed);

}  // namespace brevane::docs::core::sheet
