/*
 * Checks the mutations built for four tables that share one small worksheet and stylesheet. The
 * fixture sets up the sheet's range, one bold format and one custom style; AddTable then registers
 * tables in the order in which they are to be built. The test reads both the mutation list and the
 * table messages, which the builder changes in place.
 */
#include "collab/ooxml/io/spreadsheet/importer/transform/tables.h"

#include <gtest/gtest.h>

#include <memory>

#include "collab/core/sheet/mutation/object/table_mutations.h"

namespace brevane::docs::ooxml::importer::sheet {
namespace {

class TableMutationsTest : public ::testing::Test {
 protected:
  TableMutationsTest() {
    sheet.sheet_info.id = "s1";
    // Rows 0 to 9 and columns 0 to 3, that is A1:D10.
    sheet.worksheet_range.rect = core::sheet::Rect({0, 0}, {9, 3});
    auto styles = std::make_shared<model::CTStylesheet>();
    // The only differential format, at index 0, which the custom style and the first table refer
    // to.
    styles->mutable_dxfs()->add_dxf()->mutable_font()->mutable_b()->set_value(true);
    model::CTTableStyleSml& custom = *styles->mutable_table_styles()->add_table_style();
    custom.mutable_name()->set_value("Mine");
    custom.add_table_style_element()->mutable_dxf_id()->set_value(0);
    workbook->style_manager.SetStyle(styles);
  }

  // The returned message is the one given to the table manager, so the test can set more fields
  // before the build and see the results after it.
  std::shared_ptr<model::CTTableSml> AddTable(const char* ref, const char* style) {
    auto table = std::make_shared<model::CTTableSml>();
    table->mutable_ref()->set_value(ref);
    if (style != nullptr) table->mutable_table_style_info()->mutable_name()->set_value(style);
    sheet.table_manager.AddTable(table);
    return table;
  }

  std::shared_ptr<WorkbookCache> workbook = std::make_shared<WorkbookCache>();
  // Built from `workbook`, which must therefore be declared before it.
  WorksheetCache sheet{workbook};
  GlobalIDResolver ids;
};

TEST_F(TableMutationsTest, AddsEachStyleOnceAndTheTablesWithTheirFormatsInline) {
  const auto first = AddTable("A1:B5", "Mine");
  first->mutable_header_row_dxf_id()->set_value(0);
  first->mutable_table_columns()->add_table_column()->mutable_data_dxf_id()->set_value(0);
  const auto second = AddTable("C1:D5", "Mine");
  AddTable("A1:E5", "TableStyleLight1");  // One column past the worksheet range.
  const auto built = AddTable("A6:B7", "TableStyleMedium2");

  const ErrorOr<core::MutationList> mutations = BuildAddTableMutation(*workbook, sheet, ids);
  ASSERT_TRUE(mutations.ok());
  // The style "Mine", the first and second tables, the built-in style and its table; the table
  // that reaches column E adds neither itself nor its style.
  ASSERT_EQ(mutations->size(), 5);
  const auto* style =
      dynamic_cast<const core::sheet::AddTableStyleMutation*>((*mutations)[0].get());
  ASSERT_NE(style, nullptr);
  EXPECT_EQ(style->style()->table_style_element(0).dxf().font().b().value(), true);
  EXPECT_FALSE(style->style()->table_style_element(0).has_dxf_id());
  // Both tables name "Mine", so they share the id made for the first.
  EXPECT_EQ(first->table_style_info().id().value(), style->id());
  EXPECT_EQ(second->table_style_info().id().value(), style->id());
  EXPECT_NE(first->id().value(), second->id().value());
  EXPECT_FALSE(first->has_header_row_dxf_id());
  EXPECT_TRUE(first->header_row_dxf().font().b().value());
  EXPECT_TRUE(first->table_columns().table_column(0).data_dxf().font().b().value());
  // No index was set for this field, so no format may appear in it.
  EXPECT_FALSE(first->has_data_dxf());

  const auto* table = dynamic_cast<const core::sheet::AddTableMutation*>((*mutations)[1].get());
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->id(), first->id().value());
  EXPECT_EQ(table->range_sheet_id(), "s1");
  // A built-in style is named alone.
  const auto* builtin =
      dynamic_cast<const core::sheet::AddTableStyleMutation*>((*mutations)[3].get());
  ASSERT_NE(builtin, nullptr);
  EXPECT_EQ(builtin->style()->name().value(), "TableStyleMedium2");
  // The stylesheet defines no style of this name, so there are no elements to copy.
  EXPECT_EQ(builtin->style()->table_style_element_size(), 0);
  EXPECT_EQ(built->table_style_info().id().value(), builtin->id());
}

}  // namespace
}  // namespace brevane::docs::ooxml::importer::sheet
