// The appliers of the workbook's own settings: its theme, and its workbook and calculation
// properties with the default formats. Neither touches a sheet.
#include "bedrock/logging/log.h"
#include "collab/core/sheet/applier/applier_rows.h"
#include "collab/core/sheet/applier/checks.h"
#include "collab/core/sheet/mutation/base/sheet_error.h"
#include "collab/core/sheet/mutation/object/workbook_mutations.h"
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

}  // namespace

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
