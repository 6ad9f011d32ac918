/*
 * Checks how the object mutations read, judge and write their messages. A case gives a stored
 * message as text, whether the mutation is refused, and the text expected when it is written, with
 * "=" for unchanged. The text tells an absent field from an empty one, and many cases turn on that
 * difference. After the tables, several tests build mutations in code to reach constructors,
 * accessors and the state left by ReleaseData, so the order of those lines matters.
 */
#include <gtest/gtest.h>

#include "collab/core/sheet/mutation/object/comment_mutations.h"
#include "collab/core/sheet/mutation/object/conditional_formatting_mutations.h"
#include "collab/core/sheet/mutation/object/dirty_ranges_mutation.h"
#include "collab/core/sheet/mutation/object/drawing_mutations.h"
#include "collab/core/sheet/mutation/object/external_data_mutations.h"
#include "collab/core/sheet/mutation/object/pivot_table_mutations.h"
#include "collab/core/sheet/mutation/object/table_mutations.h"
#include "collab/core/sheet/mutation/object/workbook_mutations.h"
#include "collab/core/sheet/mutation/object/workbook_range_mutations.h"
#include "collab/core/sheet/mutation/testing/mutation_cases.h"

namespace brevane::docs::core::sheet {
namespace {

using testing::ExpectCase;
using testing::ExpectCases;
using testing::ParseText;

// With a sheet, an anchor that sets no row or column means cell 0, 0 and passes, while row -1 is
// refused. A missing group id is refused too, yet it is written as an empty field.
TEST(CommentMutations, TellAnAbsentAnchorApart) {
  ExpectCases<AddCommentMutation>({
      {R"(group_id { value: "g" } is_archived {})", false, "="},
      {R"(group_id { value: "g" } anchor_position { sheet_id: "s" } is_archived {})", false, "="},
      {R"(group_id { value: "g" } anchor_position { sheet_id: "s" row_index: -1 } is_archived {})",
       true, "="},
      // Without a sheet, row and column must be -1 exactly; such an anchor is not written.
      {R"(group_id { value: "g" } anchor_position {} is_archived {})", true,
       R"(group_id { value: "g" } is_archived {})"},
      {R"(anchor_position { sheet_id: "s" })", true,
       R"(group_id {} anchor_position { sheet_id: "s" } is_archived {})"},
  });
  // Updates are looser than additions: without a sheet, row 3 with column -1 passes, and only the
  // pair 3, 4 is refused. A missing anchor is written as -1, -1. The archived flag is written only
  // if it was there, so an update can leave it alone.
  ExpectCases<UpdateCommentMutation>({
      {R"(group_id { value: "g" } anchor_position { row_index: 3 col_index: -1 })", false, "="},
      {R"(group_id { value: "g" } anchor_position { row_index: 3 col_index: 4 })", true, "="},
      {R"(group_id { value: "g" })", false,
       R"(group_id { value: "g" } anchor_position { row_index: -1 col_index: -1 })"},
      {R"(group_id { value: "g" } is_archived {})", false,
       R"(group_id { value: "g" } anchor_position { row_index: -1 col_index: -1 } is_archived {})"},
  });
  // The group id is required, the sheet id is not; whichever is missing is still written empty.
  ExpectCases<RemoveCommentMutation>({
      {R"(group_id { value: "g" })", false, R"(group_id { value: "g" } sheet_id {})"},
      {R"(sheet_id { value: "s" })", true, R"(group_id {} sheet_id { value: "s" })"},
  });
  const AddCommentMutation anchored("g", "s", 2, 3, true);
  EXPECT_EQ(anchored.anchor_row(), 2);
  EXPECT_FALSE(anchored.IsInvalid());
  // A comment built without an anchor reports row -1, not 0, which would be a real row.
  EXPECT_EQ(AddCommentMutation("g", false).anchor_row(), -1);
  // This constructor takes no archived flag, and the unset optional keeps that apart from false.
  EXPECT_FALSE(UpdateCommentMutation("g", "s", 1, 1).is_archived().has_value());
}

TEST(ConditionalFormattingMutations, KeepEveryRangeOnTheirSheet) {
  // The formatting's range lies on sheet s, so putting sheet s or t in front of this text gives a
  // matching or a mismatching case.
  const std::string cf = R"(cf { id { value: "c" } rule { priority { value: 1 } }
                                ranges { sheet_id: "s" end_row_index: 3 } })";
  // A missing rule is filled in empty and passes, but a rule with priority -1 is refused. Without
  // a formatting, an empty id and rule are written and the mutation is refused.
  ExpectCases<AddConditionalFormattingMutation>({
      {R"(sheet_id { value: "s" } )" + cf, false, "="},
      {R"(sheet_id { value: "t" } )" + cf, true, "="},
      {R"(sheet_id { value: "s" })", true, R"(sheet_id { value: "s" } cf { id {} rule {} })"},
      {R"(sheet_id { value: "s" } cf { id { value: "c" } rule { priority { value: -1 } }
          ranges { sheet_id: "s" } })",
       true, "="},
      {R"(sheet_id { value: "s" } cf { id { value: "c" } ranges { sheet_id: "s" } })", false,
       R"(sheet_id { value: "s" } cf { id { value: "c" } ranges { sheet_id: "s" } rule {} })"},
  });
  // An update may not spread a formatting over another sheet either.
  ExpectCases<UpdateConditionalFormattingMutation>({
      {R"(sheet_id { value: "s" } )" + cf + R"( old_ranges { sheet_id: "s" })", false, "="},
      {R"(sheet_id { value: "s" } cf { id { value: "c" } rule {} ranges { sheet_id: "s" }
          ranges { sheet_id: "t" } })",
       true, "="},
  });
  // An empty priority field is kept as it is, while -1 counts as no priority and is left out of
  // the written message. The last case is refused for its empty formatting id.
  ExpectCases<RemoveConditionalFormattingMutation>({
      {R"(sheet_id { value: "s" } cf_id { value: "c" })", false, "="},
      {R"(sheet_id { value: "s" } cf_id { value: "c" } priority {})", false, "="},
      {R"(sheet_id { value: "s" } cf_id {} priority { value: -1 })", true,
       R"(sheet_id { value: "s" } cf_id {})"},
  });
  // The accessor still returns the -1 that writing leaves out.
  EXPECT_EQ(RemoveConditionalFormattingMutation("s", "c", {}, -1).priority(), -1);
}

