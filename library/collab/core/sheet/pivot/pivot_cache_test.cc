/*
 * Checks the rebuilt pivot cache against literal expectations. The fixture tests write cells into
 * a small in-memory workbook, send them through the range walk, the single-cell read or the
 * generator, and compare what comes out. Shared items are first flattened to short strings, so an
 * expected list shows both their kinds and their order. The last two tests need no workbook: one
 * compares item keys with those of the pivot values, the other merges two hand-built definitions.
 * Rows and columns given to the helpers are zero-based, so row 0 and column 2 mean C1.
 */
#include "collab/core/sheet/pivot/pivot_cache.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "bedrock/text/format.h"
#include "collab/core/sheet/formula/error_code.h"
#include "collab/core/sheet/object/workbook_range.h"
#include "collab/core/sheet/pivot/pivot_values.h"
#include "collab/core/sheet/workbook/workbook.h"
#include "collab/core/sheet/worksheet/worksheet.h"

namespace brevane::docs::core::sheet {
namespace {

// One workbook with the worksheet "s1", shown as Data, and a date style ready for use. The sheet
// has 8 columns, A to H, which the clipping test relies on.
class PivotCacheTest : public ::testing::Test {
 protected:
  PivotCacheTest() {
    workbook_.mutable_sheet_manager().InsertWorksheet(0, "s1", u"Data", 20, 8);
    workbook_.mutable_sheet_manager().InitWorksheetFromTemporary("s1");
    model::CTXf date;
    // Number format 14 is the built-in short date; the header test sees it as 2023/3/15.
    date.mutable_num_fmt_id()->set_value(14);
    date_xf_ = workbook_.mutable_xf_store().SetXf(date);
  }

  Worksheet& sheet() { return *workbook_.sheet_manager().GetWorksheetById("s1"); }
  // The string goes into the workbook's value store and the cell holds the id it gets there. A
  // second write to the same cell replaces the first, which the first test uses.
  void Text(int row, int col, const std::string& text) {
    sheet().SetCellData(
        row, col, {model::STCellType_string, workbook_.mutable_value_store().SetString(text), 0});
  }
  // `xf` is a style id from the workbook's xf store. The default 0 leaves the number without a
  // date format.
  void Number(int row, int col, double value, int xf = 0) {
    sheet().SetCellData(
        row, col,
        {model::STCellType_number, workbook_.mutable_value_store().numbers.Add(value), xf});
  }

  // `rect` is inclusive at both corners, and `used` counts from its first column, not from column
  // A. The id "src" given to the range is what the definition should carry as its workbook range
  // id.
  std::optional<model::CTPivotCacheDefinition> Generate(const Rect& rect, std::set<int32_t> used) {
    auto range = std::make_shared<WorkbookRange>("src", GridRange("s1", rect),
                                                 model::STWorkbookRangeType_pivot);
    return GeneratePivotCacheDefinition(
        {.workbook = &workbook_, .workbook_range = range, .used_field_indexes = std::move(used)});
  }

