/*
 * Lets a collector suited to each mutation's kind record its part of the change diff around the
 * application.
 */
#include "collab/core/sheet/command/diff/change_builder.h"

#include <memory>

#include "collab/core/sheet/mutation/base/sheet_mutation.h"

namespace brevane::docs::core::sheet {

void ChangeBuilder::BeforeApply(const std::shared_ptr<Mutation>& mutation,
                                const std::shared_ptr<Workbook>& workbook) {
  if (!collect_change_diff_ || mutation == nullptr || workbook == nullptr) return;
  const auto kind = static_cast<mutation::pb::Type>(mutation->Type());
  ActivateCollector(BuildDiffCollector(kind, {mutation, workbook}));
  // Has to run before the application, since collectors save state here that the mutation may
  // overwrite.
  CollectDiffBeforeApply();
}

void ChangeBuilder::AfterApply() {
  CollectDiffAfterApply();
  DeactivateCollector();
}

}  // namespace brevane::docs::core::sheet
