// The kinds of sheet mutation, one row each: the field of MutationData that holds its data (the
// kind is Type_ followed by it), its class, and where the sheets that it touches are named: `own`
// by its sheet_id(), `content` inside its content, `made` by the kind of the sheet it makes, `none`
// nowhere of its own; and with what the suite keeps it, `workbook` or `sheet`, which decides the
// part of a streamed import's slice that carries it. Kind and field numbers follow no rule: both
// come from the schema. Adding a kind is one row.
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

// Expands a macro X, given by the user of the list, once for each kind, in the order of the rows.
// Nothing stands between two expansions, so X must bring its own semicolon or braces, and it must
// take all four arguments even if it ignores some. The last two are bare words with no definition
// here, for X to paste, turn into a string or drop. For the row of set_cell, an X that pastes
// Type_##field yields Type_set_cell, and one that yields ++rows; adds one to a count. Each row but
// the last ends in a backslash, so a row put at the end needs one on the row before it.
#define BREVANE_SHEET_MUTATION_KINDS(X)                                                         \
  X(insert_sheet, InsertSheetMutation, made, workbook)                                          \
  X(delete_sheet, DeleteSheetMutation, own, sheet)                                              \
  X(move_sheet, MoveSheetMutation, none, sheet)                                                 \
  X(set_sheet_metadata, SetSheetMetadataMutation, own, sheet)                                   \
  X(merge_cells, MergeCellsMutation, own, sheet)                                                \
  X(unmerge_cells, UnmergeCellsMutation, own, sheet)                                            \
  X(reorder_range, ReorderRangeMutation, own, sheet)                                            \
  X(add_drawing, AddDrawingMutation, own, workbook)                                             \
  X(update_drawing, UpdateDrawingMutation, own, sheet)                                          \
  X(remove_drawing, RemoveDrawingMutation, own, sheet)                                          \
  X(insert_dimension, InsertDimensionMutation, own, sheet)                                      \
  X(delete_dimension, DeleteDimensionMutation, own, sheet)                                      \
  X(set_dimension_properties, SetDimensionPropertiesMutation, own, sheet)                       \
  X(add_conditional_formatting, AddConditionalFormattingMutation, own, sheet)                   \
  X(update_conditional_formatting, UpdateConditionalFormattingMutation, own, sheet)             \
  X(remove_conditional_formatting, RemoveConditionalFormattingMutation, own, sheet)             \
  X(set_cell, SetCellMutation, own, sheet)                                                      \
  X(set_range, SetRangeMutation, own, sheet)                                                    \
  X(add_filter, AddFilterMutation, own, sheet)                                                  \
  X(remove_filter, RemoveFilterMutation, own, sheet)                                            \
  X(set_theme_metadata, SetThemeMetadataMutation, none, workbook)                               \
  X(set_workbook_properties, SetWorkbookPropertiesMutation, none, workbook)                     \
  X(add_custom_sheet_view, AddCustomSheetViewMutation, own, sheet)                              \
  X(update_custom_sheet_view, UpdateCustomSheetViewMutation, own, sheet)                        \
  X(remove_custom_sheet_view, RemoveCustomSheetViewMutation, own, sheet)                        \
  X(add_workbook_range, AddWorkbookRangeMutation, content, workbook)                            \
  X(update_workbook_range, UpdateWorkbookRangeMutation, content, sheet)                         \
  X(remove_workbook_range, RemoveWorkbookRangeMutation, none, sheet)                            \
  X(copy_paste, CopyPasteMutation, own, sheet)                                                  \
  X(add_comment, AddCommentMutation, content, workbook)                                         \
  X(update_comment, UpdateCommentMutation, content, sheet)                                      \
  X(remove_comment, RemoveCommentMutation, content, sheet)                                      \
  X(map_range, MapRangeMutation, content, sheet)                                                \
  X(add_pivot_table, AddPivotTableMutation, content, workbook)                                  \
  X(update_pivot_table, UpdatePivotTableMutation, content, sheet)                               \
  X(remove_pivot_table, RemovePivotTableMutation, none, sheet)                                  \
  X(add_external_data_source_for_cell, AddExternalDataSourceForCellMutation, none, sheet)       \
  X(delete_external_data_source_for_cell, DeleteExternalDataSourceForCellMutation, none, sheet) \
  X(set_external_data, SetExternalDataMutation, none, workbook)                                 \
  X(add_table, AddTableMutation, none, workbook)                                                \
  X(update_table, UpdateTableMutation, none, sheet)                                             \
  X(remove_table, RemoveTableMutation, none, sheet)                                             \
  X(add_table_style, AddTableStyleMutation, none, workbook)                                     \
  X(update_table_style, UpdateTableStyleMutation, none, sheet)                                  \
  X(remove_table_style, RemoveTableStyleMutation, none, sheet)                                  \
  X(set_dirty_ranges, SetDirtyRangesMutation, none, sheet)                                      \
  X(set_active_custom_sheet_view, SetActiveCustomSheetViewMutation, none, sheet)                \
  X(set_cell_for_formula, SetCellForFormulaMutation, own, sheet)                                \
  X(set_range_for_formula, SetRangeForFormulaMutation, own, sheet)                              \
  X(set_sheet_dimension_count, SetSheetDimensionCountMutation, none, sheet)
