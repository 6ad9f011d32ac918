/*
 * Checks what ExportTable returns for small definitions built by hand, without a package or a
 * file. Table gives each definition the reference Z1:Z2, which none of the exported rectangles
 * has, so a value carried over from the definition is told apart from one that the export
 * computed. Where formats matter, the test fills a WorkbookExtra itself, and the order of its
 * AddDxf calls fixes the expected indices.
 */
#include "collab/ooxml/io/spreadsheet/exporter/worksheet/table_part.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace brevane::docs::ooxml::exporter::sheet {
namespace {

// A format that differs from the default one, so that the two get separate indices in
// WorkbookExtra.
model::CTDxf Bold() {
  model::CTDxf dxf;
  dxf.mutable_font()->mutable_b()->set_value(true);
  return dxf;
}

// A table named "T" whose columns have `ids`; nullptr for a column without one.
model::CTTableSml Table(std::initializer_list<const char*> ids) {
  model::CTTableSml table;
  table.mutable_display_name()->set_value("T");
  table.mutable_ref()->set_value("Z1:Z2");
  for (const char* id : ids) {
    model::CTTableColumn& column = *table.mutable_table_columns()->add_table_column();
    // Skipping the setter leaves has_id() false, which is the case of a missing id.
    if (id != nullptr) column.mutable_id()->set_value(id);
  }
  return table;
}

// Stands for a range that holds no filter; ExportTable calls it only when the definition names a
// workbook range.
std::optional<model::CTAutoFilter> NoFilter(std::string_view) { return std::nullopt; }

std::vector<std::string> ColumnIds(const model::CTTableSml& table) {
  std::vector<std::string> ids;
  for (const auto& column : table.table_columns().table_column()) {
    ids.push_back(column.id().value());
  }
  return ids;
}

TEST(TablePart, CompletesACopyOfTheDefinition) {
  WorkbookExtra extra;
  extra.AddDxf(model::CTDxf());
  // Added second, hence the index 1 expected below; an index of 0 could not be told from the
  // default of an unset field.
  extra.AddDxf(Bold());
  model::CTTableSml definition = Table({"4", "7"});
  *definition.mutable_header_row_dxf() = Bold();
  definition.mutable_data_dxf()->mutable_font()->mutable_i()->set_value(true);  // Unregistered.
  definition.mutable_data_dxf_id()->set_value(9);
  *definition.mutable_table_columns()->mutable_table_column(1)->mutable_totals_row_dxf() = Bold();
  definition.mutable_auto_filter()->mutable_ref()->set_value("Z1:Z2");  // Kept without a range id.

  const ErrorOr<model::CTTableSml> written =
      ExportTable(definition, {0, 0, 9, 3}, "3", "t1", extra, NoFilter);
  ASSERT_TRUE(written.ok()) << written.error;
  EXPECT_EQ(written->ref().value(), "A1:D10");
  EXPECT_EQ(written->id().value(), "3");
  EXPECT_EQ(written->header_row_dxf_id().value(), 1);
  EXPECT_EQ(written->data_dxf_id().value(), 9);
  // The table itself carries no totals row format; its second column does, and that must not spill
  // over to the table.
  EXPECT_FALSE(written->has_totals_row_dxf_id());
  EXPECT_EQ(written->table_columns().table_column(1).totals_row_dxf_id().value(), 1);
  EXPECT_EQ(ColumnIds(*written), (std::vector<std::string>{"4", "7"}));
  EXPECT_EQ(written->auto_filter().ref().value(), "Z1:Z2");
  // The model's definition is left as it was.
  EXPECT_EQ(definition.ref().value(), "Z1:Z2");
  EXPECT_FALSE(definition.has_header_row_dxf_id());

  // A rectangle of one cell is spelt B2 and not B2:B2.
  const ErrorOr<model::CTTableSml> cell =
      ExportTable(definition, {1, 1, 1, 1}, "4", "t1", extra, NoFilter);
  ASSERT_TRUE(cell.ok());
  EXPECT_EQ(cell->ref().value(), "B2");
}

TEST(TablePart, NamesNoConnectionThatTheWorkbookDoesNotCarry) {
  WorkbookExtra extra;
  model::CTTableSml definition = Table({"1"});
  definition.mutable_connection_id()->set_value(2);
  definition.set_table_type(model::STTableType_queryTable);
  const ErrorOr<model::CTTableSml> written =
      ExportTable(definition, {0, 0, 1, 0}, "1", "t1", extra, NoFilter);
  ASSERT_TRUE(written.ok()) << written.error;
  EXPECT_FALSE(written->has_connection_id());
  EXPECT_EQ(written->table_type(), model::STTableType_PBDEFAULT);
  // The query table type is the one that gets cleared; the xml type passes through.
  definition.set_table_type(model::STTableType_xml);
  EXPECT_EQ(ExportTable(definition, {0, 0, 1, 0}, "1", "t1", extra, NoFilter)->table_type(),
            model::STTableType_xml);
}

TEST(TablePart, NumbersColumnsWhoseIdsAreMissingOrRepeated) {
  // Two distinct ids among three columns, and one id among two, both lead to numbering from 1; a
  // lone 8 is unique and stays.
  const struct {
    std::initializer_list<const char*> ids;
    std::vector<std::string> written;
  } cases[] = {
      {{"1", "2", "2"}, {"1", "2", "3"}},
      {{"5", nullptr}, {"1", "2"}},
      {{"8"}, {"8"}},
  };
  for (const auto& test : cases) {
    const ErrorOr<model::CTTableSml> written =
        ExportTable(Table(test.ids), {0, 0, 1, 1}, "1", "t1", WorkbookExtra(), NoFilter);
    ASSERT_TRUE(written.ok());
    EXPECT_EQ(ColumnIds(*written), test.written);
  }
}

TEST(TablePart, TakesTheFilterOfItsWorkbookRange) {
  model::CTTableSml definition = Table({"1"});
  definition.mutable_auto_filter()->mutable_ref()->set_value("Z1:Z2");
  definition.mutable_workbook_range_id()->set_value("r1");
  // A range without a filter removes even the filter stored in the definition.
  const ErrorOr<model::CTTableSml> lost =
      ExportTable(definition, {0, 0, 1, 0}, "1", "t1", WorkbookExtra(), NoFilter);
  ASSERT_TRUE(lost.ok());
  EXPECT_FALSE(lost->has_auto_filter());

  const ErrorOr<model::CTTableSml> found =
      ExportTable(definition, {0, 0, 1, 0}, "1", "t1", WorkbookExtra(),
                  [](std::string_view id) -> std::optional<model::CTAutoFilter> {
                    model::CTAutoFilter filter;
                    // Gives the expected reference only for r1, so the check also shows that the
                    // table's own range id reaches the lookup.
                    filter.mutable_ref()->set_value(id == "r1" ? "A1:A2" : "");
                    return filter;
                  });
  ASSERT_TRUE(found.ok());
  EXPECT_EQ(found->auto_filter().ref().value(), "A1:A2");
}

TEST(TablePart, RefusesATableWithoutColumnsOrDisplayName) {
  // With no ids the helper does not create the column list, and an absent list counts as zero
  // columns.
  const ErrorOr<model::CTTableSml> columnless =
      ExportTable(Table({}), {0, 0, 1, 1}, "1", "t1", WorkbookExtra(), NoFilter);
  ASSERT_FALSE(columnless.ok());
  EXPECT_EQ(columnless.error->code, 15038);

  model::CTTableSml nameless = Table({"1"});
  nameless.clear_display_name();
  const ErrorOr<model::CTTableSml> refused =
      ExportTable(nameless, {0, 0, 1, 1}, "1", "t1", WorkbookExtra(), NoFilter);
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error->code, 15040);
  EXPECT_EQ(refused.error->message, "invalid display name in table:[t1]!! ");

  // Calling the mutable accessor is enough to make the field present, and presence is what the
  // export asks for.
  nameless.mutable_display_name();  // Present, though empty.
  EXPECT_TRUE(ExportTable(nameless, {0, 0, 1, 1}, "1", "t1", WorkbookExtra(), NoFilter).ok());
}

}  // namespace
}  // namespace brevane::docs::ooxml::exporter::sheet
