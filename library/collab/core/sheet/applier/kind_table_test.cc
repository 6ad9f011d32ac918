// The kind table against the published list of kinds: the number, the field of MutationData that
// carries the kind and its number, the class, and the name that messages give the kind. Stored
// commands and the editors depend on every one of these.

#include <google/protobuf/descriptor.h>
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "collab/core/sheet/applier/mutation_applier.h"
#include "collab/core/sheet/mutation/mutation_kinds.h"

namespace brevane::docs::core::sheet {
namespace {

// One row serves both sides of the comparison: the expected list and the list built from the kinds
// macro. The text members are views, so a row owns no text and its strings must outlive it, as
// string literals do.
struct KindRow {
  // The numbers run from 1 to 46 and then from 101 to 104, so a kind cannot be worked out from its
  // row index: kind 101 sits at index 46.
  int kind;
  // It has to be written out because it does not follow from the kind. Kind 29 uses field 30, but
  // kinds 30 to 32 use fields 32 to 34, kind 33 uses field 31, and kind 101 uses field 43.
  int field_number;
  std::string_view field;
  std::string_view mutation_class;
  // Compared character for character, including the case of the leading letters, so a new row
  // needs the exact string that MutationTypeToString returns.
  std::string_view name;
};

// Kept as published, spellings included; kinds that messages do not name read "kUnkown".
constexpr KindRow kPublished[] = {
    {1, 2, "insert_sheet", "InsertSheetMutation", "kSheetInsertSheet"},
    {2, 3, "delete_sheet", "DeleteSheetMutation", "kSheetDeleteSheet"},
    {3, 4, "move_sheet", "MoveSheetMutation", "kSheetMoveSheet"},
    {4, 5, "set_sheet_metadata", "SetSheetMetadataMutation", "kSheetSetSheetMetadata"},
    {5, 6, "merge_cells", "MergeCellsMutation", "kSheetMergeCells"},
    {6, 7, "unmerge_cells", "UnmergeCellsMutation", "kSheetUnmergeCells"},
    {7, 8, "reorder_range", "ReorderRangeMutation", "kSheetReorderRange"},
    {8, 9, "add_drawing", "AddDrawingMutation", "kSheetAddDrawing"},
    {9, 10, "update_drawing", "UpdateDrawingMutation", "kSheetUpdateDrawing"},
    {10, 11, "remove_drawing", "RemoveDrawingMutation", "kSheetRemoveDrawing"},
    {11, 12, "insert_dimension", "InsertDimensionMutation", "kSheetInsertDimension"},
    {12, 13, "delete_dimension", "DeleteDimensionMutation", "kSheetDeleteDimension"},
    {13, 14, "set_dimension_properties", "SetDimensionPropertiesMutation",
     "kSheetSetDimensionProperties"},
    {14, 15, "add_conditional_formatting", "AddConditionalFormattingMutation",
     "kSheetAddConditionalFormatting"},
    {15, 16, "update_conditional_formatting", "UpdateConditionalFormattingMutation",
     "kSheetUpdateConditionalFormatting"},
    {16, 17, "remove_conditional_formatting", "RemoveConditionalFormattingMutation",
     "kSheetRemoveConditionalFormatting"},
    {17, 18, "set_cell", "SetCellMutation", "kSheetSetCell"},
    {18, 19, "set_range", "SetRangeMutation", "kSheetSetRange"},
    {19, 20, "add_filter", "AddFilterMutation", "KSheetAddFilter"},
    {20, 21, "remove_filter", "RemoveFilterMutation", "KSheetRemoveFilter"},
    {21, 22, "set_theme_metadata", "SetThemeMetadataMutation", "kSheetSetThemeMetadata"},
    {22, 23, "set_workbook_properties", "SetWorkbookPropertiesMutation",
     "kSheetSeWorkbookProperties"},
    {23, 24, "add_custom_sheet_view", "AddCustomSheetViewMutation", "KsheetAddCustomView"},
    {24, 25, "update_custom_sheet_view", "UpdateCustomSheetViewMutation", "KsheetUpdateCustomView"},
    {25, 26, "remove_custom_sheet_view", "RemoveCustomSheetViewMutation", "KsheetRemoveCustomView"},
    {26, 27, "add_workbook_range", "AddWorkbookRangeMutation", "kSheetAddWorkbookRange"},
    {27, 28, "update_workbook_range", "UpdateWorkbookRangeMutation", "kSheetUpdateWorkbookRange"},
    {28, 29, "remove_workbook_range", "RemoveWorkbookRangeMutation", "kSheetRemoveWorkbookRange"},
    {29, 30, "copy_paste", "CopyPasteMutation", "kSheetCopyPaste"},
    {30, 32, "add_comment", "AddCommentMutation", "kUnkown"},
    {31, 33, "update_comment", "UpdateCommentMutation", "kUnkown"},
    {32, 34, "remove_comment", "RemoveCommentMutation", "kUnkown"},
    {33, 31, "map_range", "MapRangeMutation", "kSheetMapRange"},
    {34, 35, "add_pivot_table", "AddPivotTableMutation", "kSheetAddPivotTable"},
    {35, 36, "update_pivot_table", "UpdatePivotTableMutation", "kSheetUpdatePivotTable"},
    {36, 37, "remove_pivot_table", "RemovePivotTableMutation", "kSheetRemovePivotTable"},
    {37, 38, "add_external_data_source_for_cell", "AddExternalDataSourceForCellMutation",
     "kAddExternalDataSourceForCell"},
    {38, 39, "delete_external_data_source_for_cell", "DeleteExternalDataSourceForCellMutation",
     "kDeleteExternalDataSourceForCell"},
    {39, 40, "set_external_data", "SetExternalDataMutation", "kSetExternalData"},
    {40, 44, "add_table", "AddTableMutation", "kUnkown"},
    {41, 45, "update_table", "UpdateTableMutation", "kUnkown"},
    {42, 46, "remove_table", "RemoveTableMutation", "kUnkown"},
    {43, 47, "add_table_style", "AddTableStyleMutation", "kUnkown"},
    {44, 48, "update_table_style", "UpdateTableStyleMutation", "kUnkown"},
    {45, 49, "remove_table_style", "RemoveTableStyleMutation", "kUnkown"},
    {46, 50, "set_dirty_ranges", "SetDirtyRangesMutation", "kSetDirtyRanges"},
    {101, 43, "set_active_custom_sheet_view", "SetActiveCustomSheetViewMutation", "kUnkown"},
    {102, 41, "set_cell_for_formula", "SetCellForFormulaMutation", "kUnkown"},
    {103, 42, "set_range_for_formula", "SetRangeForFormulaMutation", "kUnkown"},
    {104, 51, "set_sheet_dimension_count", "SetSheetDimensionCountMutation", "kUnkown"},
};

// Expands the kinds macro into rows, then walks them in step with the published list, checking
// each row against the generated enum, the message descriptor and MutationTypeToString. Rows are
// paired by index, so a new kind must take the same position in both lists.
TEST(KindTable, EqualsThePublishedKinds) {
  std::vector<KindRow> table;
// Only the first two macro arguments are used. The field number stays 0 and the name stays empty
// because the macro supplies neither; those two are checked through the descriptor and
// MutationTypeToString instead, and must not be compared from this table.
#define BREVANE_KIND_ROW(field, Class, sheets, kept) \
  table.push_back({mutation::pb::Type_##field, 0, #field, #Class, {}});
  // The expansion puts one push_back here for each kind, in the order of the macro's list.
  BREVANE_SHEET_MUTATION_KINDS(BREVANE_KIND_ROW)
#undef BREVANE_KIND_ROW
  ASSERT_EQ(table.size(), std::size(kPublished));
  // Reflection gives the numbers and names as the schema defines them, independently of the macro.
  const google::protobuf::EnumDescriptor& kinds = *mutation::pb::Type_descriptor();
  const google::protobuf::Descriptor& data = *mutation::pb::MutationData::descriptor();
  // The extra one is Type_empty, which has no published row. This count catches an enum value
  // added to the schema but to neither list, which the loop below would not notice.
  EXPECT_EQ(kinds.value_count(), static_cast<int>(std::size(kPublished)) + 1);
  // Indexing both lists with one counter is in bounds only because the size assertion above ends
  // the test on a mismatch.
  for (size_t i = 0; i < table.size(); ++i) {
    const KindRow& published = kPublished[i];
    // The expectations below are shared by all rows, so the trace adds the field name to a failure
    // to show which row it came from.
    SCOPED_TRACE(published.field);
    EXPECT_EQ(table[i].kind, published.kind);
    EXPECT_EQ(table[i].field, published.field);
    EXPECT_EQ(table[i].mutation_class, published.mutation_class);
    const auto* value = kinds.FindValueByName("Type_" + std::string(published.field));
    // An assertion rather than an expectation, since the pointer is dereferenced next. It ends the
    // whole test, so later rows go unchecked after a missing name.
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->number(), published.kind);
    const auto* field = data.FindFieldByName(std::string(published.field));
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->number(), published.field_number);
    EXPECT_EQ(MutationTypeToString(published.kind), published.name);
  }
  EXPECT_EQ(MutationTypeToString(mutation::pb::Type_empty), "kEmpty");
  // These values sit just outside the two runs of kinds: -1 below them, 47 and 100 at the edges of
  // the gap, and 105 past the end. They share their text with kinds that messages do not name,
  // such as 30.
  for (const int unknown : {-1, 47, 100, 105}) EXPECT_EQ(MutationTypeToString(unknown), "kUnkown");
}

}  // namespace
}  // namespace brevane::docs::core::sheet
