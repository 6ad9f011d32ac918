/*
 * Finds the applier for a mutation kind by indexing an array instead of searching. The kinds lie
 * in two runs with a gap between them, so SlotOf folds the gap away and both GetMutationApplier
 * overloads read one dense table. That table is filled on the first lookup from the applier rows,
 * each placed by its own kind field. A kind outside both runs gives null, so a caller must test
 * the result before using it.
 */
#include <array>

#include "collab/core/sheet/applier/applier_rows.h"
#include "collab/core/sheet/applier/mutation_applier.h"

namespace brevane::docs::core::sheet {
namespace {

// The kinds run from 1 to 46 and from 101 to 104.
constexpr int32_t kFirstHighKind = 101;
constexpr int32_t kLastLowKind = 46;
constexpr int32_t kLastHighKind = 104;
// One slot for each number from 0 to 46 and four for 101 to 104 make 51; slot 0 stays empty.
constexpr size_t kSlots = kLastLowKind + 1 + (kLastHighKind - kFirstHighKind + 1);

// Takes kinds of the two runs alone: 46 stays 46, 101 becomes 47 and 104 becomes 50, the last
// slot. A kind such as 60 would give a negative number that wraps to a huge index, so the range
// test has to come first.
constexpr size_t SlotOf(int32_t kind) {
  return kind <= kLastLowKind ? static_cast<size_t>(kind)
                              : static_cast<size_t>(kind - kFirstHighKind + kLastLowKind + 1);
}

const std::array<const MutationApplier*, kSlots>& Appliers() {
  // A function-local static is built once, at the first call, even when several threads make it.
  static const std::array<const MutationApplier*, kSlots> table = [] {
    // Slots start as null, so a kind of the runs that has no row below looks up as null.
    std::array<const MutationApplier*, kSlots> slots{};
    for (const MutationApplier* row : {
             &kInsertSheetApplier,
             &kMoveSheetApplier,
             &kDeleteSheetApplier,
             &kSetSheetMetadataApplier,
             &kMergeCellsApplier,
             &kUnmergeCellsApplier,
             &kSetDimensionPropertiesApplier,
             &kInsertDimensionApplier,
             &kDeleteDimensionApplier,
             &kMapRangeApplier,
             &kReorderRangeApplier,
             &kCopyPasteApplier,
             &kSetSheetDimensionCountApplier,
             &kSetCellApplier,
             &kSetRangeApplier,
             &kSetCellForFormulaApplier,
             &kSetRangeForFormulaApplier,
             &kAddWorkbookRangeApplier,
             &kUpdateWorkbookRangeApplier,
             &kRemoveWorkbookRangeApplier,
             &kSetThemeMetadataApplier,
             &kSetWorkbookPropertiesApplier,
             &kSetDirtyRangesApplier,
             &kAddCustomSheetViewApplier,
             &kUpdateCustomSheetViewApplier,
             &kRemoveCustomSheetViewApplier,
             &kSetActiveCustomSheetViewApplier,
             &kAddDrawingApplier,
             &kUpdateDrawingApplier,
             &kRemoveDrawingApplier,
             &kAddCommentApplier,
             &kUpdateCommentApplier,
             &kRemoveCommentApplier,
             &kAddExternalDataSourceForCellApplier,
             &kDeleteExternalDataSourceForCellApplier,
             &kSetExternalDataApplier,
             &kAddConditionalFormattingApplier,
             &kUpdateConditionalFormattingApplier,
             &kRemoveConditionalFormattingApplier,
             &kAddFilterApplier,
             &kRemoveFilterApplier,
             &kAddPivotTableApplier,
             &kUpdatePivotTableApplier,
             &kRemovePivotTableApplier,
             &kAddTableApplier,
             &kUpdateTableApplier,
             &kRemoveTableApplier,
             &kAddTableStyleApplier,
             &kUpdateTableStyleApplier,
             &kRemoveTableStyleApplier,
         }) {
      slots[SlotOf(row->kind)] = row;
    }
    return slots;
  }();
  return table;
}

}  // namespace

const MutationApplier* GetMutationApplier(int32_t kind) {
  const bool named =
      (kind >= 1 && kind <= kLastLowKind) || (kind >= kFirstHighKind && kind <= kLastHighKind);
  return named ? Appliers()[SlotOf(kind)] : nullptr;
}

const MutationApplier* GetMutationApplier(mutation::pb::Type kind) {
  return GetMutationApplier(static_cast<int32_t>(kind));
}

}  // namespace brevane::docs::core::sheet
