/*
 * Picks, for a mutation that is about to be applied, the function that builds its undo, and runs
 * it. A table pairs kinds with reverse functions and is turned at compile time into an array
 * indexed by kind number, so a lookup is a bounds check and one read. ReverseMutation goes through
 * that lookup and treats a null entry as nothing to undo. The reverses of merging and unmerging
 * cells are defined here too and share one template, since each is built from the other's mutation
 * over the same range. The merge reverse also reads the sheet's present merges, so it has to run
 * before the merge is applied.
 */
#include "collab/core/sheet/mutation/reverse/reverse_mutation.h"

#include <array>
#include <utility>

#include "collab/core/sheet/mutation/base/grid_ranges.h"
#include "collab/core/sheet/mutation/base/sheet_mutation.h"
#include "collab/core/sheet/mutation/layout/range_mutations.h"
#include "collab/core/sheet/workbook/workbook.h"
#include "collab/core/sheet/worksheet/worksheet.h"

namespace brevane::docs::core::sheet {
namespace {

using mutation::pb::Type;

// One table row. The function must be the one written for that kind, because reverse functions may
// downcast the mutation without a check, as ReverseMerge does.
struct ReverseRow {
  Type kind;
  ReverseFunction reverse;
};

// Every kind, with its reverse. A null reverse is a kind whose mutations no undo mutation takes
// back: applied with undo, they are applied and leave nothing to undo. Tables and table styles do
// have reverses: without them, undoing a command that adds, changes or removes one would leave the
// table as the command made it while every other change of the command went back.
constexpr ReverseRow kReverses[] = {
    {Type::Type_insert_sheet, ReverseInsertSheetMutation},
    {Type::Type_delete_sheet, ReverseDeleteSheetMutation},
    {Type::Type_move_sheet, ReverseMoveSheetMutation},
    {Type::Type_set_sheet_metadata, ReverseSetSheetMetadataMutation},
    {Type::Type_merge_cells, ReverseMergeCellsMutation},
    {Type::Type_unmerge_cells, ReverseUnmergeCellsMutation},
    {Type::Type_reorder_range, ReverseReorderRangeMutation},
    {Type::Type_add_drawing, ReverseAddDrawingMutation},
    {Type::Type_update_drawing, ReverseUpdateDrawingMutation},
    {Type::Type_remove_drawing, ReverseRemoveDrawingMutation},
    {Type::Type_insert_dimension, ReverseInsertDimensionMutation},
    {Type::Type_delete_dimension, ReverseDeleteDimensionMutation},
    {Type::Type_set_dimension_properties, ReverseSetDimensionPropertiesMutation},
    {Type::Type_add_conditional_formatting, ReverseAddConditionalFormattingMutation},
    {Type::Type_update_conditional_formatting, ReverseUpdateConditionalFormattingMutation},
    {Type::Type_remove_conditional_formatting, ReverseRemoveConditionalFormattingMutation},
    {Type::Type_set_cell, ReverseSetCellMutation},
    {Type::Type_set_range, ReverseSetRangeMutation},
    {Type::Type_add_filter, ReverseAddFilterMutation},
    {Type::Type_remove_filter, ReverseRemoveFilterMutation},
    {Type::Type_set_theme_metadata, ReverseSetThemeMetadataMutation},
    {Type::Type_set_workbook_properties, ReverseSetWorkbookPropertiesMutation},
    {Type::Type_add_custom_sheet_view, ReverseAddCustomSheetViewMutation},
    {Type::Type_update_custom_sheet_view, ReverseUpdateCustomSheetViewMutation},
    {Type::Type_remove_custom_sheet_view, ReverseRemoveCustomSheetViewMutation},
    {Type::Type_add_workbook_range, ReverseAddWorkbookRangeMutation},
    {Type::Type_update_workbook_range, ReverseUpdateWorkbookRangeMutation},
    {Type::Type_remove_workbook_range, ReverseRemoveWorkbookRangeMutation},
    {Type::Type_copy_paste, ReverseCopyPasteMutation},
    {Type::Type_add_comment, ReverseAddCommentMutation},
    {Type::Type_update_comment, ReverseUpdateCommentMutation},
    {Type::Type_remove_comment, ReverseRemoveCommentMutation},
    {Type::Type_map_range, ReverseMapRangeMutation},
    {Type::Type_add_pivot_table, ReverseAddPivotTableMutation},
    {Type::Type_update_pivot_table, ReverseUpdatePivotTableMutation},
    {Type::Type_remove_pivot_table, ReverseRemovePivotTableMutation},
    {Type::Type_add_external_data_source_for_cell, nullptr},
    {Type::Type_delete_external_data_source_for_cell, nullptr},
    {Type::Type_set_external_data, nullptr},
    {Type::Type_add_table, ReverseAddTableMutation},
    {Type::Type_update_table, ReverseUpdateTableMutation},
    {Type::Type_remove_table, ReverseRemoveTableMutation},
    {Type::Type_add_table_style, ReverseAddTableStyleMutation},
    {Type::Type_update_table_style, ReverseUpdateTableStyleMutation},
    {Type::Type_remove_table_style, ReverseRemoveTableStyleMutation},
    {Type::Type_set_dirty_ranges, nullptr},
    {Type::Type_set_active_custom_sheet_view, nullptr},
    {Type::Type_set_cell_for_formula, nullptr},
    {Type::Type_set_range_for_formula, nullptr},
    {Type::Type_set_sheet_dimension_count, nullptr},
};

// Protobuf defines this as the highest enum value plus one, so every declared kind is a valid
// index.
constexpr int32_t kKindSlots = mutation::pb::Type_ARRAYSIZE;

// The reverses by kind number.
constexpr std::array<ReverseFunction, kKindSlots> kByKind = [] {
  // The braces set all slots to null, so a kind number without a row reads as having no reverse,
  // the same as a row that says nullptr.
  std::array<ReverseFunction, kKindSlots> by_kind{};
  // Row order does not matter here, but if a kind had two rows the later one would win silently.
  for (const ReverseRow& row : kReverses) by_kind[row.kind] = row.reverse;
  return by_kind;
}();

// Builds the opposite mutation, Undo, over the range of a Do mutation. Do must be the mutation's
// real class, as the cast is static. The result is either empty, for invalid content, or exactly
// one mutation.
template <typename Undo, typename Do>
Mutations ReverseMerge(const std::shared_ptr<Mutation>& mutation) {
  const auto& change = static_cast<const Do&>(*mutation);
  if (change.IsInvalid()) return {};
  return {std::make_shared<Undo>(change.range())};
}

}  // namespace

ReverseFunction FindReverseFunction(int32_t kind) {
  // The kind is a signed number, so both ends are tested before it is used as an index.
  return kind >= 0 && kind < kKindSlots ? kByKind[kind] : nullptr;
}

Mutations ReverseMutation(const std::shared_ptr<Mutation>& mutation,
                          const std::shared_ptr<Workbook>& workbook) {
  // The mutation is dereferenced at once, so a null one must be kept out by the caller.
  const ReverseFunction reverse = FindReverseFunction(mutation->Type());
  return reverse == nullptr ? Mutations() : reverse(mutation, workbook);
}

// Starts from the plain unmerge and adjusts it to the merges now on the sheet. For example,
// merging A1:C3 over an existing merge A1:B2 gives two mutations: unmerge A1:C3, then merge A1:B2.
Mutations ReverseMergeCellsMutation(const std::shared_ptr<Mutation>& mutation,
                                    const std::shared_ptr<Workbook>& workbook) {
  Mutations reverse = ReverseMerge<UnmergeCellsMutation, MergeCellsMutation>(mutation);
  // Empty means that the merge is invalid, so its range is not looked up.
  if (reverse.empty()) return reverse;
  // A merge replaces the one merge that it meets: that one comes back after the unmerge.
  const GridRange range = ToGridRange(static_cast<const MergeCellsMutation&>(*mutation).range());
  const std::shared_ptr<Worksheet> sheet =
      workbook->sheet_manager().GetWorksheetById(range.sheet_id);
  if (sheet == nullptr) return reverse;
  const auto [count, hit] = sheet->merge_manager().CountIntersectsAndGetIntersectedGridRange(range);
  // With no merge in the way, the unmerge alone is the reverse.
  if (count != 1) return reverse;
  // The very same range is already merged, so the mutation changes nothing. Returning the unmerge
  // here would make undo split a merge that was there before.
  if (hit == range) return {};
  reverse.push_back(std::make_shared<MergeCellsMutation>(ToGridRangeData(hit)));
  return reverse;
}

// Needs only the mutation's own range; the unused workbook parameter keeps the signature that
// ReverseFunction requires.
Mutations ReverseUnmergeCellsMutation(const std::shared_ptr<Mutation>& mutation,
                                      const std::shared_ptr<Workbook>&) {
  return ReverseMerge<MergeCellsMutation, UnmergeCellsMutation>(mutation);
}

}  // namespace brevane::docs::core::sheet