TEST(DrawingMutations, KeepTheDataOfTheirKind) {
  const std::string ids =
      R"(sheet_id { value: "s" } drawing_id { value: "d" } object_id { value: "o" } )";
  // The picture loses its chart and add-on data, while the chart and the add-on gain an empty
  // anchor and empty data and so pass. The last two cases are refused for a missing kind and a
  // missing sheet id, though their absent fields are still written.
  ExpectCases<AddDrawingMutation>({
      {ids + "drawing_type: STDrawingType_pic drawing {} chart {} addon {}", false,
       ids + "drawing_type: STDrawingType_pic drawing {} zIndex {}"},
      {ids + "drawing_type: STDrawingType_chart", false,
       ids + "drawing_type: STDrawingType_chart drawing {} chart {} zIndex {}"},
      {ids + "drawing_type: STDrawingType_addon zIndex { value: 4 }", false,
       ids + "drawing_type: STDrawingType_addon drawing {} addon {} zIndex { value: 4 }"},
      {ids + "drawing {}", true, ids + "drawing {} zIndex {}"},
      {R"(drawing_type: STDrawingType_shape drawing_id { value: "d" } object_id { value: "o" })",
       true,
       R"(drawing_type: STDrawingType_shape sheet_id {} drawing_id { value: "d" }
          object_id { value: "o" } drawing {} zIndex {})"},
  });
  // The refused update comes back unchanged, which shows that no empty anchor is created for it.
  // An empty add-on counts as carried, because presence is what IsInvalid tests.
  ExpectCases<UpdateDrawingMutation>({
      {R"(sheet_id { value: "s" } drawing_id { value: "d" })", true, "="},
      {R"(sheet_id { value: "s" } drawing_id { value: "d" } addon {})", false, "="},
  });
  ExpectCases<RemoveDrawingMutation>({
      {R"(sheet_id { value: "s" } drawing_id {})", true, "="},
      {R"(sheet_id { value: "s" } drawing_id { value: "d" })", false, "="},
  });
  // A chart's data, given with another kind, is kept but not written.
  AddDrawingMutation picture("s", "d", "o", model::STDrawingType_pic, model::CTDrawingDmlXdr(),
                             model::CTChartDataZu(), 2);
  // Generating must leave the mutation intact, so it comes before the release. The chart data is
  // missing from the message, yet the picture stays acceptable.
  EXPECT_FALSE(picture.GenerateData()->has_chart());
  EXPECT_FALSE(picture.IsInvalid());
  // Releasing moves the anchor into the returned message, so the same mutation is refused on the
  // next line.
  EXPECT_TRUE(picture.ReleaseData()->has_drawing());
  EXPECT_TRUE(picture.IsInvalid());
}

