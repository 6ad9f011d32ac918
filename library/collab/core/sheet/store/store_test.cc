#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "collab/core/sheet/store/append_log.h"
#include "collab/core/sheet/store/calc_data_store.h"
#include "collab/core/sheet/store/dimension.h"
#include "collab/core/sheet/store/pb_store.h"
#include "collab/core/sheet/store/side_grid.h"
#include "collab/core/sheet/store/value_store.h"
#include "collab/core/sheet/store/xf_store.h"

namespace brevane::docs::core::sheet {
namespace {

TEST(AppendLogTest, CopiesSeeOnlyTheirOwnItems) {
  AppendLog<std::string, true> live;
  live.Append("a");
  const AppendLog<std::string, true> saved = live;
  EXPECT_EQ(live.Append("b"), 1);
  EXPECT_FALSE(saved.Find("b").has_value());
  EXPECT_EQ(saved.size(), 1u);
  live = saved;  // A restore drops what was appended since.
  EXPECT_FALSE(live.Find("b").has_value());
  EXPECT_EQ(live.Append("c"), 1);
  EXPECT_EQ(live[1], "c");
  // Two copies that both append keep apart.
  AppendLog<std::string, true> other = live;
  EXPECT_EQ(other.Append("d"), 2);
  EXPECT_EQ(live.Append("e"), 2);
  EXPECT_EQ(*other.Find("d"), 2);
  EXPECT_FALSE(other.Find("e").has_value());
  EXPECT_EQ(*live.Find("e"), 2);
  EXPECT_FALSE(live.Find("d").has_value());
}

// The index holds positions hashed by the items, so it must keep finding them as the items grow,
// move and are dropped by a restore, short texts and long ones alike.
TEST(AppendLogTest, FindsEveryItemAcrossGrowthAndRestores) {
  AppendLog<std::string, true> live;
  auto text = [](int i) {
    return std::string(static_cast<size_t>(i % 40), 'x') + std::to_string(i);
  };
  for (int i = 0; i < 500; ++i) ASSERT_EQ(live.Append(text(i)), i);
  const AppendLog<std::string, true> saved = live;
  for (int i = 500; i < 3000; ++i) ASSERT_EQ(live.Append(text(i)), i);
  for (int i = 0; i < 3000; ++i) ASSERT_EQ(live.Find(text(i)), i) << i;
  EXPECT_FALSE(live.Find(std::string("missing")).has_value());
  live = saved;
  EXPECT_EQ(live.Find(text(499)), 499);
  EXPECT_FALSE(live.Find(text(500)).has_value());
  EXPECT_EQ(live.Append(text(2999)), 500);
  EXPECT_EQ(live.Find(text(2999)), 500);
}

// Interning answers what Find and then Append would, in a list that owns its items, in one whose
// items a copy shares, and in one that a restore left with items beyond its end.
TEST(AppendLogTest, InternsAsFindThenAppend) {
  AppendLog<std::string, true> interned;
  AppendLog<std::string, true> plain;
  std::mt19937 random(7);
  std::vector<AppendLog<std::string, true>> saved;
  for (int step = 0; step < 4000; ++step) {
    const std::string text = std::to_string(random() % 700) + std::string(random() % 30, 'y');
    const std::optional<int32_t> found = plain.Find(text);
    const int32_t expected = found ? *found : plain.Append(text);
    ASSERT_EQ(interned.Intern(text), std::make_pair(expected, !found.has_value())) << step;
    if (step % 500 == 0) saved.push_back(interned);
    if (step % 900 == 899) {
      interned = saved[saved.size() / 2];
      plain = interned;
    }
  }
  for (size_t id = 0; id < interned.size(); ++id) {
    EXPECT_EQ(*interned.Find(interned[id]), static_cast<int32_t>(id));
  }
}

// Without the keys, a store still answers as a map from each message's key to the id of its first
// storing, also across copies, restores and the moves of the messages as the store grows.
TEST(PbStoreTest, AgreesWithAMapOfKeys) {
  PbStore<model::CTFontSml> store;
  std::map<std::string, int32_t> ids;
  std::vector<std::pair<PbStore<model::CTFontSml>, std::map<std::string, int32_t>>> saved;
  std::mt19937 random(11);
  for (int step = 0; step < 5000; ++step) {
    model::CTFontSml font;
    font.mutable_name()->set_value(std::string(random() % 40, 'f') +
                                   std::to_string(random() % 900));
    if (random() % 3 == 0) font.mutable_b()->set_value(random() % 2 == 0);
    const std::string key = EncodeKey(font);
    const auto known = ids.find(key);
    const int32_t expected = known != ids.end() ? known->second : static_cast<int32_t>(ids.size());
    ASSERT_EQ(store.GetValueId(font), known != ids.end() ? std::optional(expected) : std::nullopt);
    const int32_t id = step % 2 == 0 ? store.Set(font) : store.Set(model::CTFontSml(font));
    ASSERT_EQ(id, expected) << step;
    ids.emplace(key, id);
    ASSERT_EQ(EncodeKey(store.Get(id)), key);
    if (step % 700 == 0) saved.emplace_back(store, ids);
    if (step % 1100 == 1099) std::tie(store, ids) = saved[saved.size() / 2];
  }
  ASSERT_EQ(store.size(), ids.size());
  for (const auto& [key, id] : ids) {
    model::CTFontSml font;
    ASSERT_TRUE(font.ParseFromString(key));
    EXPECT_EQ(store.GetValueId(font), id);
  }
  const std::vector<model::CTFontSml> released = store.Release();
  ASSERT_EQ(released.size(), ids.size());
  for (const auto& [key, id] : ids) EXPECT_EQ(EncodeKey(released[static_cast<size_t>(id)]), key);
  EXPECT_EQ(store.size(), 0u);
}

// A random calculation data of a few models and many texts: a model may be absent or empty, and
// the rest may carry a flag or a field that this program does not know.
model::CTFormulaCalcData RandomCalcData(std::mt19937& random) {
  model::CTFormulaCalcData data;
  if (const uint32_t shape = random() % 6; shape > 0) {
    model::CTFormulaModel& model = *data.mutable_formula_model();
    for (uint32_t i = 1; i < shape; ++i) {
      model::CTFormulaItem& item = *model.add_formula_part_list();
      if (i % 2 == 0) {
        item.mutable_part_str()->set_value("*" + std::to_string(shape));
        continue;
      }
      model::CTFormulaRangeInfo& range = *item.mutable_range_info();
      range.mutable_start_row_index()->set_value(static_cast<int32_t>(random() % 3) - 1);
      range.mutable_is_start_row_relative()->set_value(true);
    }
  }
  if (random() % 5 != 0) {
    data.mutable_formula_pr()->mutable_character_data()->set_value(
        "A" + std::to_string(random() % 300) + std::string(random() % 20, 'x'));
  }
  if (random() % 7 == 0) data.set_formula_pr_i(true);
  if (random() % 11 == 0) data.GetReflection()->MutableUnknownFields(&data)->AddVarint(99, 4);
  return data;
}

// The store answers as a map from each message's key to the id of its first storing, copied in,
// handed over or given the model of another, across copies and restores; equal models are kept
// once, and the records come back whole, as messages and as keys.
TEST(FormulaCalcDataStoreTest, AgreesWithAMapOfKeysAndSharesModels) {
  FormulaCalcDataStore store;
  std::map<std::string, int32_t> ids;
  // For each model's key, the key of a record that holds it.
  std::map<std::string, std::string> lenders;
  std::vector<std::pair<FormulaCalcDataStore, std::map<std::string, int32_t>>> saved;
  std::mt19937 random(5);
  for (int step = 0; step < 6000; ++step) {
    model::CTFormulaCalcData data = RandomCalcData(random);
    const std::string key = EncodeKey(data);
    const auto known = ids.find(key);
    const int32_t expected = known != ids.end() ? known->second : static_cast<int32_t>(ids.size());
    // A record that is known to hold the same model lends it to one without.
    const auto lent =
        data.has_formula_model() ? lenders.find(EncodeKey(data.formula_model())) : lenders.end();
    const auto lender = lent != lenders.end() ? ids.find(lent->second) : ids.end();
    int32_t id = 0;
    if (step % 3 == 2 && lender != ids.end()) {
      data.clear_formula_model();
      id = store.SetWithModelOf(std::move(data), lender->second);
    } else {
      id = step % 3 == 0 ? store.Set(data) : store.Set(std::move(data));
    }
    ASSERT_EQ(id, expected) << step;
    ids.emplace(key, id);
    const FormulaCalcDataRef stored = store.Get(id);
    if (stored.has_formula_model()) lenders[EncodeKey(stored.formula_model())] = key;
    ASSERT_EQ(EncodeKey(stored.Copy()), key) << step;
    ASSERT_EQ(store.Key(id), key) << step;
    if (step % 700 == 0) saved.emplace_back(store, ids);
    if (step % 1100 == 1099) std::tie(store, ids) = saved[saved.size() / 2];
  }
  ASSERT_EQ(store.size(), ids.size());
  std::set<std::string> models;
  for (size_t id = 0; id < store.size(); ++id) {
    const FormulaCalcDataRef stored = store.Get(static_cast<int32_t>(id));
    if (stored.has_formula_model()) models.insert(EncodeKey(stored.formula_model()));
  }
  EXPECT_EQ(store.model_count(), models.size());
  const std::vector<model::CTFormulaCalcData> released = store.Release();
  ASSERT_EQ(released.size(), ids.size());
  for (const auto& [key, id] : ids) EXPECT_EQ(EncodeKey(released[static_cast<size_t>(id)]), key);
  EXPECT_EQ(store.size(), 0u);
}

// A view of a whole message reads as the message, and copies it whole.
TEST(FormulaCalcDataStoreTest, ViewsAWholeMessage) {
  std::mt19937 random(3);
  for (int step = 0; step < 50; ++step) {
    const model::CTFormulaCalcData data = RandomCalcData(random);
    const FormulaCalcDataRef view(data);
    EXPECT_EQ(view.has_formula_model(), data.has_formula_model());
    EXPECT_EQ(&view.formula_pr(), &data.formula_pr());
    EXPECT_EQ(EncodeKey(view.Copy()), EncodeKey(data));
  }
}

TEST(ValueStoreTest, NumbersAndStrings) {
  ValueStore store;
  EXPECT_EQ(store.SetString(""), 0);
  EXPECT_EQ(store.SetString("x"), 1);
  EXPECT_EQ(store.SetString("x"), 1);
  struct Case {
    double number;
    int32_t id;
  };
  for (const Case c : {Case{5.0, 5},
                       {128.0, 128},
                       {0.0, 0},
                       {-0.0, 0},
                       {129.0, 129},
                       {5.5, 130},
                       {-1.0, 131},
                       {5.5, 132}}) {
    EXPECT_EQ(store.numbers.Add(c.number), c.id) << c.number;
  }
  EXPECT_EQ(store.numbers.Get(130), 5.5);
  EXPECT_EQ(store.numbers.Get(7), 7.0);
  model::CTRst rich;
  EXPECT_NE(store.AddRichString(rich), store.AddRichString(rich));
}

TEST(RecordGridTest, SetGetClear) {
  CellDataGrid grid;
  EXPECT_EQ(*grid.GetCellDataOrCreate(3, 3, CellData::Empty()), CellData::Empty());
  EXPECT_EQ(grid.GetCellDataOrNull(3, 3), nullptr);
  grid.ClearCellData(3, 3);
  EXPECT_TRUE(grid.ids().bounds().IsInvalid());
  grid.SetCellData(100, 40, {model::STCellType_number, 7, 0});
  grid.SetCellData(100, 40, {model::STCellType_number, 8, 0});
  EXPECT_EQ(grid.store().size(), 2u);
  EXPECT_EQ(grid.GetCellDataOrNull(100, 40)->value_id, 8);
  grid.ClearCellData(100, 40);
  EXPECT_EQ(grid.GetCellDataOrNull(100, 40), nullptr);
  EXPECT_EQ(grid.ids().bounds(), Rect({100, 40}, {100, 40}));
}

TEST(XfStoreTest, BuiltInFormats) {
  const std::pair<std::string, int32_t> cases[] = {
      {"General", 0}, {"@", 49},       {"0", 1},         {"yyyy/m/d", 14},
      {"mm:ss", 45},  {"h:mm:ss", 77}, {"hh:mm:ss", 21}, {"yyyy\"年\"m\"月\"", 27},
      {"", -1},       {"general", -1}, {"0.00 ", -1}};
  for (const auto& [code, id] : cases) EXPECT_EQ(GetBuildinNumberFormatIndex(code), id) << code;
  const size_t bytes[] = {7,  1,  4,  5,  8,  18, 23, 24, 29, 2,  5,  8,  5,  7,  8,  8,  5,
                          6,  10, 13, 4,  8,  13, 19, 24, 25, 30, 15, 12, 12, 6,  21, 13, 20,
                          26, 33, 15, 12, 17, 18, 23, 40, 49, 48, 57, 5,  9,  7,  8,  1,  15,
                          12, 15, 12, 12, 26, 33, 15, 12, 1,  4,  5,  8,  18, 23, 24, 29, 2,
                          5,  5,  7,  8,  8,  8,  5,  6,  4,  7,  13, 5,  5,  7};
  for (int32_t id = 0; id < kBuildinNumberFormatCount; ++id) {
    EXPECT_EQ(kBuildinNumberFormats[id].size(), bytes[id]) << id;
  }
}

TEST(XfStoreTest, NumberFormatsAreKeyedOnTheirCode) {
  XfStore store;
  model::CTNumFmtSml by_id;
  for (const auto& [id, expected] :
       {std::pair{14, 14}, {299, 299}, {300, 0}, {5000, 0}, {150, 150}}) {
    by_id.mutable_num_fmt_id()->set_value(id);
    EXPECT_EQ(store.SetNumberFormat(by_id), expected);
  }
  EXPECT_EQ(store.SetNumberFormat(model::CTNumFmtSml()), 0);
  EXPECT_EQ(store.number_format_count(), 0u);
  EXPECT_EQ(store.GetNumberFormat(14).format_code().value(), "");

  std::mt19937 random(7);
  std::vector<std::string> codes;
  for (int i = 0; i < 10'000; ++i) {
    model::CTNumFmtSml record;
    const std::string code = "0." + std::string(random() % 20, '0');
    record.mutable_format_code()->set_value(code);
    record.set_format_code_i(random() % 2);
    record.set_num_fmt_id_i(random() % 2);
    const int32_t id = store.SetNumberFormat(record);
    ASSERT_GE(id, 300);
    ASSERT_EQ(store.GetNumberFormat(id).format_code().value(), code);
    ASSERT_EQ(store.GetNumberFormat(id).num_fmt_id().value(), id);
  }
  EXPECT_EQ(store.number_format_count(), 20u);
}

TEST(XfStoreTest, InternsEqualMessagesOnce) {
  XfStore store;
  model::CTFontSml font;
  font.mutable_b()->set_value(true);
  EXPECT_EQ(store.SetFont(font), store.SetFont(font));
  EXPECT_EQ(store.font_count(), 1u);
  model::CTFontSml plain;
  EXPECT_FALSE(store.GetFontId(plain).has_value());
  plain.mutable_b()->set_value(false);
  EXPECT_NE(store.SetFont(plain), 0);
  EXPECT_FALSE(store.FontExist(-1));
  EXPECT_FALSE(store.FontExist(2));
  EXPECT_EQ(store.DxfToXf(model::CTDxf()), 0);
  model::CTDxf dxf;
  dxf.mutable_num_fmt()->mutable_format_code()->set_value("0.0");
  const model::CTXf& xf = store.GetXf(store.DxfToXf(dxf));
  EXPECT_EQ(xf.num_fmt_id().value(), 300);
  EXPECT_FALSE(xf.has_apply_number_format());
}

TEST(SideGridTest, RecordsAndUpdates) {
  SupportDataGrid grid;
  EXPECT_EQ(grid.GetOrNull(1, 1), nullptr);
  EXPECT_EQ(grid.GetOrCreate(1, 1)->hyperlink, std::nullopt);
  grid.Update(1, 1, true, [](SupportData& data) {
    data.SetIgnoredError(model::STIgnoredErrorType_formula);
    return true;
  });
  const auto before = grid.GetOrNull(1, 1);
  grid.Update(1, 1, false, [](SupportData& data) {
    data.hyperlink.emplace();
    return true;
  });
  EXPECT_FALSE(before->hyperlink.has_value());  // A record once read does not change.
  EXPECT_TRUE(grid.GetOrNull(1, 1)->hyperlink.has_value());
  EXPECT_EQ(grid.GetOrNull(1, 1)->ignored_errors.size(), 1u);
  grid.Update(2, 2, false, [](SupportData&) { return true; });
  EXPECT_EQ(grid.GetOrNull(2, 2), nullptr);
  const SupportDataGrid saved = grid;
  grid.Clear(1, 1);
  EXPECT_EQ(grid.GetOrNull(1, 1), nullptr);
  EXPECT_NE(saved.GetOrNull(1, 1), nullptr);
  DataValidationGrid validations;
  EXPECT_EQ(validations.GetOrCreate(0, 0)->data_validation_id, -1);
  EXPECT_TRUE(validations.GetOrCreate(0, 0)->validation_result);
}

// The property of each of the first 60 rows, 0 for none.
std::vector<int> HeightsOf(const Dimension& dimension) {
  std::vector<int> heights;
  for (int64_t i = 0; i < 60; ++i) {
    const auto row = dimension.GetRowProperty(i);
    heights.push_back(row == nullptr ? 0 : static_cast<int>(row->ht().value()));
  }
  return heights;
}

// Rows of properties against a plain vector of the property of every row. Rows are also given
// one after another past the last run, as an import gives them, next to it or after a gap; a copy
// made halfway keeps what it saw.
TEST(DimensionTest, AgreesWithAListOfRows) {
  std::mt19937 random(11);
  for (int round = 0; round < 200; ++round) {
    Dimension dimension;
    std::vector<int> model;  // 0: no property.
    Dimension copy;
    std::vector<int> copied;
    for (int step = 0; step < 30; ++step) {
      if (step == 15) {
        copy = dimension;
        copied = HeightsOf(dimension);
      }
      const bool in_order = random() % 2 == 0 && model.size() < 50;
      const int64_t start = in_order ? static_cast<int64_t>(model.size()) + random() % 3
                                     : static_cast<int64_t>(random() % 40);
      const int64_t count = 1 + random() % 8;
      switch (in_order ? 0 : random() % 3) {
        case 0: {
          const int height = random() % 3;
          model::CTRowSml row;
          if (height > 0) row.mutable_ht()->set_value(height);
          dimension.ModifyRow(start, start + count - 1, row);
          if (static_cast<int64_t>(model.size()) < start + count) model.resize(start + count);
          for (int64_t i = start; i < start + count; ++i) model[i] = height;
          break;
        }
        case 1:
          dimension.InsertRow(start, count);
          if (start < static_cast<int64_t>(model.size())) {
            model.insert(model.begin() + start, count, 0);
          }
          break;
        default:
          dimension.DeleteRow(start, count);
          if (start < static_cast<int64_t>(model.size())) {
            model.erase(model.begin() + start,
                        model.begin() + std::min<int64_t>(start + count, model.size()));
          }
      }
      for (int64_t i = 0; i < 60; ++i) {
        const auto row = dimension.GetRowProperty(i);
        const int expected = i < static_cast<int64_t>(model.size()) ? model[i] : 0;
        ASSERT_EQ(row == nullptr ? 0 : static_cast<int>(row->ht().value()), expected) << i;
        // Past the model only the count-0 tail remains.
        if (i >= static_cast<int64_t>(model.size()))
          ASSERT_EQ(dimension.CountRowsWithSameProperty(i), 0);
      }
      const auto& runs = dimension.rows();
      for (auto it = runs.begin(); it; ++it) {
        const auto next = it.Successor();
        if (next) ASSERT_FALSE(DimensionProperty<model::CTRowSml>::Equal(it.value(), next.value()));
      }
    }
    ASSERT_EQ(HeightsOf(copy), copied) << round;
  }
}

}  // namespace
}  // namespace brevane::docs::core::sheet
