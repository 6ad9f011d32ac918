/*
 * Builds small caches, pivot tables and a workbook by hand and checks how an old table is fitted
 * to changed source columns, how fields and sort scopes are found again, and how a table's areas
 * are read as criteria. The fitting test writes real cells and registers the range that its caches
 * name, because the cache is regenerated from those cells. The criteria test needs no workbook,
 * since it fills the shared items itself. Its criteria point into the table, which therefore has
 * to live until the last check on them.
 */
#include "collab/core/sheet/pivot/pivot_table_regeneration.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "collab/core/sheet/object/workbook_range.h"
#include "collab/core/sheet/workbook/workbook.h"
#include "collab/core/sheet/worksheet/worksheet.h"

namespace brevane::docs::core::sheet {
namespace {

// The fields have names but no shared items: a test adds those itself or leaves them to the
// regeneration. The range id has to equal the one registered in the workbook, or the source cannot
// be found.
model::CTPivotCacheDefinition Cache(const std::vector<std::string>& names) {
  model::CTPivotCacheDefinition cache;
  cache.mutable_cache_source()->mutable_worksheet_source()->mutable_workbook_range_id()->set_value(
      "src");
  for (const std::string& name : names) {
    cache.mutable_cache_fields()->add_cache_field()->mutable_name()->set_value(name);
  }
  return cache;
}

// Writes an item list as short texts, so that one comparison covers order, index, hidden flag and
// type: "1" is shared item 1, "1h" the same item hidden, and "t" with a number an item that has
// only a type.
std::vector<std::string> Items(const model::CTPivotField& field) {
  std::vector<std::string> items;
  for (const model::CTItem& item : field.items().item()) {
    // An absent x reads as 0, so has_x() is what tells a subtotal item from shared item 0.
    items.push_back(item.has_x() ? std::to_string(item.x().value()) + (item.h().value() ? "h" : "")
                                 : "t" + std::to_string(item.t()));
  }
  return items;
}

// The source's columns were Region, Amount, Date; they are now Region, Date, Qty.
TEST(PivotTableRegeneration, FitsATableToItsRegeneratedCache) {
  Workbook workbook;
  workbook.mutable_sheet_manager().InsertWorksheet(0, "s1", u"Data", 10, 5);
  workbook.mutable_sheet_manager().InitWorksheetFromTemporary("s1");
  Worksheet& sheet = *workbook.sheet_manager().GetWorksheetById("s1");
  const auto text = [&](int row, int col, const std::string& value) {
    sheet.SetCellData(
        row, col, {model::STCellType_string, workbook.mutable_value_store().SetString(value), 0});
  };
  const auto number = [&](int row, int col, double value) {
    sheet.SetCellData(
        row, col, {model::STCellType_number, workbook.mutable_value_store().numbers.Add(value), 0});
  };
  text(0, 0, "Region");
  text(0, 1, "Date");
  text(0, 2, "Qty");
  const char* regions[] = {"North", "South", "East"};
  // Gives the records North 1 5, South 0 4 and East 1 3. The regions are not in alphabetical
  // order, so a list that was never sorted would fail the check below.
  for (int row = 1; row <= 3; ++row) {
    text(row, 0, regions[row - 1]);
    number(row, 1, row % 2);
    number(row, 2, 6 - row);
  }
  // Covers the header row and the three records, columns 0 to 2.
  workbook.mutable_workbook_range_manager().Set(std::make_shared<WorkbookRange>(
      "src", GridRange("s1", Rect({0, 0}, {3, 2})), model::STWorkbookRangeType_pivot));

  model::CTPivotTableDefinition old_table;
  auto& fields = *old_table.mutable_pivot_fields();
  model::CTPivotField& region = *fields.add_pivot_field();
  region.set_axis(model::STAxis_axisRow);
  // The old table knows only shared items 0 and 1, the second one hidden, so East has to be added
  // from the regenerated cache.
  region.mutable_items()->add_item()->mutable_x()->set_value(0);
  model::CTItem& hidden = *region.mutable_items()->add_item();
  hidden.mutable_x()->set_value(1);
  hidden.mutable_h()->set_value(true);
  region.mutable_items()->add_item()->set_t(model::STItemType_default);
  fields.add_pivot_field()->mutable_data_field()->set_value(true);
  fields.add_pivot_field()->set_axis(model::STAxis_axisCol);
  old_table.mutable_row_fields()->add_field()->mutable_x()->set_value(0);
  // The values field has no pivot field behind it and is written as -2.
  old_table.mutable_row_fields()->add_field()->mutable_x()->set_value(-2);
  old_table.mutable_col_fields()->add_field()->mutable_x()->set_value(2);
  // Field 1 was Amount, which is gone; field 2 was Date, which moves to position 1. The two names
  // differ in kind: "Total" is typed by hand, the other has the form of a generated name.
  for (const int fld : {1, 2}) {
    model::CTDataField& data = *old_table.mutable_data_fields()->add_data_field();
    data.mutable_fld()->set_value(fld);
    data.mutable_name()->set_value(fld == 2 ? "求和项：C 列" : "Total");
  }

  ErrorOr<UpdatedReturn> updated = GenerateTableDefinitionFromCacheAndOldTable(
      old_table, Cache({"Region", "Date", "Qty"}), Cache({"Region", "Amount", "Date"}), &workbook,
      nullptr);
  ASSERT_TRUE(updated.ok()) << updated.error;
  const model::CTPivotTableDefinition& table = updated->table_definition;
  ASSERT_EQ(table.pivot_fields().pivot_field_size(), 3);
  // Region keeps its items' flags, gains the third shared item and is sorted: East, North, South.
  EXPECT_EQ(Items(table.pivot_fields().pivot_field(0)),
            (std::vector<std::string>{"2", "0", "1h", "t2"}));
  // Date keeps its column axis although its position changed from 2 to 1.
  EXPECT_EQ(table.pivot_fields().pivot_field(1).axis(), model::STAxis_axisCol);
  // Qty is new, so its definition comes from the defaults and not from the old field at position
  // 2.
  EXPECT_FALSE(table.pivot_fields().pivot_field(2).show_all().value());
  // Amount is gone: its data field goes, and with one data field left so does the values field.
  ASSERT_EQ(table.data_fields().data_field_size(), 1);
  EXPECT_EQ(table.data_fields().data_field(0).fld().value(), 1);
  // The old name is a caption, a column letter and the suffix, so it is built anew from the
  // caption and the field's name in the new cache. The function was never set and takes the same
  // caption as a sum.
  EXPECT_EQ(table.data_fields().data_field(0).name().value(), "求和项：Date");
  ASSERT_EQ(table.row_fields().field_size(), 1);
  EXPECT_EQ(table.col_fields().field(0).x().value(), 1);
  // North, South and East come from the cells; the cache passed in had no shared items.
  EXPECT_EQ(
      updated->cache_definition.cache_fields().cache_field(0).shared_items().eg_shared_items_size(),
      3);

  // Without the source range there is no cache to fit to.
  EXPECT_EQ(GenerateTableDefinitionFromCacheAndOldTable(old_table, Cache({"Region"}),
                                                        Cache({"Region"}), nullptr, nullptr)
                .error.code(),
            4);
  // The workbook is passed this time, so the source range can be found and it is the limit of 0 ms
  // that ends the call.
  const auto spent = std::make_shared<ThrottleTimeWatcher>(std::chrono::milliseconds(0), 1);
  EXPECT_EQ(GenerateTableDefinitionFromCacheAndOldTable(old_table, Cache({"Region"}),
                                                        Cache({"Region"}), &workbook, spent)
                .error.code(),
            60);
}

TEST(PivotTableRegeneration, FindsFieldsAgainByNameOrByTheOneChangedName) {
  const std::vector<std::string> old_names = {"a", "b", "c"};
  EXPECT_EQ(FindOldInNewIndex(1, -1, old_names, {"c", "b"}), 1);
  EXPECT_EQ(FindOldInNewIndex(0, -1, old_names, {"c", "b"}), -1);
  // The new names hold no "c", so the answer 2 can come only from the changed index.
  EXPECT_EQ(FindOldInNewIndex(2, 2, old_names, {"a", "b", "z"}), 2);
  // Index 5 lies past the three old names and has to give -1 instead of being read.
  EXPECT_EQ(FindOldInNewIndex(5, -1, old_names, {"a"}), -1);

  model::CTPivotTableDefinition table;
  // With a single data field, 0 is the one index a scope may refer to; the second check below
  // moves the reference to 1, just past the end.
  table.mutable_data_fields()->add_data_field();
  model::CTAutoSortScope scope;
  scope.mutable_pivot_area()
      ->mutable_references()
      ->add_reference()
      ->add_x()
      ->mutable_v()
      ->set_value(0);
  EXPECT_TRUE(IsAutoSortScopeValid(scope, table, 0));
  scope.mutable_pivot_area()
      ->mutable_references()
      ->mutable_reference(0)
      ->mutable_x(0)
      ->mutable_v()
      ->set_value(1);
  EXPECT_FALSE(IsAutoSortScopeValid(scope, table, 0));
}

// Rows A, the values field and B; A has a default subtotal, B a sum; C is a page field.
TEST(PivotCriteria, ListTheAreasWithTheSubtotalOfTheLevelAbove) {
  model::CTPivotCacheDefinition cache = Cache({"A", "B", "C"});
  for (int f = 0; f < 3; ++f) {
    // Each field gets the text "x" as shared item 0 and its own position as the number in shared
    // item 1, so B's second item is the number 1.
    auto& shared = *cache.mutable_cache_fields()->mutable_cache_field(f)->mutable_shared_items();
    shared.add_eg_shared_items()->mutable_s()->mutable_v()->set_value("x");
    shared.add_eg_shared_items()->mutable_n()->mutable_v()->set_value(f);
  }
  model::CTPivotTableDefinition table;
  // PBDEFAULT only marks C as a field that gets no subtotal item in the loop below.
  const model::STItemType subtotals[] = {model::STItemType_default, model::STItemType_sum,
                                         model::STItemType_PBDEFAULT};
  for (int f = 0; f < 3; ++f) {
    model::CTPivotField& field = *table.mutable_pivot_fields()->add_pivot_field();
    field.set_axis(f < 2 ? model::STAxis_axisRow : model::STAxis_axisPage);
    for (int x = 0; x < 2; ++x) {
      model::CTItem& item = *field.mutable_items()->add_item();
      item.mutable_x()->set_value(x);
      // On the first item sd stays absent, which is not the same as false: details are hidden only
      // where it is present and false.
      if (x == 1) item.mutable_sd()->set_value(false);
    }
    if (subtotals[f] != model::STItemType_PBDEFAULT)
      field.mutable_items()->add_item()->set_t(subtotals[f]);
  }
  table.mutable_pivot_fields()->mutable_pivot_field(1)->mutable_name()->set_value("Bee");
  auto& scope = *table.mutable_pivot_fields()->mutable_pivot_field(0)->mutable_auto_sort_scope();
  // The scope has a single reference, whose value names the data field to sort by, here 1.
  scope.mutable_pivot_area()
      ->mutable_references()
      ->add_reference()
      ->add_x()
      ->mutable_v()
      ->set_value(1);
  // The scope alone is not enough for a valid value sort; the field must also be sorted in one
  // direction.
  table.mutable_pivot_fields()->mutable_pivot_field(0)->set_sort_type(
      model::STFieldSortType_descending);
  // The -2 in the middle yields no criteria, so three row fields give two levels, and B still
  // follows A directly.
  for (const int x : {0, -2, 1}) table.mutable_row_fields()->add_field()->mutable_x()->set_value(x);
  table.mutable_page_fields()->add_page_field()->mutable_fld()->set_value(2);
  table.mutable_data_fields()->add_data_field()->mutable_fld()->set_value(1);
  // There are three pivot fields, so field 7 does not exist and this data field is left out of the
  // result.
  table.mutable_data_fields()->add_data_field()->mutable_fld()->set_value(7);

  const PivotCriterias criterias = GetPivotCriterias(&table, &cache);
  ASSERT_EQ(criterias.row_criterias.size(), 2);
  const FieldCriteria& a = criterias.row_criterias[0];
  const FieldCriteria& b = criterias.row_criterias[1];
  EXPECT_EQ(a.name, "A");
  EXPECT_EQ(b.name, "Bee");
  EXPECT_EQ(a.data_item.item_type, model::STItemType_default);
  EXPECT_EQ(b.data_item.item_type, model::STItemType_default);  // A's subtotal.
  // Two real values and one subtotal: A's default subtotal takes the place of B's own sum.
  ASSERT_EQ(b.data_item.values.size(), 3);
  EXPECT_EQ(b.data_item.values[2].item_type, model::STItemType_default);
  EXPECT_TRUE(b.data_item.values[1].real_value->details_hidden);
  EXPECT_EQ(b.data_item.values[1].real_value->value->key, "NUM-1");
  ASSERT_TRUE(a.value_sort);
  EXPECT_EQ(a.value_sort->data_field_index, 1);
  EXPECT_TRUE(HasValidValueSort(a));
  EXPECT_FALSE(HasValidValueSort(b));
  ASSERT_EQ(criterias.page_criterias.size(), 1);
  EXPECT_FALSE(criterias.page_criterias[0].value_sort);
  ASSERT_EQ(criterias.data_fields.size(), 1);
  // This data field has no name of its own, so it shows the name of pivot field 1, which in turn
  // goes before the cache name "B".
  EXPECT_EQ(criterias.data_fields[0].name, "Bee");
  EXPECT_EQ(GetPivotCriterias(&model::CTPivotTableDefinition::default_instance(), &cache)
                .row_criterias.size(),
            0);

  // The ones stand at 1 and 3. Boundary 2 falls between them and finds both; boundary 0 has
  // nothing before it; boundary 5 has both before it and reports the first.
  const std::vector<int> path = {0, 1, 0, 1, 0};
  const auto is_one = [](int segment) { return segment == 1; };
  EXPECT_EQ(FindFirstIndexesInPath(path, 2, is_one),
            (std::pair<std::optional<int32_t>, std::optional<int32_t>>{1, 3}));
  EXPECT_EQ(FindFirstIndexesInPath(path, 0, is_one),
            (std::pair<std::optional<int32_t>, std::optional<int32_t>>{std::nullopt, 1}));
  EXPECT_EQ(FindFirstIndexesInPath(path, 5, is_one),
            (std::pair<std::optional<int32_t>, std::optional<int32_t>>{1, std::nullopt}));
}

}  // namespace
}  // namespace brevane::docs::core::sheet