TEST(WorkbookMutations, NeedWhatTheyReplace) {
  // A version does not count as content: it is not written, and without a style the mutation is
  // refused. An empty style is enough to pass.
  ExpectCases<SetThemeMetadataMutation>({
      {R"(version { value: "1" })", true, ""},
      {"style {}", false, "="},
  });
  // Any one of the parts is enough, even when it is empty; with none the mutation is refused.
  ExpectCases<SetWorkbookPropertiesMutation>({
      {"calc_pr {}", false, "="},
      {"", true, "="},
      {"default_xfs {}", false, "="},
  });
  // Releasing takes the calculation properties but leaves the list of default formats in the
  // mutation. That one remaining format is why the mutation still passes afterwards.
  SetWorkbookPropertiesMutation both(model::CTWorkbookPr(), model::CTCalcPr(), {model::CTDxf()});
  EXPECT_TRUE(both.ReleaseData()->has_calc_pr());
  EXPECT_EQ(both.calc_pr(), nullptr);
  EXPECT_EQ(both.default_xfs().size(), 1);
  EXPECT_FALSE(both.IsInvalid());
  SetThemeMetadataMutation theme{model::CTOfficeStyleSheet()};
  EXPECT_FALSE(theme.IsInvalid());
  EXPECT_TRUE(theme.ReleaseData()->has_style());
  EXPECT_TRUE(theme.IsInvalid());
  // Reading the style after its release must end the process with a message that names
  // style_sheet_. The death test runs the call in a child process, so the tests below still run.
  EXPECT_DEATH(theme.style_sheet(), "style_sheet_");

  // Adding a filter needs an id besides the sheet; removing one needs the sheet alone.
  ExpectCases<AddFilterMutation>({
      {R"(sheet_id { value: "s" })", true, R"(sheet_id { value: "s" } id {})"},
      {R"(sheet_id { value: "s" } id { value: "f" })", false, "="},
  });
  ExpectCases<RemoveFilterMutation>({{R"(sheet_id { value: "s" })", false, "="}});
}

TEST(TableMutations, NameTheTableByItsDefinition) {
  // The range and the table are written even when absent. The accepted case has both a sheet in
  // its range and an id in its table; the refused ones have neither.
  ExpectCases<AddTableMutation>({
      {R"(table_data { range { sheet_id: "s" } table { id { value: "t" } } })", false, "="},
      {R"(table_data { table {} })", true, R"(table_data { range {} table {} })"},
      {"", true, R"(table_data { range {} table {} })"},
  });
  // The definition is left empty, so the id and range come from the Table fields alone, and the
  // mutation is still accepted with its range unchanged.
  const auto definition = std::make_shared<const model::CTTableSml>();
  const AddTableMutation built(
      Table{.id = "t", .range = GridRange("s", {0, 0}, {1, 1}), .table = definition});
  EXPECT_FALSE(built.IsInvalid());
  EXPECT_EQ(built.table().range, GridRange("s", {0, 0}, {1, 1}));
  ExpectCases<RemoveTableMutation>({{"", true, "table_id {}"}});
  // An update with an id but no style passes and writes an empty style; a style without an id is
  // refused.
  ExpectCases<UpdateTableStyleMutation>({
      {R"(id { value: "Style" })", false, R"(id { value: "Style" } tableStyle {})"},
      {"tableStyle {}", true, R"(id {} tableStyle {})"},
  });
  AddTableStyleMutation style("Style", model::CTTableStyleSml());
  // The released message is dropped at once, since the test is about the mutation left behind,
  // which no longer has a style to add.
  std::ignore = style.ReleaseData();
  EXPECT_TRUE(style.IsInvalid());
  ExpectCases<RemoveTableStyleMutation>({{R"(id { value: "Style" })", false, "="}});
}

