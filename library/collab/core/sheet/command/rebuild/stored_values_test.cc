#include "collab/core/sheet/command/rebuild/stored_values.h"

#include <google/protobuf/wrappers.pb.h>
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "collab/core/sheet/mutation/testing/random_records.h"

namespace brevane::docs::core::sheet {
namespace {

TEST(StoredValues, APlainNumberReadsAsItsParseDoes) {
  for (const double number :
       {0.0, -0.0, 1.0, -2.5, 1e300, 0.1, std::numeric_limits<double>::denorm_min(),
        std::numeric_limits<double>::quiet_NaN()}) {
    google::protobuf::DoubleValue message;
    message.set_value(number);
    const std::string bytes = message.SerializeAsString();
    google::protobuf::DoubleValue parsed;
    ASSERT_TRUE(parsed.ParseFromString(bytes));
    const std::optional<double> plain = StoredValues::PlainNumber(bytes);
    ASSERT_TRUE(plain.has_value()) << number;
    EXPECT_EQ(std::bit_cast<uint64_t>(*plain), std::bit_cast<uint64_t>(parsed.value())) << number;
  }
}

TEST(StoredValues, AnyOtherFormIsLeftToAParse) {
  google::protobuf::DoubleValue message;
  message.set_value(3.5);
  const std::string plain = message.SerializeAsString();
  // The field twice, the field and an unknown one, a cut field, another wire type.
  for (const std::string& bytes : {plain + plain, plain + std::string("\x10\x01", 2),
                                   plain.substr(0, 5), std::string("\x08\x07", 2)}) {
    EXPECT_FALSE(StoredValues::PlainNumber(bytes).has_value());
  }
}

// Positions of the plain form, and of others that only a parse reads.
std::vector<mutation::pb::CellDeltaAtPosition> Positions() {
  std::vector<mutation::pb::CellDeltaAtPosition> positions(7);
  positions[0].set_row_index(3);
  positions[1].set_row_index(1'048'575);
  positions[1].set_col_index(16'383);
  mutation::pb::CellDelta& delta = *positions[1].mutable_cell_delta();
  delta.set_type(model::STCellType_number);
  delta.mutable_value_id()->set_value(129);
  delta.mutable_xf_id()->set_value(7);
  positions[2].mutable_cell_delta()->set_value_id_i(true);
  positions[2].mutable_cell_delta()->set_xf_id_i(true);
  positions[2].mutable_cell_delta()->mutable_value_id();
  positions[3].mutable_cell_delta();
  // A negative number takes ten bytes; an author is not of the plain form.
  positions[4].set_col_index(-5);
  positions[5].mutable_cell_delta()->mutable_author()->set_value("Zoë");
  positions[6].add_dynamic_dependencies()->set_is_set(true);
  return positions;
}

// Formulas of the plain form, and of others that only a parse reads.
std::vector<model::CTCellFormulaZuds> Formulas() {
  std::vector<model::CTCellFormulaZuds> formulas(5);
  formulas[0].mutable_formula_result()->set_type(model::STCellValueType_number);
  formulas[0].mutable_formula_result()->mutable_value_id()->set_value(300);
  formulas[0].mutable_formula_calc_data_id()->set_value(0);
  formulas[1].mutable_formula_calc_data_id()->set_value(12);
  formulas[2].mutable_formula_result();
  // Error texts and a clear tag are not of the plain form.
  model::CTCellFormulaResult& error = *formulas[3].mutable_formula_result();
  error.set_type(model::STCellValueType_error);
  error.add_error_message_args()->set_value("x");
  formulas[4].set_formula_calc_data_id_i(true);
  return formulas;
}

// Each of the first `plain` of `messages` is read by `read`, the rest are left to a parse, and
// what `read` takes, under any damage to their bytes and in any form of records, it reads as the
// parse does.
template <typename Message, typename Read>
void ExpectPlainReadsAsParse(const std::vector<Message>& messages, size_t plain, Read&& read) {
  std::vector<std::string> seeds;
  for (const Message& message : messages) seeds.push_back(message.SerializeAsString());
  for (size_t i = 0; i < seeds.size(); ++i) {
    Message taken;
    EXPECT_EQ(read(seeds[i], taken), i < plain) << i;
  }
  // Whether `read` takes `bytes`, failing where it reads them otherwise than the parse.
  const auto taken_as_parsed = [&read](const std::string& bytes) {
    Message read_message;
    if (!read(bytes, read_message)) return false;
    Message parsed;
    EXPECT_TRUE(parsed.ParseFromString(bytes)) << ::testing::PrintToString(bytes);
    // Equal bytes: an empty message present differs from one absent.
    EXPECT_EQ(read_message.SerializeAsString(), parsed.SerializeAsString())
        << ::testing::PrintToString(bytes);
    return true;
  };
  std::mt19937 random(64);
  int taken = 0;
  for (int round = 0; round < 100'000; ++round) {
    std::string bytes = seeds[random() % seeds.size()];
    if (bytes.empty()) continue;
    const size_t at = random() % bytes.size();
    switch (random() % 3) {
      case 0:
        bytes[at] = static_cast<char>(random());
        break;
      case 1:
        bytes.resize(at);
        break;
      default:
        bytes.insert(bytes.begin() + static_cast<long>(at), static_cast<char>(random()));
        break;
    }
    taken += taken_as_parsed(bytes);
    if (::testing::Test::HasFailure()) return;
  }
  // Most damage still reads: the comparison covers the read, not only its refusals.
  EXPECT_GT(taken, 10'000);
  int formed = 0;
  for (int round = 0; round < 200'000; ++round) {
    formed += taken_as_parsed(testing::RandomRecords(random));
    if (::testing::Test::HasFailure()) return;
  }
  EXPECT_GT(formed, 1'000);
}

TEST(StoredValues, PlainPositionsAndFormulasReadAsTheirParseDoes) {
  ExpectPlainReadsAsParse(Positions(), 4, ReadPlainPosition);
  ExpectPlainReadsAsParse(Formulas(), 3, ReadPlainFormula);
}

// A calculation data of the formula `text` whose model reads the cell `row` rows above.
model::CTFormulaCalcData CalcData(const std::string& text, int row) {
  model::CTFormulaCalcData data;
  model::CTFormulaRangeInfo& read =
      *data.mutable_formula_model()->add_formula_part_list()->mutable_range_info();
  read.mutable_start_row_index()->set_value(row);
  read.mutable_end_row_index()->set_value(row);
  data.mutable_formula_pr()->mutable_character_data()->set_value(text);
  return data;
}

// Calculation data whose models share their bytes (a formula filled down) are read as their parse
// reads them, each model equal to that of the one it names as its source. Those of another form
// are parsed whole: a model given twice, which a parse merges, and a model of no bytes.
TEST(BatchValues, CalculationDataOfOneModelReadAsTheirParseAndNameTheFirstAsSource) {
  std::vector<std::string> datas;
  for (int row = 1; row <= 6; ++row) {
    datas.push_back(CalcData("A" + std::to_string(row), -1).SerializeAsString());
  }
  datas.push_back(CalcData("B1", -2).SerializeAsString());
  model::CTFormulaCalcData model_alone = CalcData("C1", -1);
  model_alone.clear_formula_pr();
  datas.push_back(model_alone.SerializeAsString() + CalcData("C1", -1).SerializeAsString());
  model::CTFormulaCalcData empty;
  empty.mutable_formula_model();
  empty.mutable_formula_pr()->mutable_character_data()->set_value("1");
  datas.push_back(empty.SerializeAsString());
  empty.mutable_formula_pr()->mutable_character_data()->set_value("2");
  datas.push_back(empty.SerializeAsString());
  // A calculation data without a model, and one with a field of no known number after it.
  model::CTFormulaCalcData none;
  none.mutable_formula_pr()->mutable_character_data()->set_value("x");
  datas.push_back(none.SerializeAsString());
  datas.push_back(CalcData("A9", -1).SerializeAsString() + std::string("\x28\x01", 2));

  StoredValues stored;
  BatchValues::Positions positions;
  for (size_t i = 0; i < datas.size(); ++i) {
    stored.Add(StoredValues::kFormulaCalcDatas, datas[i]);
    model::CTCellFormulaZuds formula;
    formula.mutable_formula_calc_data_id()->set_value(static_cast<int32_t>(i));
    stored.Add(StoredValues::kFormulas, formula.SerializeAsString());
    mutation::pb::CellDelta& delta = *positions.Add()->mutable_cell_delta();
    delta.set_type(model::STCellType_formula);
    delta.mutable_value_id()->set_value(static_cast<int32_t>(i));
  }
  // The table outlives the batch, which holds its entries.
  mutation::pb::ValueDelta values;
  BatchValues batch(stored);
  ASSERT_TRUE(batch.Take(positions, values));
  ASSERT_EQ(values.formula_calc_datas_size(), static_cast<int>(datas.size()));
  const std::vector<int32_t>& sources = batch.ModelSources();
  ASSERT_EQ(sources.size(), datas.size());
  for (size_t i = 0; i < datas.size(); ++i) {
    model::CTFormulaCalcData parsed;
    ASSERT_TRUE(parsed.ParseFromString(datas[i]));
    const model::CTFormulaCalcData& read = values.formula_calc_datas(static_cast<int>(i));
    EXPECT_EQ(read.SerializeAsString(), parsed.SerializeAsString()) << i;
    ASSERT_LE(sources[i], static_cast<int32_t>(i));
    EXPECT_EQ(values.formula_calc_datas(sources[i]).formula_model().SerializeAsString(),
              read.formula_model().SerializeAsString())
        << i;
  }
  EXPECT_EQ(sources, (std::vector<int32_t>{0, 0, 0, 0, 0, 0, 6, 7, 8, 8, 10, 0}));
}

}  // namespace
}  // namespace brevane::docs::core::sheet
