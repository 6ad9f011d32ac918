// The kinds of sheet mutation, one row each: the field of MutationData that holds its data (the
// kind is Type_ followed by it), its class, and where the sheets that it touches are named: `own`
// by its sheet_id(), `content` inside its content, `made` by the kind of the sheet it makes, `none`
// nowhere of its own. Kind and field numbers follow no rule: both come from the schema. Adding a
// kind is one row.
#pragma once

#include "collab/core/sheet/mutation/cell/cell_mutations.h"
#include "collab/core/sheet/mutation/layout/dimension_mutations.h"
#include "collab/core/sheet/mutation/layout/range_mutations.h"
#include "collab/core/sheet/mutation/layout/sheet_mutations.h"
#include "collab/core/sheet/mutation/layout/view_mutations.h"
#include "collab/core/sheet/mutation/object/comment_mutations.h"
#include "collab/core/sheet/mutation/object/conditional_formatting_mutations.h"
#include "collab/core/sheet/mutation/object/dirty_ranges_mutation.h"
#include "collab/core/sheet/mutation/object/drawing_mutations.h"
#include "collab/core/sheet/mutation/object/external_data_mutations.h"
#include "collab/core/sheet/mutation/object/pivot_table_mutations.h"
#include "collab/core/sheet/mutation/object/table_mutations.h"
#include "collab/core/sheet/mutation/object/workbook_mutations.h"
#include "collab/core/sheet/mutation/object/workbook_range_mutations.h"
#include "collab/core/sheet/mutation/pb/mutation_data.pb.h"

#define BREVANE_SHEET_MUTATION_KINDS(X)                                                  \
  X(insert_sheet, InsertSheetMutation, made)                                             \
  X(delete_sheet, DeleteSheetMutation, own)                                              \
  X(move_sheet, MoveSheetMutation, none)                                                 \
  X(set_sheet_metadata, SetSheetMetadataMutation, own)                                   \
  X(merge_cells, MergeCellsMutation, own)                                                \
  X(unmerge_cells, UnmergeCellsMutation, own)                                            \
  X(reorder_range, ReorderRangeMutation, own)                                            \
  X(add_drawing, AddDrawingMutation, own)                                                \
  X(update_drawing, UpdateDrawingMutation, own)                                          \
  X(remove_drawing, RemoveDrawingMutation, own)                                          \
  X(insert_dimension, InsertDimensionMutation, own)                                      \
  X(delete_dimension, DeleteDimensionMutation, own)                                      \
  X(set_dimension_properties, SetDimensionPropertiesMutation, own)                       \
  X(add_conditional_formatting, AddConditionalFormattingMutation, own)                   \
  X(update_conditional_formatting, UpdateConditionalFormattingMutation, own)             \
  X(remove_conditional_formatting, RemoveConditionalFormattingMutation, own)             \
  X(set_cell, SetCellMutation, own)                                                      \
  X(set_range, SetRangeMutation, own)                                                    \
  X(add_filter, AddFilterMutation, own)                                                  \
  X(remove_filter, RemoveFilterMutation, own)                                            \
  X(set_theme_metadata, SetThemeMetadataMutation, none)                                  \
  X(set_workbook_properties, SetWorkbookPropertiesMutation, none)                        \
  X(add_custom_sheet_view, AddCustomSheetViewMutation, own)                              \
  X(update_custom_sheet_view, UpdateCustomSheetViewMutation, own)                        \
  X(remove_custom_sheet_view, RemoveCustomSheetViewMutation, own)                        \
  X(add_workbook_range, AddWorkbookRangeMutation, content)                               \
  X(update_workbook_range, UpdateWorkbookRangeMutation, content)                         \
  X(remove_workbook_range, RemoveWorkbookRangeMutation, none)                            \
  X(copy_paste, CopyPasteMutation, own)                                                  \
  X(add_comment, AddCommentMutation, content)                                            \
  X(update_comment, UpdateCommentMutation, content)                                      \
  X(remove_comment, RemoveCommentMutation, content)                                      \
  X(map_range, MapRangeMutation, content)                                                \
  X(add_pivot_table, AddPivotTableMutation, content)                                     \
  X(update_pivot_table, UpdatePivotTableMutation, content)                               \
  X(remove_pivot_table, RemovePivotTableMutation, none)                                  \
  X(add_external_data_source_for_cell, AddExternalDataSourceForCellMutation, none)       \
  X(delete_external_data_source_for_cell, DeleteExternalDataSourceForCellMutation, none) \
  X(set_external_data, SetExternalDataMutation, none)                                    \
  X(add_table, AddTableMutation, none)                                                   \
  X(update_table, UpdateTableMutation, none)                                             \
  X(remove_table, RemoveTableMutation, none)                                             \
  X(add_table_style, AddTableStyleMutation, none)                                        \
  X(update_table_style, UpdateTableStyleMutation, none)                                  \
  X(remove_table_style, RemoveTableStyleMutation, none)                                  \
  X(set_dirty_ranges, SetDirtyRangesMutation, none)                                      \
  X(set_active_custom_sheet_view, SetActiveCustomSheetViewMutation, none)                \
  X(set_cell_for_formula, SetCellForFormulaMutation, own)                                \
  X(set_range_for_formula, SetRangeForFormulaMutation, own)                              \
  X(set_sheet_dimension_count, SetSheetDimensionCountMutation, none)
