#include "collab/core/sheet/applier/apply_mutation.h"

#include <string>

#include "collab/core/base/watcher/watcher.h"
#include "collab/core/sheet/applier/mutation_applier.h"
#include "collab/core/sheet/mutation/base/sheet_error.h"
#include "collab/core/sheet/mutation/layout/sheet_mutations.h"
#include "collab/core/sheet/workbook/workbook.h"

namespace brevane::docs::core::sheet {

namespace {

ErrorRef NoApplier(int32_t kind) {
  return MakeError(mutation::pb::SHEET_ERROR_MUT_INVALID_ARGUMENT,
                   Format("no applier for sheet mutation kind {}", kind));
}

}  // namespace

ErrorRef CheckMutation(const Workbook& workbook, const Mutation& mutation,
                       const SheetPermission* permission) {
  const MutationApplier* applier = GetMutationApplier(mutation.Type());
  if (applier == nullptr) return NoApplier(mutation.Type());
  return applier->Check(workbook, mutation, permission);
}

ErrorRef ApplyMutation(Workbook& workbook, const Mutation& mutation, const ExecuteOptions& options,
                       const SheetPermission* permission) {
  const int32_t kind = mutation.Type();
  const MutationApplier* applier = GetMutationApplier(kind);
  if (applier == nullptr) return NoApplier(kind);
  if (options.check_mutations) RETURN_IF_ERROR(applier->Check(workbook, mutation, permission));
  applier->ApplyInWorkbook(workbook, mutation);

  SheetManager& sheets = workbook.mutable_sheet_manager();
  for (const std::string& id : applier->GetSheetStepIds(workbook, mutation)) {
    const std::shared_ptr<Sheet> sheet = sheets.GetSheetById(id);
    if (!applier->ShouldApplyInSheet(sheet.get())) continue;
    RETURN_IF_ERROR(GetWatcherContext().watcher.Watch());
    RETURN_IF_ERROR(applier->ApplyInSheet(workbook, *sheet, mutation));
  }
  if (kind == mutation::pb::Type_insert_sheet) {
    sheets.InitWorksheetFromTemporary(AsSheetMutation<InsertSheetMutation>(mutation).id());
  }
  return nullptr;
}

}  // namespace brevane::docs::core::sheet
