// The table of slide mutation kinds, and the envelope that carries one mutation in a stored
// command. Adding a kind is a class and a row here.
#pragma once

#include <memory>
#include <utility>

#include "bedrock/error/error_or.h"
#include "collab/core/slide/mutation/animation_mutations.h"
#include "collab/core/slide/mutation/chart_mutations.h"
#include "collab/core/slide/mutation/page_mutations.h"
#include "collab/core/slide/mutation/pb/mutation_data.pb.h"
#include "collab/core/slide/mutation/presentation_mutations.h"
#include "collab/core/slide/mutation/shape_mutations.h"
#include "collab/core/slide/mutation/slide_mutation.h"
#include "collab/core/slide/mutation/table_mutations.h"
#include "collab/core/slide/mutation/text_mutations.h"
#include "collab/core/slide/mutation/theme_mutations.h"

// X(class, envelope field), in the order of the kinds' numbers. The class's kKind is its number.
#define BREVANE_SLIDE_MUTATION_KINDS(X)                             \
  X(SetPresentationPropertiesMutation, set_presentation_properties) \
  X(SetSlideSizeMutation, set_slide_size)                           \
  X(AddPageMutation, add_page)                                      \
  X(RemovePageMutation, remove_page)                                \
  X(MovePageMutation, move_page)                                    \
  X(SetPagePropertiesMutation, set_page_properties)                 \
  X(AddShapeMutation, add_shape)                                    \
  X(RemoveShapeMutation, remove_shape)                              \
  X(TransformShapeMutation, transform_shape)                        \
  X(MoveShapeMutation, move_shape)                                  \
  X(GroupMutation, group)                                           \
  X(UngroupMutation, ungroup)                                       \
  X(SetShapePropertiesMutation, set_shape_properties)               \
  X(AddSectionMutation, add_section)                                \
  X(RemoveSectionMutation, remove_section)                          \
  X(SetSectionPropertiesMutation, set_section_properties)           \
  X(BindSectionToSlideMutation, bind_section_to_slide)              \
  X(InsertTableRowMutation, insert_table_row)                       \
  X(InsertTableColMutation, insert_table_col)                       \
  X(DeleteTableRowMutation, delete_table_row)                       \
  X(DeleteTableColMutation, delete_table_col)                       \
  X(MergeTableCellsMutation, merge_table_cells)                     \
  X(UnmergeTableCellsMutation, unmerge_table_cells)                 \
  X(SetTableColWidthsMutation, set_table_col_widths)                \
  X(SetTableRowHeightsMutation, set_table_row_heights)              \
  X(SetTableCellPropertiesMutation, set_table_cell_properties)      \
  X(AddAnimationMutation, add_animation)                            \
  X(RemoveAnimationMutation, remove_animation)                      \
  X(SetAnimationPropertiesMutation, set_animation_properties)       \
  X(MoveAnimationMutation, move_animation)                          \
  X(AddThemeMutation, add_theme)                                    \
  X(RemoveThemeMutation, remove_theme)                              \
  X(SetThemeMutation, set_theme)                                    \
  X(InsertTextMutation, insert_text)                                \
  X(DeleteTextMutation, delete_text)                                \
  X(SetTextPropertiesMutation, set_text_properties)                 \
  X(SetTextDataMutation, set_text_data)                             \
  X(SetChartSpacePropertiesMutation, set_chart_space_properties)    \
  X(AddSubChartMutation, add_sub_chart)                             \
  X(SetSubChartPropertiesMutation, set_sub_chart_properties)        \
  X(RemoveSubChartMutation, remove_sub_chart)                       \
  X(MoveSubChartMutation, move_sub_chart)                           \
  X(SetNotesSizeMutation, set_notes_size)                           \
  X(SetTextBodyPropertiesMutation, set_text_body_properties)        \
  X(UpdateResourceMapMutation, update_resource_map)                 \
  X(ComputeGroupTransformMutation, compute_group_transform)

namespace brevane::docs::core::slide {

// The mutation that `envelope` carries, its payload moved out. 13002 when the envelope's type names
// no mutation (0, 43 or a number beyond the table) or its field of that type is absent.
ErrorOr<std::shared_ptr<BaseSlideMutation>> MutationFromData(mutation_pb::MutationData&& envelope);

// The envelope of `mutation`: its type, and its payload in the field of that type.
mutation_pb::MutationData MutationToData(const BaseSlideMutation& mutation);
// The same envelope, its payload moved out of `mutation`, which is left fit only to be destroyed.
mutation_pb::MutationData TakeMutationData(BaseSlideMutation& mutation);

// Calls `visit` with `mutation` as its class; returns `otherwise` for a type without one.
template <typename Visit, typename Result>
Result VisitSlideMutation(const BaseSlideMutation& mutation, Visit&& visit, Result otherwise) {
  switch (mutation.type()) {
#define BREVANE_SLIDE_MUTATION_VISIT(Class, field) \
  case Class::kKind:                               \
    return visit(static_cast<const Class&>(mutation));
    BREVANE_SLIDE_MUTATION_KINDS(BREVANE_SLIDE_MUTATION_VISIT)
#undef BREVANE_SLIDE_MUTATION_VISIT
    default:
      return otherwise;
  }
}

// The page that a page- or shape-level mutation addresses; null for the kinds of the presentation
// as a whole (add-page among them).
const std::string* AddressedPageId(const BaseSlideMutation& mutation);

// The shape that a shape-level mutation addresses; null for the others.
const std::string* AddressedShapeId(const BaseSlideMutation& mutation);

}  // namespace brevane::docs::core::slide