TEST(WorkbookRangeMutations, WriteOneProperty) {
  const std::string head = R"(id { value: "r" } grid_range_data { sheet_id: "s" } )";
  // A chart range keeps the named property, whereas linked and filter ranges keep the ones named
  // after them. A notify or filter range passes with no property at all. A local property does not
  // count for an addition and is dropped, so the protected range is refused. A false clear flag
  // and an empty view id are not written, a true flag is. Type 10 is refused but kept as stored.
  ExpectCases<AddWorkbookRangeMutation>({
      {head + "range_type: STWorkbookRangeType_named property { filter_property {} }", true, "="},
      // A range keeps its own property, which the first held one would not be.
      {head + "range_type: STWorkbookRangeType_linked property { named_property {} "
              "linked_property {} }",
       false, head + "range_type: STWorkbookRangeType_linked property { linked_property {} }"},
      {head + "range_type: STWorkbookRangeType_chart property { named_property {} "
              "linked_property {} }",
       false, head + "range_type: STWorkbookRangeType_chart property { named_property {} }"},
      {head + "range_type: STWorkbookRangeType_filter property { named_property {} "
              "filter_property {} }",
       false, head + "range_type: STWorkbookRangeType_filter property { filter_property {} }"},
      {head + "range_type: STWorkbookRangeType_notify", false, "="},
      {head + "range_type: STWorkbookRangeType_filter", false, "="},
      {head + "range_type: STWorkbookRangeType_protected local_property { protected_property {} }",
       true, head + "range_type: STWorkbookRangeType_protected"},
      {head + "range_type: 10", true, "="},
      {head + "range_type: STWorkbookRangeType_chart clear_property { value: false } "
              "clear_local_property { value: true } custom_sheet_view_id {}",
       false, head + "range_type: STWorkbookRangeType_chart clear_local_property { value: true }"},
      {R"(version { value: "2" } range_type: STWorkbookRangeType_chart)", true,
       "id {} grid_range_data {} range_type: STWorkbookRangeType_chart"},
  });
  // Updates differ from additions in two ways: a notify range without a property is refused, and a
  // local property is accepted and written as the ordinary property.
  ExpectCases<UpdateWorkbookRangeMutation>({
      {head + "range_type: STWorkbookRangeType_notify", true, "="},
      {head + "range_type: STWorkbookRangeType_protected local_property { protected_property {} }",
       false,
       head + "range_type: STWorkbookRangeType_protected property { protected_property {} }"},
  });
  AddWorkbookRangeMutationBuilder builder("r", GridRange("s", {0, 0}, {0, 0}),
                                          model::STWorkbookRangeType_chart);
  builder.SetNamedProperty(model::CTDefinedName());
  // Setting a filter property changes the range type from chart to filter even when the optional
  // is empty. The named property set before is still held, and the result passes because a filter
  // range may go without a property.
  builder.SetFilterProperty(std::nullopt);
  EXPECT_EQ(builder.range_type(), model::STWorkbookRangeType_filter);
  EXPECT_NE(builder.named_property(), nullptr);
  EXPECT_FALSE(builder.IsInvalid());
  // The empty optional is spelled with its type, and the string after it becomes the view id.
  const AddWorkbookRangeMutation filter("f", GridRange("s", {0, 0}, {4, 2}),
                                        std::optional<model::CTAutoFilter>(), "view");
  EXPECT_EQ(filter.custom_sheet_view_id(), "view");
  ExpectCases<RemoveWorkbookRangeMutation>({{"", true, "id {}"}});
}

