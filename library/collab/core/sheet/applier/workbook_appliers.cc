// The appliers of the workbook's own settings: its theme, and its workbook and calculation
// properties with the default formats. Neither touches a sheet.
#include "bedrock/logging/log.h"
#include "collab/core/sheet/applier/applier_rows.h"
#include "collab/core/sheet/applier/checks.h"
#include "collab/core/sheet/mutation/base/sheet_error.h"
#include "collab/core/sheet/mutation/object/dirty_ranges_mutation.h"
#include "collab/core/sheet/mutation/object/workbook_mutations.h"
#include "collab/core/sheet/object/dirty_range.h"
#include "collab/core/sheet/workbook/sheet_permission.h"
#include "collab/core/sheet/workbook/workbook.h"

namespace brevane::docs::core::sheet {
namespace {

constexpr Logger kLogger("SheetApplier");

// A valid mutation, and the right to edit the file.
ErrorRef CheckWorkbookSetting(const Workbook&, const Mutation& mutation,
                              const SheetPermission* permission) {
  if (AsSheetMutation(mutation).IsInvalid()) return MutInvalidArgumentError();
  return permission == nullptr ? nullptr : CheckWorkbookEditPermission(*permission);
}

void SetTheme(Workbook& workbook, const Mutation& mutation) {
  const auto& change = AsSheetMutation<SetThemeMetadataMutation>(mutation);
  if (!change.data().has_style()) {
    kLogger.E("a theme mutation without a theme changes nothing");
    return;
  }
  workbook.mutable_theme().style_sheet = change.data().style();
}

// What the mutation does not carry stays: an empty list keeps the default formats.
void SetWorkbookProperties(Workbook& workbook, const Mutation& mutation) {
  const auto& change = AsSheetMutation<SetWorkbookPropertiesMutation>(mutation);
  if (change.workbook_pr() != nullptr) workbook.mutable_workbook_pr() = *change.workbook_pr();
  if (change.calc_pr() != nullptr) workbook.mutable_calc_pr() = *change.calc_pr();
  if (!change.default_xfs().empty()) {
    workbook.mutable_default_xfs().assign(change.default_xfs().begin(), change.default_xfs().end());
  }
}

// Replaces the sets of the range types the mutation names, in one tracker; no sheet is looked up
// and no right is tested.
ErrorRef CheckSetDirtyRanges(const Workbook&, const Mutation& mutation, const SheetPermission*) {
  return AsSheetMutation(mutation).IsInvalid() ? MutInvalidArgumentError() : nullptr;
}

void SetDirtyRanges(Workbook& workbook, const Mutation& mutation) {
  const auto& change = AsSheetMutation<SetDirtyRangesMutation>(mutation);
  DirtyRangeTracker& tracker =
      workbook.mutable_dirty_range_trackers().ByEvaluationType(change.evaluation_type());
  for (const auto& [range_type, ranges] : change.ranges())
    tracker.SetDirtyRanges(range_type, ranges);
}

}  // namespace

const MutationApplier kSetDirtyRangesApplier{
    .name = "SetDirtyRangesApplier",
    .kind = mutation::pb::Type_set_dirty_ranges,
    .check = CheckSetDirtyRanges,
    .apply_in_workbook = SetDirtyRanges,
};

const MutationApplier kSetThemeMetadataApplier{
    .name = "SetThemeMetadataApplier",
    .kind = mutation::pb::Type_set_theme_metadata,
    .check = CheckWorkbookSetting,
    .apply_in_workbook = SetTheme,
};

const MutationApplier kSetWorkbookPropertiesApplier{
    .name = "SetWorkbookPropertiesApplier",
    .kind = mutation::pb::Type_set_workbook_properties,
    .check = CheckWorkbookSetting,
    .apply_in_workbook = SetWorkbookProperties,
};

}  // namespace brevane::docs::core::sheet
