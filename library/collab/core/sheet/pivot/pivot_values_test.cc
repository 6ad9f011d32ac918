/*
 * Checks pivot values end to end: shared items turned into keyed values, those values compared and
 * sorted, generated data field names rewritten, and display tables measured and compared. Shared
 * builds the protobuf items that the conversion and sorting tests feed in, and SortedX wraps the
 * sort so that its result reads as a plain list of shared item indexes. The large sorting test
 * takes CompareEffectiveValue as its yardstick, so a change to that comparison shifts what the
 * sort is held to. Each test builds its own data, and none relies on another having run.
 */
#include "collab/core/sheet/pivot/pivot_values.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "collab/core/sheet/mutation/pb/cell_mutation_data.pb.h"
#include "collab/core/sheet/store/xf_store.h"

namespace brevane::docs::core::sheet {
namespace {

// Makes a shared item with the one member that the kind letter selects. Booleans are taken from n,
// where nonzero is true, while errors and dates are taken from text. An unlisted kind gives an
// item without a member.
model::EGSharedItems Shared(const std::string& kind, const std::string& text = "", double n = 0) {
  model::EGSharedItems item;
  if (kind == "m") item.mutable_m();
  if (kind == "n") item.mutable_n()->mutable_v()->set_value(n);
  if (kind == "s") item.mutable_s()->mutable_v()->set_value(text);
  if (kind == "b") item.mutable_b()->mutable_v()->set_value(n != 0);
  if (kind == "e") item.mutable_e()->mutable_v()->set_value(text);
  if (kind == "d") item.mutable_d()->mutable_v()->set_value(text);
  return item;
}

TEST(PivotValues, ReadSharedItemsBackWithTheirKeysAndDateFormats) {
  EXPECT_EQ(ConvertEgSharedItemsToCellValue(Shared("m"))->key, "STR-");
  EXPECT_EQ(ConvertEgSharedItemsToCellValue(Shared("b", "", 0))->key, "BOL-0");
  EXPECT_EQ(ConvertEgSharedItemsToCellValue(Shared("n", "", 2.5))->key, "NUM-2.5");
  EXPECT_EQ(ConvertEgSharedItemsToCellValue(model::EGSharedItems())->key, "STR-");
  EXPECT_EQ(ConvertEgSharedItemsToCellValue(Shared("e", "#N/A"))->key, "ERR-8");
  // An error that the model does not name is its error that names no kind, not #NULL! (2).
  EXPECT_EQ(ConvertEgSharedItemsToCellValue(Shared("e", "#CALC!"))->key, "ERR-1");
  const auto date = ConvertEgSharedItemsToCellValue(Shared("d", "2023-03-15T00:00:00"));
  // 2023-03-15 is day 45000 counted from 1899-12-30, and midnight adds no fraction, so the
  // date-only format applies.
  EXPECT_EQ(*date->number_value, 45000);
  EXPECT_EQ(date->num_fmt->format_code().value(), "yyyy/m/d");
  EXPECT_EQ(*date->formatted_text, "2023/3/15");
  const auto time = ConvertEgSharedItemsToCellValue(Shared("d", "1899-12-30T12:00:00"));
  // 1899-12-30 is day 0, so noon leaves just the half day, 0.5, and the value is shown as a time
  // alone.
  EXPECT_EQ(*time->number_value, 0.5);
  EXPECT_EQ(time->num_fmt->format_code().value(), "hh:mm:ss;@");
  const auto both = ConvertEgSharedItemsToCellValue(Shared("d", "2023-03-15T08:30:00"));
  EXPECT_EQ(both->num_fmt->format_code().value(), "yyyy/m/d hh:mm:ss");
  EXPECT_EQ(*ConvertEgSharedItemsToCellValue(Shared("d", ""))->number_value, 0);
  // Exact keys: near numbers are two items, -0 is 0.
  EXPECT_NE(EffectiveCellValue(2.0).key, EffectiveCellValue(2.0000001).key);
  EXPECT_EQ(EffectiveCellValue(-0.0).key, EffectiveCellValue(0.0).key);
  // The prefix keeps the types apart: "STR-1" and "NUM-1" are two items although both show 1.
  EXPECT_NE(EffectiveCellValue("1").key, EffectiveCellValue(1.0).key);
}

TEST(PivotValues, CompareMixedValuesAsSpreadsheetsOrderThem) {
  // A literal arrives here as const char*. The value type needs its own constructor for that,
  // because otherwise the built-in pointer-to-bool conversion would win over the one to
  // std::string and make each text a boolean.
  const auto v = [](auto x) { return std::make_shared<EffectiveCellValue>(x); };
  EXPECT_EQ(CompareEffectiveValue(nullptr, v(-5.0)), 1);
  EXPECT_EQ(CompareEffectiveValue(v("b"), v("B")), 2);
  // The type decides before the content: the text "10" comes after any ordinary number, and is not
  // read as 10.
  EXPECT_EQ(CompareEffectiveValue(v("10"), v(9.0)), 3);
  EXPECT_EQ(CompareEffectiveValue(v(true), v("z")), 3);
  EXPECT_EQ(CompareEffectiveValue(v(static_cast<STErrorCode>(7)), v(0.0)), 2);
  EXPECT_EQ(CompareEffectiveValue(v(""), v("a")), 1);
  EXPECT_EQ(CompareEffectiveValue(v(std::nan("")), v(1.0)), 4);
  // Case folds beyond ASCII, as in formulas.
  EXPECT_EQ(CompareEffectiveValue(v("Élan"), v("élan")), 2);
  EXPECT_EQ(CompareEffectiveValue(v("ΣΑ"), v("σα")), 2);
  // nextafter gives the closest double above 1.0. The comparison calls the two equal although
  // their exact keys differ, so a result of 2 does not mean that they are the same item.
  EXPECT_EQ(CompareEffectiveValue(v(1.0), v(std::nextafter(1.0, 2.0))), 2);
}

// Sorts items that name the given shared indexes and returns the indexes in their new order. A
// negative x leaves the item without an index. The order is returned after a failure too, so a
// caller can see that the list was left alone, and the null budget sets no time limit.
std::vector<int32_t> SortedX(std::vector<int32_t> xs, model::STFieldSortType type,
                             const google::protobuf::RepeatedPtrField<model::EGSharedItems>& shared,
                             ErrorRef* error = nullptr) {
  google::protobuf::RepeatedPtrField<model::CTItem> items;
  for (const int32_t x : xs) {
    model::CTItem& item = *items.Add();
    if (x >= 0) item.mutable_x()->set_value(x);
  }
  ErrorRef result = DoPivotFieldItemsSort(&items, type, shared, nullptr);
  if (error != nullptr) *error = std::move(result);
  std::vector<int32_t> order;
  for (const model::CTItem& item : items) order.push_back(item.x().value());
  return order;
}

TEST(PivotValues, SortFieldItemsByTheirSharedValues) {
  google::protobuf::RepeatedPtrField<model::EGSharedItems> shared;
  for (const auto& item : {Shared("n", "", 10), Shared("s", "x"), Shared("b", "", 1), Shared("m"),
                           Shared("n", "", 2.5)}) {
    *shared.Add() = item;
  }
  // By value the items are 10, "x", true, the empty text and 2.5. Numbers come first, then texts,
  // then booleans: 2.5, 10, "", "x", true, which is 4, 0, 3, 1, 2.
  EXPECT_EQ(SortedX({0, 1, 2, 3, 4}, model::STFieldSortType_ascending, shared),
            (std::vector<int32_t>{4, 0, 3, 1, 2}));
  EXPECT_EQ(SortedX({0, 1, 2, 3, 4}, model::STFieldSortType_descending, shared),
            (std::vector<int32_t>{2, 1, 3, 0, 4}));
  ErrorRef error;
  // Two items naming shared item 2 are refused, and so is index 9 below, as there are only five
  // shared items.
  EXPECT_EQ(SortedX({2, 2}, model::STFieldSortType_ascending, shared, &error),
            (std::vector<int32_t>{2, 2}));
  EXPECT_EQ(error.code(), 4);
  SortedX({0, 9}, model::STFieldSortType_ascending, shared, &error);
  EXPECT_EQ(error.code(), 4);
  google::protobuf::RepeatedPtrField<model::CTItem> none;
  // Elapsed time is never below a limit of 0 ms, so the first check fails. Even an empty list must
  // therefore report 60 rather than succeed early.
  const auto spent = std::make_shared<ThrottleTimeWatcher>(std::chrono::milliseconds(0), 1);
  EXPECT_EQ(DoPivotFieldItemsSort(&none, model::STFieldSortType_ascending, shared, spent).code(),
            60);
}

// NaN and numbers that are nearly equal defeat an order that only compares; the sort still gives
// each value its place: numbers ascending with NaN after them, then texts, then booleans.
TEST(PivotValues, SortAnyValuesIntoOneOrder) {
  google::protobuf::RepeatedPtrField<model::EGSharedItems> shared;
  std::vector<int32_t> xs;
  const double near = std::nextafter(1.0, 2.0);
  for (int i = 0; i < 300; ++i) {
    // 7 leaves 1 when divided by 6, so the kind is i % 6 and each of the six kinds gets 50 of the
    // 300 items.
    const int kind = (i * 7) % 6;
    if (kind == 0) *shared.Add() = Shared("n", "", std::nan(""));
    if (kind == 1) *shared.Add() = Shared("n", "", i % 2 == 0 ? 1.0 : near);
    // Spreads numbers between -50.5 and 49.5 out of order: i = 2 gives 74 - 50.5 = 23.5, and i = 8
    // gives 94 - 50.5 = 43.5.
    if (kind == 2) *shared.Add() = Shared("n", "", (i * 37) % 101 - 50.5);
    if (kind == 3) *shared.Add() = Shared("s", i % 3 == 0 ? "É" : i % 3 == 1 ? "é" : "e");
    if (kind == 4) *shared.Add() = Shared("b", "", i % 2);
    if (kind == 5) *shared.Add() = Shared("s", std::to_string(i));
    xs.push_back(299 - i);
  }
  for (const auto type : {model::STFieldSortType_ascending, model::STFieldSortType_descending}) {
    std::vector<int32_t> order = SortedX(xs, type, shared);
    // Turning the descending result round lets the same ascending checks serve both directions, so
    // NaN has to lead the numbers when descending.
    if (type == model::STFieldSortType_descending) std::reverse(order.begin(), order.end());
    std::vector<int32_t> sorted = order;
    std::sort(sorted.begin(), sorted.end());
    ASSERT_EQ(sorted.size(), 300u);
    // Proves that the sort lost and repeated nothing: every index from 0 to 299 appears once. It
    // must hold before the lookups below use these indexes on the shared items.
    for (int32_t i = 0; i < 300; ++i) ASSERT_EQ(sorted[i], i);
    const auto value = [&](size_t at) {
      return ConvertEgSharedItemsToCellValue(shared[order[at]]);
    };
    const auto is_nan = [&](size_t at) {
      // The type is tested first because number_value is empty for texts and booleans, and reading
      // an empty optional is undefined.
      return value(at)->type == kNumberValue && std::isnan(*value(at)->number_value);
    };
    for (size_t i = 0; i + 1 < order.size(); ++i) {
      const int32_t compared = CompareEffectiveValue(value(i), value(i + 1));
      // Not comparable (4) is accepted only when the right-hand value is NaN, so a NaN directly
      // before an ordinary number fails.
      EXPECT_TRUE(compared == 1 || compared == 2 || (compared == 4 && is_nan(i + 1)))
          << type << " at " << i;
      if (is_nan(i)) EXPECT_TRUE(is_nan(i + 1) || value(i + 1)->type != kNumberValue);
    }
  }
}

TEST(PivotValues, RenameGeneratedDataFieldsAfterTheirCacheFields) {
  model::CTPivotCacheDefinition cache;
  // Columns 2 and 3 share the name Amount, so data fields of different columns compete for one
  // generated name.
  for (const char* name : {"Region", "Date", "Amount", "Amount"}) {
    cache.mutable_cache_fields()->add_cache_field()->mutable_name()->set_value(name);
  }
  model::CTPivotTableDefinition table;
  const auto add = [&table](const std::string& name, model::STDataConsolidateFunction function,
                            int fld) {
    model::CTDataField& field = *table.mutable_data_fields()->add_data_field();
    field.mutable_name()->set_value(name);
    field.set_subtotal(function);
    field.mutable_fld()->set_value(fld);
  };
  add("求和项：C 列", model::STDataConsolidateFunction_sum, 2);
  add("求和项：D 列 copy", model::STDataConsolidateFunction_PBDEFAULT, 3);
  add("计数项：D 列", model::STDataConsolidateFunction_count, 3);
  add("求和项：Amount", model::STDataConsolidateFunction_sum, 2);
  add("Total", model::STDataConsolidateFunction_sum, 2);
  AmendTableDataFieldName(table, cache);
  std::vector<std::string> names;
  for (const auto& field : table.data_fields().data_field()) names.push_back(field.name().value());
  // The fourth data field already holds "求和项：Amount", so the first two become 1 and 2, although it
  // comes after them. The count caption makes a different name, which needs no number. The second
  // is renamed despite its " copy" ending, and its default function takes the sum caption.
  EXPECT_EQ(names, (std::vector<std::string>{"求和项：Amount 1", "求和项：Amount 2",
                                             "计数项：Amount", "求和项：Amount", "Total"}));

  // The first pivot field stays nameless, so index 0 falls back to the cache's Region, while index
  // 1 shows its own Sales beside the cache's Date.
  table.mutable_pivot_fields()->add_pivot_field();
  table.mutable_pivot_fields()->add_pivot_field()->mutable_name()->set_value("Sales");
  EXPECT_EQ(GetRowColPageFieldName(&table, &cache, 1),
            (std::pair<std::string, std::string>{"Sales", "Date"}));
  EXPECT_EQ(GetRowColPageFieldName(&table, &cache, 0).first, "Region");
  EXPECT_EQ(GetRowColPageFieldName(&table, &cache, -2), (std::pair<std::string, std::string>{}));
  // The cache has a field 3 but the table has only two pivot fields, and an index must exist in
  // both.
  EXPECT_EQ(GetRowColPageFieldName(&table, &cache, 3), (std::pair<std::string, std::string>{}));
}

TEST(PivotValues, ReadTheDisplayTableAndCompareItsCells) {
  // Each call allocates a new display, so cells that compare equal below do so by content and not
  // by pointer.
  const auto cell = [](const std::string& text, EffectiveValuePtr value) {
    return std::make_shared<PivotCellResult>(
        PivotCellResult{std::make_shared<PivotCellDisplay>(PivotCellDisplay{text, 1}), value});
  };
  PivotDisplayTable table;
  table[0] = {{0, cell("a", nullptr)}, {1, cell("b", nullptr)}};
  table[1] = {{0, cell("c", nullptr)}, {5, cell("d", nullptr)}};
  table[4] = {{0, cell("e", nullptr)}, {1, cell("f", nullptr)}, {2, cell("g", nullptr)}};
  // The last row is 4, giving 5 rows with the gaps at 2 and 3 included. The width is 3, from the
  // three cells of row 4, although row 1 has a cell at column 5, so it is no bound for column
  // indexes.
  EXPECT_EQ(GetTableSize(table), (std::pair<int32_t, int32_t>{5, 3}));
  EXPECT_EQ(GetDisplayTableRowData(table, 2), nullptr);
  EXPECT_EQ(GetDisplayTableItem(table, 1, 5)->display->text, "d");
  EXPECT_EQ(GetDisplayTableItem(table, 1, 4), nullptr);
  EXPECT_EQ(GetTableSize({}), (std::pair<int32_t, int32_t>{0, 0}));

  const auto one = std::make_shared<EffectiveCellValue>(1.0);
  EXPECT_TRUE(
      IsPivotCellResultEqual(cell("1", one), cell("1", std::make_shared<EffectiveCellValue>(1.0))));
  EXPECT_FALSE(IsPivotCellResultEqual(cell("1", one), cell("1", nullptr)));
  EXPECT_FALSE(IsPivotCellResultEqual(cell("1", one), cell("2", one)));
  EXPECT_TRUE(IsPivotCellResultEqual(nullptr, nullptr));

  auto values = std::make_shared<ValueStore>();
  auto styles = std::make_shared<XfStore>();
  EXPECT_EQ(ConvertEffectiveValueToCellDelta(values, styles, nullptr)->type(),
            model::STCellType_PBDEFAULT);
  // A number becomes a formula cell's result, so the delta's type is formula and not a number
  // type.
  EXPECT_EQ(ConvertEffectiveValueToCellDelta(values, styles, one)->type(),
            model::STCellType_formula);
}

}  // namespace
}  // namespace brevane::docs::core::sheet
