/*
 * Carries out one row of the applier table for a mutation: each method reads the row's enum fields
 * or calls the function that the row names, and changes nothing in the row. Check runs the shared
 * template and then the row's own check. ApplyInWorkbook comes before the sheet steps;
 * GetSheetStepIds names the sheets for those, and ShouldApplyInSheet filters them before
 * ApplyInSheet. SheetOf gives the own sheet's id, on which the template checks, the own-sheet
 * answers and the rights test rest. MutationTypeToString stands apart and turns a kind number into
 * text for messages.
 */
#include "collab/core/sheet/applier/mutation_applier.h"

#include <array>
#include <utility>

#include "collab/core/sheet/applier/checks.h"
#include "collab/core/sheet/mutation/base/sheet_mutation.h"
#include "collab/core/sheet/workbook/workbook.h"

namespace brevane::docs::core::sheet {

// The template goes first because a row's own check may dereference the sheet without a null test,
// as the merge checks do. RETURN_IF_ERROR leaves at the first failure, so the caller gets one
// error and the own check does not run after a failed template.
ErrorRef MutationApplier::Check(const Workbook& workbook, const Mutation& mutation,
                                const SheetPermission* permission) const {
  switch (check_template) {
    case CheckTemplate::kNone:
      break;
    case CheckTemplate::kSheet:
      RETURN_IF_ERROR(CheckSheetModification(workbook, mutation, SheetOf(mutation)));
      break;
    case CheckTemplate::kWorksheet:
      RETURN_IF_ERROR(CheckWorksheetModification(workbook, mutation, SheetOf(mutation)));
      break;
  }
  // A null ErrorRef means success, so a row without a check of its own passes once its template
  // has.
  return check == nullptr ? nullptr : check(workbook, mutation, permission);
}

void MutationApplier::ApplyInWorkbook(Workbook& workbook, const Mutation& mutation) const {
  if (apply_in_workbook != nullptr) apply_in_workbook(workbook, mutation);
}

ErrorRef MutationApplier::ApplyInSheet(Workbook& workbook, Sheet& sheet,
                                       const Mutation& mutation) const {
  return apply_in_sheet == nullptr ? nullptr : apply_in_sheet(workbook, sheet, mutation);
}

// For kAllWorksheets the ids come from the workbook as it stands at the call, so the answer can
// differ before and after a mutation that adds or deletes a sheet.
SheetIds MutationApplier::GetAffectedSheetIds(const Workbook& workbook,
                                              const Mutation& mutation) const {
  switch (affected) {
    case AffectedSheets::kNone:
      return {};
    case AffectedSheets::kOwnSheet: {
      // An empty id names no sheet: a workbook comment, say.
      std::string id = SheetOf(mutation);
      if (id.empty()) return {};
      return {std::move(id)};
    }
    case AffectedSheets::kAllWorksheets:
      return GetAllWorksheetIds(workbook);
  }
  return {};
}

SheetIds MutationApplier::GetSheetStepIds(const Workbook& workbook,
                                          const Mutation& mutation) const {
  if (step_sheets_of != nullptr) {
    // An empty optional and an empty list differ: the first means that the kind cannot tell, and
    // the affected sheets are used below; the second means that no sheet needs a step. The move
    // matters because `*ids` is not a plain local name: returning it as it is would copy the list.
    if (std::optional<SheetIds> ids = step_sheets_of(workbook, mutation)) return std::move(*ids);
  }
  return GetAffectedSheetIds(workbook, mutation);
}

std::string MutationApplier::GetNeedCheckSheetId(const Mutation& mutation) const {
  return needs_sheet_check ? SheetOf(mutation) : std::string();
}

// Steps may cast the sheet to Worksheet without a test, so a row with such a step must use
// kLoadedWorksheet or kWorksheet; kLoaded lets other kinds of sheet through. For a worksheet that
// has not loaded, kLoaded and kLoadedWorksheet answer no and kWorksheet answers yes.
bool MutationApplier::ShouldApplyInSheet(const Sheet* sheet) const {
  if (sheet == nullptr) return false;
  switch (sheet_step) {
    case SheetStep::kNever:
      return false;
    case SheetStep::kLoaded:
      return sheet->HasLoaded();
    case SheetStep::kLoadedWorksheet:
      return sheet->type() == model::STSheetType_grid && sheet->HasLoaded();
    case SheetStep::kWorksheet:
      return sheet->type() == model::STSheetType_grid;
  }
  return false;
}

// The row's function wins over `reverse_affected`. Without one, only kOwnSheet yields an id, as
// there is no workbook here from which to list the worksheets.
SheetIds MutationApplier::GetReverseMutationAffectedSheetIds(const Mutation& mutation) const {
  if (reverse_sheets_of != nullptr) return reverse_sheets_of(mutation);
  if (reverse_affected == AffectedSheets::kOwnSheet) return {SheetOf(mutation)};
  return {};
}

std::string MutationApplier::SheetOf(const Mutation& mutation) const {
  if (sheet_of != nullptr) return sheet_of(mutation);
  return {};
}

std::string_view MutationTypeToString(int32_t kind) {
  // Editors show these in messages, spelling and all.
  static constexpr std::pair<int32_t, std::string_view> kNames[] = {
      {mutation::pb::Type_empty, "kEmpty"},
      {mutation::pb::Type_insert_sheet, "kSheetInsertSheet"},
      {mutation::pb::Type_delete_sheet, "kSheetDeleteSheet"},
      {mutation::pb::Type_move_sheet, "kSheetMoveSheet"},
      {mutation::pb::Type_set_sheet_metadata, "kSheetSetSheetMetadata"},
      {mutation::pb::Type_merge_cells, "kSheetMergeCells"},
      {mutation::pb::Type_unmerge_cells, "kSheetUnmergeCells"},
      {mutation::pb::Type_reorder_range, "kSheetReorderRange"},
      {mutation::pb::Type_add_drawing, "kSheetAddDrawing"},
      {mutation::pb::Type_update_drawing, "kSheetUpdateDrawing"},
      {mutation::pb::Type_remove_drawing, "kSheetRemoveDrawing"},
      {mutation::pb::Type_insert_dimension, "kSheetInsertDimension"},
      {mutation::pb::Type_delete_dimension, "kSheetDeleteDimension"},
      {mutation::pb::Type_set_dimension_properties, "kSheetSetDimensionProperties"},
      {mutation::pb::Type_add_conditional_formatting, "kSheetAddConditionalFormatting"},
      {mutation::pb::Type_update_conditional_formatting, "kSheetUpdateConditionalFormatting"},
      {mutation::pb::Type_remove_conditional_formatting, "kSheetRemoveConditionalFormatting"},
      {mutation::pb::Type_set_cell, "kSheetSetCell"},
      {mutation::pb::Type_set_range, "kSheetSetRange"},
      {mutation::pb::Type_add_filter, "KSheetAddFilter"},
      {mutation::pb::Type_remove_filter, "KSheetRemoveFilter"},
      {mutation::pb::Type_set_theme_metadata, "kSheetSetThemeMetadata"},
      {mutation::pb::Type_set_workbook_properties, "kSheetSeWorkbookProperties"},
      {mutation::pb::Type_add_custom_sheet_view, "KsheetAddCustomView"},
      {mutation::pb::Type_update_custom_sheet_view, "KsheetUpdateCustomView"},
      {mutation::pb::Type_remove_custom_sheet_view, "KsheetRemoveCustomView"},
      {mutation::pb::Type_add_workbook_range, "kSheetAddWorkbookRange"},
      {mutation::pb::Type_update_workbook_range, "kSheetUpdateWorkbookRange"},
      {mutation::pb::Type_remove_workbook_range, "kSheetRemoveWorkbookRange"},
      {mutation::pb::Type_copy_paste, "kSheetCopyPaste"},
      {mutation::pb::Type_map_range, "kSheetMapRange"},
      {mutation::pb::Type_add_pivot_table, "kSheetAddPivotTable"},
      {mutation::pb::Type_update_pivot_table, "kSheetUpdatePivotTable"},
      {mutation::pb::Type_remove_pivot_table, "kSheetRemovePivotTable"},
      {mutation::pb::Type_add_external_data_source_for_cell, "kAddExternalDataSourceForCell"},
      {mutation::pb::Type_delete_external_data_source_for_cell, "kDeleteExternalDataSourceForCell"},
      {mutation::pb::Type_set_external_data, "kSetExternalData"},
      {mutation::pb::Type_set_dirty_ranges, "kSetDirtyRanges"},
  };
  // The kind is a plain number, so one outside the table falls through to the last line. The views
  // point at string literals and stay valid after the return.
  for (const auto& [number, name] : kNames) {
    if (number == kind) return name;
  }
  return "kUnkown";
}

}  // namespace brevane::docs::core::sheet
