// The appliers of external data: which cell ranges refer to a source outside the workbook, and the
// last result fetched for it. They change the workbook's external data store alone, test no sheet
// and no right.
#include <string>
#include <vector>

#include "collab/core/sheet/applier/applier_rows.h"
#include "collab/core/sheet/mutation/base/sheet_error.h"
#include "collab/core/sheet/mutation/object/external_data_mutations.h"
#include "collab/core/sheet/object/dirty_range.h"
#include "collab/core/sheet/object/external_data.h"
#include "collab/core/sheet/workbook/workbook.h"

namespace brevane::docs::core::sheet {
namespace {

ErrorRef CheckValid(const Workbook&, const Mutation& mutation, const SheetPermission*) {
  return AsSheetMutation(mutation).IsInvalid() ? MutInvalidArgumentError() : nullptr;
}

// A source already stored under its id stays; only the ranges are added.
void AddReferences(Workbook& workbook, const Mutation& mutation) {
  const auto& change = AsSheetMutation<AddExternalDataSourceForCellMutation>(mutation);
  if (change.IsInvalid()) return;
  workbook.mutable_external_data_manager().AddExternalDataSource(change.source(), change.ranges());
}

// A valid mutation lists ranges, so the entry itself stays with its last result.
void DeleteReferences(Workbook& workbook, const Mutation& mutation) {
  const auto& change = AsSheetMutation<DeleteExternalDataSourceForCellMutation>(mutation);
  if (change.IsInvalid()) return;
  workbook.mutable_external_data_manager().DeleteExternalDataSource(change.data_source_id(),
                                                                    change.ranges());
}

// The formulas of the ranges that refer to the source are computed again with the new result.
void SetResult(Workbook& workbook, const Mutation& mutation) {
  const auto& change = AsSheetMutation<SetExternalDataMutation>(mutation);
  if (change.IsInvalid()) return;
  ExternalDataManager& store = workbook.mutable_external_data_manager();
  store.SetExternalData(change.data_source_id(), change.result());
  const std::vector<GridRange> referring = store.GetReferencedRanges(change.data_source_id());
  if (referring.empty()) return;
  workbook.mutable_dirty_range_trackers().formula_tracker.AddDirtyRanges(kDirtyRangeForUserModify,
                                                                         referring);
}

}  // namespace

const MutationApplier kAddExternalDataSourceForCellApplier{
    .name = "AddExternalDataSourceForCellApplier",
    .kind = mutation::pb::Type_add_external_data_source_for_cell,
    .check = CheckValid,
    .apply_in_workbook = AddReferences,
};

const MutationApplier kDeleteExternalDataSourceForCellApplier{
    .name = "DeleteExternalDataSourceForCellApplier",
    .kind = mutation::pb::Type_delete_external_data_source_for_cell,
    .check = CheckValid,
    .apply_in_workbook = DeleteReferences,
};

const MutationApplier kSetExternalDataApplier{
    .name = "SetExternalDataApplier",
    .kind = mutation::pb::Type_set_external_data,
    .check = CheckValid,
    .apply_in_workbook = SetResult,
};

}  // namespace brevane::docs::core::sheet
