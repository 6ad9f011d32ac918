// The rows of the applier table, one per kind that has an applier, defined beside the code of
// their family.
#pragma once

#include <string>

#include "collab/core/base/command/mutation.h"
#include "collab/core/sheet/applier/mutation_applier.h"
#include "collab/core/sheet/mutation/base/sheet_mutation.h"

namespace brevane::docs::core::sheet {

// The `sheet_of` of a row whose mutation says its sheet.
template <typename T>
std::string SheetIdOf(const Mutation& mutation) {
  return AsSheetMutation<T>(mutation).sheet_id();
}

// Cells.
extern const MutationApplier kSetCellApplier;
extern const MutationApplier kSetRangeApplier;
extern const MutationApplier kSetCellForFormulaApplier;
extern const MutationApplier kSetRangeForFormulaApplier;

// Sheets.
extern const MutationApplier kInsertSheetApplier;
extern const MutationApplier kMoveSheetApplier;
extern const MutationApplier kDeleteSheetApplier;
extern const MutationApplier kSetSheetMetadataApplier;
extern const MutationApplier kSetSheetDimensionCountApplier;

// Workbook settings.
extern const MutationApplier kSetThemeMetadataApplier;
extern const MutationApplier kSetWorkbookPropertiesApplier;
extern const MutationApplier kSetDirtyRangesApplier;

// Ranges and rows and columns.
extern const MutationApplier kMergeCellsApplier;
extern const MutationApplier kUnmergeCellsApplier;
extern const MutationApplier kSetDimensionPropertiesApplier;
extern const MutationApplier kInsertDimensionApplier;
extern const MutationApplier kDeleteDimensionApplier;
extern const MutationApplier kMapRangeApplier;
extern const MutationApplier kReorderRangeApplier;
extern const MutationApplier kCopyPasteApplier;
extern const MutationApplier kAddWorkbookRangeApplier;
extern const MutationApplier kUpdateWorkbookRangeApplier;
extern const MutationApplier kRemoveWorkbookRangeApplier;

// Custom views of worksheets.
extern const MutationApplier kAddCustomSheetViewApplier;
extern const MutationApplier kUpdateCustomSheetViewApplier;
extern const MutationApplier kRemoveCustomSheetViewApplier;
extern const MutationApplier kSetActiveCustomSheetViewApplier;

// Pivot tables.
extern const MutationApplier kAddPivotTableApplier;
extern const MutationApplier kUpdatePivotTableApplier;
extern const MutationApplier kRemovePivotTableApplier;

// Drawings.
extern const MutationApplier kAddDrawingApplier;
extern const MutationApplier kUpdateDrawingApplier;
extern const MutationApplier kRemoveDrawingApplier;

// Comment threads.
extern const MutationApplier kAddCommentApplier;
extern const MutationApplier kUpdateCommentApplier;
extern const MutationApplier kRemoveCommentApplier;

// External data.
extern const MutationApplier kAddExternalDataSourceForCellApplier;
extern const MutationApplier kDeleteExternalDataSourceForCellApplier;
extern const MutationApplier kSetExternalDataApplier;

// Conditional formats.
extern const MutationApplier kAddConditionalFormattingApplier;
extern const MutationApplier kUpdateConditionalFormattingApplier;
extern const MutationApplier kRemoveConditionalFormattingApplier;

// Auto filters of worksheets.
extern const MutationApplier kAddFilterApplier;
extern const MutationApplier kRemoveFilterApplier;

// Tables and table styles.
extern const MutationApplier kAddTableApplier;
extern const MutationApplier kUpdateTableApplier;
extern const MutationApplier kRemoveTableApplier;
extern const MutationApplier kAddTableStyleApplier;
extern const MutationApplier kUpdateTableStyleApplier;
extern const MutationApplier kRemoveTableStyleApplier;

}  // namespace brevane::docs::core::sheet