TEST(PivotTableMutations, CarryTheirRecords) {
  // The table names cache c, so the cases below can pair it with a cache of the same id or of
  // another.
  const std::string table =
      R"(table { id { value: "t" } cache_id { value: "c" } range { sheet_id: "s" }
                 table_definition {} } )";
  // The cache id must equal the one in the table: c with c passes, c with d is refused. A missing
  // cache is refused as well, and none of these messages is changed by writing.
  ExpectCases<AddPivotTableMutation>({
      {table + R"(cache { id { value: "c" } cache_definition {} })", false, "="},
      {table + R"(cache { id { value: "d" } cache_definition {} })", true, "="},
      {table, true, "="},
      {"", true, "="},
  });
  // An error keeps just the fields of its type: a cross-range error loses the row count 2, and an
  // expand-row error keeps the row count 12 but loses the column count. An error without a type is
  // dropped whole. A missing table definition is written empty.
  ExpectCases<UpdatePivotTableMutation>({
      {table, false, "="},
      {R"(table { id { value: "t" } cache_id { value: "c" } range { sheet_id: "s" } })", false,
       table},
      {R"(table { id { value: "t" } cache_id { value: "c" } range { sheet_id: "s" }
                  table_definition {} error { error_type: STPivotTableErrorType_crossSourceRange
                  cross_range { sheet_id: "s" } row_count { value: 2 } } })",
       false,
       R"(table { id { value: "t" } cache_id { value: "c" } range { sheet_id: "s" }
                  table_definition {} error { error_type: STPivotTableErrorType_crossSourceRange
                  cross_range { sheet_id: "s" } } })"},
      {R"(table { id { value: "t" } cache_id { value: "c" } range { sheet_id: "s" }
                  table_definition {} error { error_type: STPivotTableErrorType_needExpandRow
                  row_count { value: 12 } col_count {} } })",
       false,
       R"(table { id { value: "t" } cache_id { value: "c" } range { sheet_id: "s" }
                  table_definition {} error { error_type: STPivotTableErrorType_needExpandRow
                  row_count { value: 12 } } })"},
      {R"(table { id { value: "t" } cache_id { value: "c" } range { sheet_id: "s" }
                  table_definition {} error { cross_range { sheet_id: "s" } } })",
       false, table},
  });
  // Both ids are needed, and an empty cache id counts as missing.
  ExpectCases<RemovePivotTableMutation>({
      {R"(table_id { value: "t" } cache_id {})", true, "="},
      {R"(table_id { value: "t" } cache_id { value: "c" })", false, "="},
  });
  // With two page fields and the flag set, the display range starts three rows above the table's
  // own: 4 - 3 = 1. The last row and the columns stay the same.
  auto definition = std::make_shared<const model::CTPivotTableDefinition>(
      ParseText<model::CTPivotTableDefinition>("page_fields { page_field {} page_field {} } "
                                               "zu_location_exclude_filter { value: true }"));
  const AddPivotTableMutation shown(
      PivotTable("t", "c", GridRange("s", {4, 0}, {9, 3}), definition),
      PivotCache{.id = "c", .definition = nullptr});
  // The cache ids match here, so the refusal comes from the missing definition. The display range
  // is worked out all the same.
  EXPECT_TRUE(shown.IsInvalid());
  EXPECT_EQ(shown.table()->display_range, GridRange("s", {1, 0}, {9, 3}));
}