  Workbook workbook_;
  int32_t date_xf_ = 0;
};

// The letter in front keeps kinds apart: the number 5 becomes n5 and the text 5 becomes s5. An
// error item adds nothing to the list, so a caller that must rule one out also compares the item
// count.
std::vector<std::string> Items(const model::CTCacheField& field) {
  std::vector<std::string> items;
  for (const model::EGSharedItems& item : field.shared_items().eg_shared_items()) {
    if (item.has_n()) items.push_back(Format("n{}", item.n().v().value()));
    if (item.has_s()) items.push_back("s" + item.s().v().value());
    if (item.has_m()) items.push_back("m");
    if (item.has_d()) items.push_back("d" + item.d().v().value());
    if (item.has_b()) items.push_back(item.b().v().value() ? "TRUE" : "FALSE");
  }
  return items;
}

TEST_F(PivotCacheTest, NamesFieldsByTheirHeadersAndKeepsDistinctItemsInOrder) {
  // C1:E7: Region, nothing, 2024; then the values of the three columns.
  Text(0, 2, "Region");
  Number(0, 4, 1234567);
  const double column_c[] = {5, 5, 0, 5.0000001, -0.0, 1e-7};
  // Values start in row 1, below the header, so column_c[r] lands in row r + 1.
  for (int r = 0; r < 6; ++r) Number(r + 1, 2, column_c[r]);
  Text(2, 2, "5");  // Replaces the 5 of row 2 by the text 5.
  Number(1, 3, 45000, date_xf_);
  Number(2, 3, 45000.5, date_xf_);
  Number(3, 3, 3);
  // Offsets 0 and 1 are columns C and D. E is left out on purpose, to see what an unused column
  // gets.
  const auto definition = Generate(Rect({0, 2}, {6, 4}), {0, 1});
  ASSERT_TRUE(definition);
  const model::CTWorksheetSource& source = definition->cache_source().worksheet_source();
  EXPECT_EQ(source.ref().value(), "C1:E7");
  EXPECT_EQ(source.sheet().value(), "Data");
  EXPECT_EQ(source.workbook_range_id().value(), "src");
  const auto& fields = definition->cache_fields().cache_field();
  ASSERT_EQ(fields.size(), 3);
  EXPECT_EQ(fields[0].name().value(), "Region");
  // D1 was never written, so the field is named by its column letter on the sheet. The offset
  // within the range, 1, would have given B.
  EXPECT_EQ(fields[1].name().value(), "D 列");
  EXPECT_EQ(fields[2].name().value(), "1234567");
  // Numbers are one item only when they are equal; -0 is 0.
  EXPECT_EQ(Items(fields[0]), (std::vector<std::string>{"n5", "s5", "n0", "n5.0000001", "n1e-07"}));
  // Six data cells give five items, as -0 falls together with 0. The count also catches an item of
  // a kind that the flattened list leaves out.
  EXPECT_EQ(fields[0].shared_items().eg_shared_items_size(), 5);
  EXPECT_TRUE(fields[0].shared_items().contains_mixed_types().value());
  EXPECT_TRUE(fields[0].shared_items().contains_integer().value());
  // The serial 45000 is 2023-03-15 and the half day is noon. The 3 has no date format and stays a
  // number, and the three cells below it, never written, share a single m.
  EXPECT_EQ(Items(fields[1]),
            (std::vector<std::string>{"d2023-03-15T00:00:00", "d2023-03-15T12:00:00", "n3", "m"}));
  EXPECT_TRUE(fields[1].shared_items().contains_date().value());
  EXPECT_FALSE(fields[1].shared_items().contains_non_date().value());
  EXPECT_TRUE(fields[1].shared_items().contains_blank().value());
  EXPECT_TRUE(fields[1].shared_items().contains_semi_mixed_types().value());
  // An unused column has a name and no items.
  EXPECT_TRUE(fields[2].has_shared_items());
  // The shared items element is present but bare: neither items nor type flags are computed for a
  // column that is not used.
  EXPECT_EQ(fields[2].shared_items().eg_shared_items_size(), 0);
  EXPECT_FALSE(fields[2].shared_items().has_contains_string());
}

TEST_F(PivotCacheTest, ClipsTheSourceToTheSheetAndRefusesOtherSources) {
  Text(0, 7, "Last");
  // Open bounds run to the end of the sheet, so only G and H remain of a range that starts at
  // column 6. The used offset 5 would be column 11, past the sheet, and has to be passed over
  // without a field of its own.
  const auto wide = Generate(Rect({0, 6}, {kOpenBound, kOpenBound}), {0, 1, 5});
  ASSERT_TRUE(wide);
  ASSERT_EQ(wide->cache_fields().cache_field_size(), 2);
  EXPECT_EQ(wide->cache_fields().cache_field(1).name().value(), "Last");
  const auto cells =
      GetSourceDatas(workbook_, {.range = GridRange("s1", Rect({0, 6}, {3, kOpenBound})),
                                 .column_indexes = {1},
                                 .with_header = true});
  ASSERT_EQ(cells.size(), 4);  // The header and rows 1 to 3 of column H.
  EXPECT_EQ(cells.at(0).at(1).text, "Last");
  // A cell that was never written is still visited, as the empty text, so the row has an entry in
  // the map.
  EXPECT_TRUE(cells.at(3).at(1).IsEmpty());
  EXPECT_EQ(GetSingleSourceData(workbook_, 0, 7, "s1", false).text, "Last");
  // Column 70 lies outside the 8 columns and reads as empty instead of failing.
  EXPECT_TRUE(GetSingleSourceData(workbook_, 0, 70, "s1", false).IsEmpty());
  // No worksheet has the id "absent", so there is nothing to take columns or names from.
  auto range = std::make_shared<WorkbookRange>("src", GridRange("absent", Rect({0, 0}, {1, 1})),
                                               model::STWorkbookRangeType_pivot);
  EXPECT_FALSE(GeneratePivotCacheDefinition({.workbook = &workbook_, .workbook_range = range}));
  EXPECT_FALSE(GeneratePivotCacheDefinition({.workbook = &workbook_,
                                             .workbook_range = range,
                                             .source_type = model::STSourceTypeSml_external}));
}

// Number headers are named as their format shows them, dates of either date system alike.
TEST_F(PivotCacheTest, NamesNumberHeadersAsTheirFormatShowsThem) {
  model::CTNumFmtSml percent;
  percent.mutable_format_code()->set_value("0.0%");
  model::CTXf percent_xf;
  // The format's id goes into the style and the style's id goes into the cell: two separate
  // numberings, so the two must not be swapped.
  percent_xf.mutable_num_fmt_id()->set_value(workbook_.mutable_xf_store().SetNumberFormat(percent));
  const int32_t percent_id = workbook_.mutable_xf_store().SetXf(percent_xf);
  Number(0, 0, 45000, date_xf_);
  Number(0, 1, 0.25, percent_id);
  Number(0, 2, -2.5);
  sheet().SetCellData(0, 3, {model::STCellType_bool, 1, 0});
  // The definition is generated anew on each call, so a change to the workbook's settings between
  // two calls shows in the names. No column is used here, as names do not depend on that.
  auto names = [&] {
    std::vector<std::string> names;
    const auto definition = Generate(Rect({0, 0}, {1, 3}), {});
    for (const auto& field : definition->cache_fields().cache_field()) {
      names.push_back(field.name().value());
    }
    return names;
  };
  EXPECT_EQ(names(), (std::vector<std::string>{"2023/3/15", "25.0%", "-2.5", "TRUE"}));
  // The 1904 date system counts from a start 1462 days later, so the same serial 45000 moves from
  // 2023/3/15 to 2027/3/16.
  workbook_.mutable_workbook_pr().mutable_date1904()->set_value(true);
  EXPECT_EQ(names()[0], "2027/3/16");
}

// Formula cells read as the formula engine reads them: the cached result, in the format that the
// result carries when the cell's style names none.
TEST_F(PivotCacheTest, ReadsFormulaResultsInTheirOwnFormat) {
  model::CTCellFormulaZuds formula;
  model::CTCellFormulaResult& result = *formula.mutable_formula_result();
  result.set_type(model::STCellValueType_number);
  result.mutable_value_id()->set_value(workbook_.mutable_value_store().numbers.Add(45000));
  result.mutable_num_format_pattern()->set_value("yyyy-mm-dd");
  // The cell has style 0, so the date pattern can only come from the formula's cached result.
  sheet().SetCellData(
      0, 0, {model::STCellType_formula, workbook_.mutable_value_store().formulas.Set(formula), 0});
  // The format has to be asked for: without it the format type stays general and IsDate() could
  // not be true.
  const SourceData data = GetSingleSourceData(workbook_, 0, 0, "s1", true);
  EXPECT_EQ(data.kind, SourceData::Kind::kNumber);
  EXPECT_EQ(data.number, 45000);
  EXPECT_EQ(data.format_code, "yyyy-mm-dd");
  EXPECT_TRUE(data.IsDate());
}

// Every error code that has a text reads as that text. Those whose kind has none read as "#VALUE!",
// not as an empty text, which would read back as another error: every item reads back as itself.
TEST_F(PivotCacheTest, ReadsErrorCellsAsTheirTexts) {
  for (int32_t code = 0; code <= 20; ++code) {
    sheet().SetCellData(0, 0, {model::STCellType_error, code, 0});
    const SourceData data = GetSingleSourceData(workbook_, 0, 0, "s1", false);
    EXPECT_EQ(data.kind, SourceData::Kind::kError) << code;
    const std::string text = formula::GetErrorStr(static_cast<STErrorCode>(code));
    if (!text.empty()) EXPECT_EQ(data.text, text) << code;
    if (code == 16 || code == 17) EXPECT_EQ(data.text, "#VALUE!") << code;
    // Codes 16 and 17 share one text, which cannot tell them apart, so the way back through the
    // code is compared by text and not by number.
    EXPECT_EQ(formula::GetErrorStr(formula::GetSTErrorCode(data.text)), data.text) << code;
    // The item a file would hold must lead to the same key as the cell itself, or a reopened cache
    // would not match its source.
    const EffectiveValuePtr item =
        ConvertEgSharedItemsToCellValue(ConvertSourceDataToEgSharedItems(data, false));
    EXPECT_EQ(item->key, ItemKey(data)) << code;
  }
}

// Dates are the numbers whose format the formula engine classes as a date, a time or both.
TEST_F(PivotCacheTest, WritesNumbersAsDatesWhenTheFormulaEngineClassesTheirFormatSo) {
  // The data cell is 45000.5, noon on 2023-03-15. A time format keeps just the half day and places
  // it on 1899-12-30; a format that is not a date gives the plain number.
  const struct {
    const char* code;
    const char* item;
  } cases[] = {
      {"yyyy/m/d", "d2023-03-15T12:00:00"},
      {"h:mm AM/PM", "d1899-12-30T12:00:00"},
      {"m/d/yy h:mm", "d2023-03-15T12:00:00"},
      {"[$-804]aaaa", "d2023-03-15T12:00:00"},  // A weekday in Chinese.
      {"0.00E+00", "n45000.5"},
      {"\"day\" 0", "n45000.5"},
      {"yyyy;0.00", "n45000.5"},  // Sections of different kinds: a number.
      {"General", "n45000.5"},
  };
  for (const auto& c : cases) {
    model::CTNumFmtSml format;
    format.mutable_format_code()->set_value(c.code);
    model::CTXf xf;
    xf.mutable_num_fmt_id()->set_value(workbook_.mutable_xf_store().SetNumberFormat(format));
    const int32_t id = workbook_.mutable_xf_store().SetXf(xf);
    Number(0, 0, 1234567, id);
    Number(1, 0, 45000.5, id);
    // A1:A2 is a header and one data row, so the field has exactly one item to compare.
    const auto definition = Generate(Rect({0, 0}, {1, 0}), {0});
    ASSERT_TRUE(definition);
    EXPECT_EQ(Items(definition->cache_fields().cache_field(0)), std::vector<std::string>{c.item})
        << c.code;
    // The string_view makes this a comparison of characters; two plain char pointers would be
    // compared by address. Seven digits must come out in full, not in scientific notation.
    if (c.code == std::string_view("General")) {
      EXPECT_EQ(definition->cache_fields().cache_field(0).name().value(), "1234567");
    }
  }
}

// A key must separate values that differ only slightly, since two cells with equal keys become one
// shared item.
TEST(PivotCache, KeysItemsByTheirExactValue) {
  const auto key = [](double x) {
    return ItemKey({.kind = SourceData::Kind::kNumber, .number = x});
  };
  EXPECT_EQ(key(0), key(-0.0));
  EXPECT_NE(key(0), key(1e-7));
  EXPECT_NE(key(2), key(2.0000001));
  // The kind is part of the key: the text 1 and the number 1 are two items.
  EXPECT_NE(key(1), ItemKey({.text = "1"}));
  // The cache's keys are the pivot values' keys: an empty cell is the empty text, an error is
  // keyed by its code.
  const struct {
    SourceData data;
    EffectiveCellValue value;
  } same[] = {
      {{}, EffectiveCellValue("")},
      {{.text = "a b"}, EffectiveCellValue("a b")},
      {{.kind = SourceData::Kind::kNumber, .number = 2.5}, EffectiveCellValue(2.5)},
      {{.kind = SourceData::Kind::kBoolean, .boolean = true}, EffectiveCellValue(true)},
      {{.kind = SourceData::Kind::kError, .text = "#N/A"},
       EffectiveCellValue(formula::GetSTErrorCode(std::string("#N/A")))},
  };
  // Besides the key, the type and the value members are compared, so a conversion that gets the
  // key right but fills another member would still fail.
  for (const auto& [data, value] : same) {
    EXPECT_EQ(ItemKey(data), value.key) << value.key;
    const EffectiveValuePtr converted = ConvertSourceDataToEffectiveCellValue(data);
    ASSERT_NE(converted, nullptr) << value.key;
    EXPECT_EQ(converted->type, value.type) << value.key;
    EXPECT_EQ(converted->key, value.key);
    EXPECT_EQ(converted->string_value, value.string_value) << value.key;
    EXPECT_EQ(converted->number_value, value.number_value) << value.key;
    EXPECT_EQ(converted->bool_value, value.bool_value) << value.key;
    EXPECT_EQ(converted->error_value, value.error_value) << value.key;
  }
  // The empty text has a key of its own, the bare prefix, and so can be an item like other texts.
  EXPECT_EQ(ItemKey({}), "STR-");
  // Row 1 and column 1 are B2, and a single cell is still written with both corners.
  EXPECT_EQ(GridRangeToRelativeHex(GridRange("s", Rect({1, 1}, {1, 1}))), "B2:B2");
}

// The stored cache has four fields, two from source columns and two without one; the generated
// cache knows only the first two. The merge has to renew the former and leave the latter alone.
TEST(PivotCache, KeepsWhatTheRebuildDoesNotCompute) {
  model::CTPivotCacheDefinition stored;
  stored.mutable_refreshed_by()->set_value("someone");
  stored.mutable_cache_source()->mutable_worksheet_source()->mutable_name()->set_value("Sales");
  auto& fields = *stored.mutable_cache_fields();
  for (const char* name : {"Date", "Amount"})
    fields.add_cache_field()->mutable_name()->set_value(name);
  // Date is a source field and yet has a group, so a group alone does not mark a field as lacking
  // a source column. Tax and Years differ from it by a database_field of false.
  fields.mutable_cache_field(0)->mutable_field_group()->mutable_base()->set_value(0);
  fields.mutable_cache_field(1)->mutable_num_fmt_id()->set_value(4);
  model::CTCacheField& calculated = *fields.add_cache_field();
  calculated.mutable_name()->set_value("Tax");
  calculated.mutable_formula()->set_value("Amount*0.1");
  calculated.mutable_database_field()->set_value(false);
  // A grouping field of the dates, by years: no formula, no source column.
  model::CTCacheField& years = *fields.add_cache_field();
  years.mutable_name()->set_value("Years");
  years.mutable_database_field()->set_value(false);
  years.mutable_field_group()->mutable_base()->set_value(0);

  model::CTPivotCacheDefinition generated;
  auto& source = *generated.mutable_cache_source()->mutable_worksheet_source();
  source.mutable_ref()->set_value("A1:B9");
  source.mutable_sheet()->set_value("Data");
  source.mutable_workbook_range_id()->set_value("r1");
  // The first column is now called Day where the stored field is called Date, so the two can be
  // matched by position only.
  for (const char* name : {"Day", "Amount"}) {
    auto& field = *generated.mutable_cache_fields()->add_cache_field();
    field.mutable_name()->set_value(name);
    field.mutable_shared_items()->add_eg_shared_items()->mutable_n()->mutable_v()->set_value(1);
  }
  const model::CTPivotCacheDefinition merged = MergeGeneratedCacheDefinition(stored, generated);
  EXPECT_EQ(merged.refreshed_by().value(), "someone");
  const model::CTWorksheetSource& written = merged.cache_source().worksheet_source();
  EXPECT_EQ(written.name().value(), "Sales");
  // The generated source has the block A1:B9, but a source given by name must not get a block as
  // well. The workbook range id is still taken over.
  EXPECT_FALSE(written.has_ref());
  EXPECT_EQ(written.workbook_range_id().value(), "r1");
  ASSERT_EQ(merged.cache_fields().cache_field_size(), 4);
  // The count is that of the merged list, two source fields plus Tax and Years, and not the 2 of
  // the generated cache.
  EXPECT_EQ(merged.cache_fields().count().value(), 4);
  EXPECT_EQ(merged.cache_fields().cache_field(0).name().value(), "Day");
  // The renamed field keeps the stored group: only its name and shared items are replaced.
  EXPECT_TRUE(merged.cache_fields().cache_field(0).has_field_group());
  EXPECT_EQ(merged.cache_fields().cache_field(1).num_fmt_id().value(), 4);
  EXPECT_EQ(merged.cache_fields().cache_field(1).shared_items().eg_shared_items_size(), 1);
  EXPECT_EQ(merged.cache_fields().cache_field(2).formula().value(), "Amount*0.1");
  EXPECT_EQ(merged.cache_fields().cache_field(3).name().value(), "Years");
  EXPECT_TRUE(merged.cache_fields().cache_field(3).has_field_group());
  // Years has no generated counterpart, so no shared items may appear on it.
  EXPECT_FALSE(merged.cache_fields().cache_field(3).has_shared_items());
}

}  // namespace
}  // namespace brevane::docs::core::sheet
