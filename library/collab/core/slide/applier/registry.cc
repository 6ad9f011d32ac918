/*
 * Finds the applier for a mutation type through an array indexed by the enum's value. The first
 * lookup builds the array from a list of rows, and later ones only read it. The appliers are
 * static objects, one for each class, so callers borrow the pointers and must not delete them. A
 * type without a row, like a number beyond the array, gives null, which replay takes as a mutation
 * to pass over.
 */
#include <array>

#include "collab/core/slide/applier/appliers.h"

namespace brevane::docs::core::slide {
namespace {

// The number of slots, not of rows. It must be greater than the highest enum value named in a row,
// because BuildTable writes by that value without a bounds test: 48 slots take the values 0 to 47.
constexpr size_t kTypeCount = 48;

struct ApplierRow {
  mutation::pb::Type type;
  const MutationApplier* applier;
};

// Each A makes a function of its own, and so a static object of its own, built at the first call.
// It is shared by all users of that type, so an applier should keep no state between mutations.
template <typename A>
const MutationApplier* One() {
  static const A applier;
  return &applier;
}

// One applier per kind that is built.
std::array<const MutationApplier*, kTypeCount> BuildTable() {
  // The order of the rows has no effect, since each is placed by its type. If two rows name the
  // same type, the later one replaces the earlier without notice.
  const ApplierRow rows[] = {
      {mutation::pb::Type_set_presentation_properties, One<SetPresentationPropertiesApplier>()},
      {mutation::pb::Type_set_slide_size, One<SetSlideSizeApplier>()},
      {mutation::pb::Type_add_page, One<AddPageApplier>()},
      {mutation::pb::Type_remove_page, One<RemovePageApplier>()},
      {mutation::pb::Type_move_page, One<MovePageApplier>()},
      {mutation::pb::Type_set_page_properties, One<SetPagePropertiesApplier>()},
      {mutation::pb::Type_add_shape, One<AddShapeApplier>()},
      {mutation::pb::Type_remove_shape, One<RemoveShapeApplier>()},
      {mutation::pb::Type_transform_shape, One<TransformShapeApplier>()},
      {mutation::pb::Type_move_shape, One<MoveShapeApplier>()},
      {mutation::pb::Type_group, One<GroupApplier>()},
      {mutation::pb::Type_ungroup, One<UngroupApplier>()},
      {mutation::pb::Type_compute_group_transform, One<ComputeGroupTransformApplier>()},
      {mutation::pb::Type_set_shape_properties, One<SetShapePropertiesApplier>()},
      {mutation::pb::Type_add_section, One<AddSectionApplier>()},
      {mutation::pb::Type_remove_section, One<RemoveSectionApplier>()},
      {mutation::pb::Type_set_section_properties, One<SetSectionPropertiesApplier>()},
      {mutation::pb::Type_bind_section_to_slide, One<BindSectionToSlideApplier>()},
      {mutation::pb::Type_insert_table_row, One<InsertTableRowApplier>()},
      {mutation::pb::Type_insert_table_col, One<InsertTableColApplier>()},
      {mutation::pb::Type_delete_table_row, One<DeleteTableRowApplier>()},
      {mutation::pb::Type_delete_table_col, One<DeleteTableColApplier>()},
      {mutation::pb::Type_merge_table_cells, One<MergeTableCellsApplier>()},
      {mutation::pb::Type_unmerge_table_cells, One<UnmergeTableCellsApplier>()},
      {mutation::pb::Type_set_table_col_widths, One<SetTableColWidthsApplier>()},
      {mutation::pb::Type_set_table_row_heights, One<SetTableRowHeightsApplier>()},
      {mutation::pb::Type_set_table_cell_properties, One<SetTableCellPropertiesApplier>()},
      {mutation::pb::Type_add_theme, One<AddThemeApplier>()},
      {mutation::pb::Type_remove_theme, One<RemoveThemeApplier>()},
      {mutation::pb::Type_set_theme, One<SetThemeApplier>()},
      {mutation::pb::Type_insert_text, One<InsertTextApplier>()},
      {mutation::pb::Type_delete_text, One<DeleteTextApplier>()},
      {mutation::pb::Type_set_text_properties, One<SetTextPropertiesApplier>()},
      {mutation::pb::Type_set_text_data, One<SetTextDataApplier>()},
      {mutation::pb::Type_set_notes_size, One<SetNotesSizeApplier>()},
      {mutation::pb::Type_set_text_body_properties, One<SetTextBodyPropertiesApplier>()},
      {mutation::pb::Type_update_resource_map, One<UpdateResourceMapApplier>()},
      {mutation::pb::Type_add_animation, One<AddAnimationApplier>()},
      {mutation::pb::Type_remove_animation, One<RemoveAnimationApplier>()},
      {mutation::pb::Type_set_animation_properties, One<SetAnimationPropertiesApplier>()},
      {mutation::pb::Type_move_animation, One<MoveAnimationApplier>()},
      {mutation::pb::Type_set_chart_space_properties, One<SetChartSpacePropertiesApplier>()},
      {mutation::pb::Type_add_sub_chart, One<AddSubChartApplier>()},
      {mutation::pb::Type_set_sub_chart_properties, One<SetSubChartPropertiesApplier>()},
      {mutation::pb::Type_remove_sub_chart, One<RemoveChartApplier>()},
      {mutation::pb::Type_move_sub_chart, One<MoveChartApplier>()},
  };
  // The empty braces set every slot to null, so types that no row names can be told apart.
  std::array<const MutationApplier*, kTypeCount> table{};
  for (const ApplierRow& row : rows) table[row.type] = row.applier;
  return table;
}

}  // namespace

const MutationApplier* GetMutationApplier(mutation::pb::Type type) {
  // Built at the first call; C++ runs this initialisation once, even when several threads arrive
  // together.
  static const std::array<const MutationApplier*, kTypeCount> table = BuildTable();
  // A negative value becomes a huge size_t, so one comparison covers both ends: 47 is the last
  // slot, while 48 and -1 give null.
  const auto index = static_cast<size_t>(type);
  return index < table.size() ? table[index] : nullptr;
}

}  // namespace brevane::docs::core::slide