TEST(ExternalDataMutations, ReadEachKindOfSource) {
  const std::string ranges = R"(ranges { sheet_id: "s" end_row_index: 2 } )";
  // A stock source without details passes with empty ones, and an imported range loses its sheet
  // id x. Type 6 has no source class, so it reads as null, is refused and is not written again.
  // The last case has a source but no ranges: it is refused, yet the source is still written.
  ExpectCases<AddExternalDataSourceForCellMutation>({
      {ranges + "data_source { type: STExternalDataType_stock stock_source { stock_code: "
                "\"600\" stock_data_type: STStockDataType_closingPrice } }",
       false, "="},
      {ranges + "data_source { type: STExternalDataType_stock }", false,
       ranges + "data_source { type: STExternalDataType_stock stock_source {} }"},
      {ranges + R"(data_source { type: STExternalDataType_importRange import_range_source {
                   sheet_url: "u" sheet_name: "n" range { sheet_id: "x" end_row_index: 9 } } })",
       false, ranges + R"(data_source { type: STExternalDataType_importRange import_range_source {
                   sheet_url: "u" sheet_name: "n" range { end_row_index: 9 } } })"},
      {ranges + R"(data_source { type: STExternalDataType_birthPlace birth_place_source {
                   birth_place_code: "11" } })",
       false, "="},
      {ranges + R"(data_source { type: STExternalDataType_qrCode qrcode_source { content: "q" } })",
       false, "="},
      {ranges + R"(data_source { type: STExternalDataType_translation translation_source {
                   content: "c" origin_lang: "en" target_lang: "fr" } })",
       false, "="},
      {ranges + "data_source { type: 6 }", true, ranges},
      {ranges, true, "="},
      {R"(data_source { type: STExternalDataType_qrCode })", true,
       R"(data_source { type: STExternalDataType_qrCode qrcode_source {} })"},
  });
  // Detaching needs both the source id and at least one range; leaving out either is refused
  // without changing the message.
  ExpectCases<DeleteExternalDataSourceForCellMutation>({
      {R"(data_source_id: "1:1:600" ranges { sheet_id: "s" })", false, "="},
      {R"(data_source_id: "1:1:600")", true, "="},
      {R"(ranges { sheet_id: "s" })", true, "="},
  });
  // The 1 by 1 block with an error value comes back unchanged. A result of type other is rewritten
  // as an empty block that keeps uid u and time 3, and a missing result becomes an empty block
  // too. Whether it is refused depends on the source id alone.
  ExpectCases<SetExternalDataMutation>({
      {R"(data_source_id: "d" result { type: ExternalResultType_range_data uid: "u"
          update_time: 7 range_data { row_count: 1 col_count: 1 data { type:
          STExternalAtomicValueType_error error_message_id: STFormulaErrorMessageId_targetNotExisted
          } } })",
       false, "="},
      {R"(data_source_id: "d" result { type: ExternalResultType_other uid: "u" update_time: 3 })",
       false,
       R"(data_source_id: "d" result { type: ExternalResultType_range_data uid: "u"
          update_time: 3 range_data {} })"},
      {R"(data_source_id: "d")", false,
       R"(data_source_id: "d" result { type: ExternalResultType_range_data range_data {} })"},
      {"", true, "result { type: ExternalResultType_range_data range_data {} }"},
  });
  const auto stock = std::make_shared<StockSource>("600", model::STStockDataType_closingPrice);
  // The generated id ends in the stock code and has the same form as the ids in the detaching
  // cases above.
  EXPECT_EQ(stock->GenerateId(), "1:1:600");
  const AddExternalDataSourceForCellMutation add(stock, GridRange("s", {0, 0}, {0, 0}));
  EXPECT_FALSE(add.IsInvalid());
  // The mutation holds the source through its base class, so finding the code again shows that
  // writing went back to the stock class by its type.
  EXPECT_EQ(add.GenerateData()->data_source().stock_source().stock_code(), "600");
}

TEST(SetDirtyRangesMutation, KeepsTheFirstEntryOfAType) {
  // Entries stored as B, A are written as A, B, and B survives without ranges because an empty
  // list has a meaning of its own. With A stored twice the first list stays, so the empty second
  // one does not clear it. Row -1 passes through unchanged.
  ExpectCases<SetDirtyRangesMutation>({
      {"evaluation_type: EvaluationType_pivot_table", true, "="},
      {R"(manipulated_ranges { range_type: "B" } manipulated_ranges { range_type: "A"
          ranges { sheet_id: "s" start_row_index: -1 } })",
       false,
       R"(manipulated_ranges { range_type: "A" ranges { sheet_id: "s" start_row_index: -1 } }
          manipulated_ranges { range_type: "B" })"},
      {R"(manipulated_ranges { range_type: "A" ranges { sheet_id: "s" } }
          manipulated_ranges { range_type: "A" })",
       false, R"(manipulated_ranges { range_type: "A" ranges { sheet_id: "s" } })"},
  });
  SetDirtyRangesMutation built(mutation::pb::EvaluationType_formula);
  EXPECT_TRUE(built.IsInvalid());
  // An empty list still makes an entry, and IsInvalid counts entries rather than ranges, so the
  // mutation now passes. The second call replaces that list, leaving one range under the same
  // type.
  built.SetDirtyRanges("CLEAR", {});
  EXPECT_FALSE(built.IsInvalid());
  built.SetDirtyRanges("CLEAR", {GridRange("s", {0, 0}, {0, 0})});
  EXPECT_EQ(built.ranges().at("CLEAR").size(), 1u);
}

}  // namespace
}  // namespace brevane::docs::core::sheet
