#include "collab/core/sheet/applier/apply_mutation.h"

#include <optional>
#include <string>

#include "bedrock/limits/limits.h"
#include "collab/core/base/watcher/watcher.h"
#include "collab/core/sheet/applier/cell_appliers.h"
#include "collab/core/sheet/applier/checks.h"
#include "collab/core/sheet/applier/formula_upkeep.h"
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

// A grid allocates a block of 64 by 32 cells wherever one of them is written, so cells spread one
// to a block cost a block each, far more than their records: the sheet step that takes the
// workbook past its budget of blocks fails, before the next one allocates more.
ErrorRef CheckGridBlocks(const Workbook& workbook) {
  if (workbook.grid_blocks() <= limits::kMaxGridBlocks) return nullptr;
  return MutDimensionLimitedError();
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
    RETURN_IF_ERROR(CheckGridBlocks(workbook));
  }
  if (kind == mutation::pb::Type_insert_sheet) {
    sheets.InitWorksheetFromTemporary(AsSheetMutation<InsertSheetMutation>(mutation).id());
  }
  // The formulas of a batch of plain cells written just before, which waited for this one's.
  if (kind == mutation::pb::Type_set_range) RETURN_IF_ERROR(FlushFormulaGraphs(workbook));
  return nullptr;
}

ErrorRef ApplyPlainCells(Workbook& workbook, PlainCells& cells, const ExecuteOptions& options) {
  if (options.check_mutations) RETURN_IF_ERROR(CheckPlainCells(workbook, cells));
  MarkPlainCells(workbook, cells);
  std::optional<SheetIds> steps = PlainCellsStepSheets(workbook, cells);
  if (!steps) steps = GetAllWorksheetIds(workbook);
  SheetManager& sheets = workbook.mutable_sheet_manager();
  for (const std::string& id : *steps) {
    const std::shared_ptr<Sheet> sheet = sheets.GetSheetById(id);
    // As a set range's sheet step, on the loaded sheets alone.
    if (sheet == nullptr || !sheet->HasLoaded()) continue;
    RETURN_IF_ERROR(GetWatcherContext().watcher.Watch());
    RETURN_IF_ERROR(WritePlainCells(workbook, *sheet, cells));
    RETURN_IF_ERROR(CheckGridBlocks(workbook));
  }
  return nullptr;
}

}  // namespace brevane::docs::core::sheet
