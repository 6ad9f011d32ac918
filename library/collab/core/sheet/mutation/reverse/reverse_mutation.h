// The undo of sheet mutations. For a mutation about to be applied, its reverse is the list of
// mutations that, applied after it in list order, bring the workbook back to where it stood. Each
// kind has at most one reverse function, found through one table of all kinds; a kind without one
// is undone by no mutation.
//
// A reverse function reads the workbook before the mutation and never changes it. It reports no
// errors: what it cannot find (a sheet, a drawing, a range) gives an empty list, and a mutation
// whose content breaks its kind's rules or does not fit its tables gets none, so that no reverse
// ever reads through an id it has not tested. The reverse restores the present state of what the
// mutation changes, not the inverse of its fields. The same workbook and mutation give the same
// list.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "collab/core/base/command/mutation.h"
#include "collab/core/sheet/mutation/pb/common_type.pb.h"

namespace brevane::docs::core::sheet {

class Workbook;
struct CommentGroup;

using Mutations = std::vector<std::shared_ptr<Mutation>>;
using ReverseFunction = Mutations (*)(const std::shared_ptr<Mutation>& mutation,
                                      const std::shared_ptr<Workbook>& workbook);

// The reverse function of a kind, or null for a kind that has none (or no kind at all).
ReverseFunction FindReverseFunction(int32_t kind);

// The mutations that undo `mutation` on `workbook`, in the order to apply them; empty for a kind
// without a reverse. `mutation` is not null.
Mutations ReverseMutation(const std::shared_ptr<Mutation>& mutation,
                          const std::shared_ptr<Workbook>& workbook);

// The mutation that adds the comment group as it is now.
std::shared_ptr<Mutation> GenerateAddCommentMutation(const std::string& group_id,
                                                     const CommentGroup& group);

// Set-cell mutations that give the validated cells of every worksheet whose rule `rewritten`
// answers true for back that rule as it stands now, one per run of a column.
Mutations GenerateRestoreValidationMutations(
    const Workbook& workbook,
    const std::function<bool(const std::string& sheet_id, const model::CTDataValidation& rule)>&
        rewritten);

// ---- The reverse functions, by the kinds they undo ----

Mutations ReverseSetCellMutation(const std::shared_ptr<Mutation>& mutation,
                                 const std::shared_ptr<Workbook>& workbook);
Mutations ReverseSetRangeMutation(const std::shared_ptr<Mutation>& mutation,
                                  const std::shared_ptr<Workbook>& workbook);
Mutations ReverseCopyPasteMutation(const std::shared_ptr<Mutation>& mutation,
                                   const std::shared_ptr<Workbook>& workbook);

Mutations ReverseInsertDimensionMutation(const std::shared_ptr<Mutation>& mutation,
                                         const std::shared_ptr<Workbook>& workbook);
Mutations ReverseDeleteDimensionMutation(const std::shared_ptr<Mutation>& mutation,
                                         const std::shared_ptr<Workbook>& workbook);
Mutations ReverseSetDimensionPropertiesMutation(const std::shared_ptr<Mutation>& mutation,
                                                const std::shared_ptr<Workbook>& workbook);

Mutations ReverseMergeCellsMutation(const std::shared_ptr<Mutation>& mutation,
                                    const std::shared_ptr<Workbook>& workbook);
Mutations ReverseUnmergeCellsMutation(const std::shared_ptr<Mutation>& mutation,
                                      const std::shared_ptr<Workbook>& workbook);

Mutations ReverseAddWorkbookRangeMutation(const std::shared_ptr<Mutation>& mutation,
                                          const std::shared_ptr<Workbook>& workbook);
Mutations ReverseUpdateWorkbookRangeMutation(const std::shared_ptr<Mutation>& mutation,
                                             const std::shared_ptr<Workbook>& workbook);
Mutations ReverseRemoveWorkbookRangeMutation(const std::shared_ptr<Mutation>& mutation,
                                             const std::shared_ptr<Workbook>& workbook);

Mutations ReverseInsertSheetMutation(const std::shared_ptr<Mutation>& mutation,
                                     const std::shared_ptr<Workbook>& workbook);
// A loaded grid worksheet comes back at the deletion's position, then gets its content again.
Mutations ReverseDeleteSheetMutation(const std::shared_ptr<Mutation>& mutation,
                                     const std::shared_ptr<Workbook>& workbook);
Mutations ReverseMoveSheetMutation(const std::shared_ptr<Mutation>& mutation,
                                   const std::shared_ptr<Workbook>& workbook);
Mutations ReverseSetSheetMetadataMutation(const std::shared_ptr<Mutation>& mutation,
                                          const std::shared_ptr<Workbook>& workbook);
Mutations ReverseReorderRangeMutation(const std::shared_ptr<Mutation>& mutation,
                                      const std::shared_ptr<Workbook>& workbook);
Mutations ReverseAddDrawingMutation(const std::shared_ptr<Mutation>& mutation,
                                    const std::shared_ptr<Workbook>& workbook);
Mutations ReverseUpdateDrawingMutation(const std::shared_ptr<Mutation>& mutation,
                                       const std::shared_ptr<Workbook>& workbook);
Mutations ReverseRemoveDrawingMutation(const std::shared_ptr<Mutation>& mutation,
                                       const std::shared_ptr<Workbook>& workbook);
Mutations ReverseAddFilterMutation(const std::shared_ptr<Mutation>& mutation,
                                   const std::shared_ptr<Workbook>& workbook);
Mutations ReverseRemoveFilterMutation(const std::shared_ptr<Mutation>& mutation,
                                      const std::shared_ptr<Workbook>& workbook);
Mutations ReverseSetThemeMetadataMutation(const std::shared_ptr<Mutation>& mutation,
                                          const std::shared_ptr<Workbook>& workbook);
Mutations ReverseSetWorkbookPropertiesMutation(const std::shared_ptr<Mutation>& mutation,
                                               const std::shared_ptr<Workbook>& workbook);
Mutations ReverseMapRangeMutation(const std::shared_ptr<Mutation>& mutation,
                                  const std::shared_ptr<Workbook>& workbook);
Mutations ReverseAddPivotTableMutation(const std::shared_ptr<Mutation>& mutation,
                                       const std::shared_ptr<Workbook>& workbook);
Mutations ReverseUpdatePivotTableMutation(const std::shared_ptr<Mutation>& mutation,
                                          const std::shared_ptr<Workbook>& workbook);
Mutations ReverseRemovePivotTableMutation(const std::shared_ptr<Mutation>& mutation,
                                          const std::shared_ptr<Workbook>& workbook);

Mutations ReverseAddCommentMutation(const std::shared_ptr<Mutation>& mutation,
                                    const std::shared_ptr<Workbook>& workbook);
Mutations ReverseUpdateCommentMutation(const std::shared_ptr<Mutation>& mutation,
                                       const std::shared_ptr<Workbook>& workbook);
Mutations ReverseRemoveCommentMutation(const std::shared_ptr<Mutation>& mutation,
                                       const std::shared_ptr<Workbook>& workbook);
Mutations ReverseAddConditionalFormattingMutation(const std::shared_ptr<Mutation>& mutation,
                                                  const std::shared_ptr<Workbook>& workbook);
Mutations ReverseUpdateConditionalFormattingMutation(const std::shared_ptr<Mutation>& mutation,
                                                     const std::shared_ptr<Workbook>& workbook);
Mutations ReverseRemoveConditionalFormattingMutation(const std::shared_ptr<Mutation>& mutation,
                                                     const std::shared_ptr<Workbook>& workbook);

Mutations ReverseAddTableMutation(const std::shared_ptr<Mutation>& mutation,
                                  const std::shared_ptr<Workbook>& workbook);
Mutations ReverseUpdateTableMutation(const std::shared_ptr<Mutation>& mutation,
                                     const std::shared_ptr<Workbook>& workbook);
Mutations ReverseRemoveTableMutation(const std::shared_ptr<Mutation>& mutation,
                                     const std::shared_ptr<Workbook>& workbook);
Mutations ReverseAddTableStyleMutation(const std::shared_ptr<Mutation>& mutation,
                                       const std::shared_ptr<Workbook>& workbook);
Mutations ReverseUpdateTableStyleMutation(const std::shared_ptr<Mutation>& mutation,
                                          const std::shared_ptr<Workbook>& workbook);
Mutations ReverseRemoveTableStyleMutation(const std::shared_ptr<Mutation>& mutation,
                                          const std::shared_ptr<Workbook>& workbook);

Mutations ReverseAddCustomSheetViewMutation(const std::shared_ptr<Mutation>& mutation,
                                            const std::shared_ptr<Workbook>& workbook);
Mutations ReverseUpdateCustomSheetViewMutation(const std::shared_ptr<Mutation>& mutation,
                                               const std::shared_ptr<Workbook>& workbook);
Mutations ReverseRemoveCustomSheetViewMutation(const std::shared_ptr<Mutation>& mutation,
                                               const std::shared_ptr<Workbook>& workbook);

}  // namespace brevane::docs::core::sheet
