#include "converter/sheet/base/wire_form.h"

#include <google/protobuf/stubs/logging.h>
#include <google/protobuf/wrappers.pb.h>
#include <gtest/gtest.h>

#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "collab/core/sheet/mutation/pb/cell_mutation_data.pb.h"
#include "collab/core/sheet/mutation/testing/random_records.h"

namespace brevane::docs::converter::sheet {
namespace {

using core::sheet::mutation::pb::CellDeltaAtPosition;
using google::protobuf::Descriptor;
using google::protobuf::Message;

const Descriptor* const kTypes[] = {
    CellDeltaAtPosition::descriptor(), model::CTCellFormulaZuds::descriptor(),
    model::CTFormulaCalcData::descriptor(), google::protobuf::StringValue::descriptor()};

std::vector<CellDeltaAtPosition> Positions() {
  std::vector<CellDeltaAtPosition> positions(6);
  positions[0].set_row_index(3);
  positions[1].set_row_index(1'048'575);
  positions[1].set_col_index(16'383);
  positions[1].mutable_cell_delta()->set_type(model::STCellType_number);
  positions[1].mutable_cell_delta()->mutable_value_id()->set_value(129);
  positions[1].mutable_cell_delta()->mutable_xf_id()->set_value(7);
  // Negative numbers take ten bytes.
  positions[2].set_col_index(-5);
  positions[2].mutable_cell_delta()->mutable_value_id()->set_value(-1);
  positions[2].mutable_cell_delta()->set_value_id_i(true);
  positions[3].mutable_cell_delta()->mutable_author()->set_value("Zoë");
  positions[3].mutable_cell_delta()->mutable_hyperlink()->mutable_url()->set_value("https://a.b");
  positions[4].add_dynamic_dependencies()->set_is_set(true);
  positions[5].mutable_cell_delta();
  return positions;
}

std::vector<model::CTFormulaCalcData> CalcDatas() {
  std::vector<model::CTFormulaCalcData> datas(2);
  datas[0].mutable_formula_pr()->mutable_character_data()->set_value("SUM(A1:B2)*2");
  model::CTFormulaItem& item = *datas[0].mutable_formula_model()->add_formula_part_list();
  item.mutable_range_info()->mutable_start_row_index()->set_value(4);
  item.mutable_range_info()->mutable_start_sheet_id()->set_value("sheet1");
  datas[0].mutable_formula_model()->add_formula_part_list()->mutable_part_str()->set_value("+1");
  datas[1].mutable_formula_pr()->set_t(model::STCellFormulaType_array);
  // Texts past eight bytes, with letters of two, three and four bytes among the ASCII.
  datas[1].mutable_formula_pr()->mutable_character_data()->set_value(
      "CONCAT(\"Zoë\",\"€ 12,5\",\"\xF0\x9F\x98\x80 and a long tail of ASCII\")");
  return datas;
}

std::vector<model::CTCellFormulaZuds> Formulas() {
  std::vector<model::CTCellFormulaZuds> formulas(2);
  formulas[0].mutable_formula_calc_data_id()->set_value(12);
  model::CTCellFormulaResult& result = *formulas[1].mutable_formula_result();
  result.set_type(model::STCellValueType_error);
  result.mutable_value_id()->set_value(4);
  result.add_error_message_arg_ids()->set_value(300);
  result.add_error_message_args()->set_value("x");
  return formulas;
}

bool Parses(const Descriptor& type, const std::string& bytes) {
  const std::unique_ptr<Message> message(
      google::protobuf::MessageFactory::generated_factory()->GetPrototype(&type)->New());
  return message->ParseFromString(bytes);
}

// Each message with its type.
std::vector<std::pair<const Descriptor*, std::string>> Seeds() {
  std::vector<std::pair<const Descriptor*, std::string>> seeds;
  for (const Message& m : Positions()) seeds.emplace_back(m.GetDescriptor(), m.SerializeAsString());
  for (const Message& m : Formulas()) seeds.emplace_back(m.GetDescriptor(), m.SerializeAsString());
  for (const Message& m : CalcDatas()) seeds.emplace_back(m.GetDescriptor(), m.SerializeAsString());
  return seeds;
}

TEST(WireForm, StoredCellsAndValuesReadWithoutAParse) {
  const WireForms forms(kTypes);
  for (const auto& [type, bytes] : Seeds()) {
    EXPECT_TRUE(WireForms::Has(bytes, *forms.Find(*type))) << type->name();
  }
  EXPECT_TRUE(WireForms::Has("", *forms.Find(*CellDeltaAtPosition::descriptor())));
}

TEST(WireForm, PackedListsBadTextsAndBrokenBytesAreLeftToAParse) {
  const WireForms forms(kTypes);
  const WireForms::Form& position = *forms.Find(*CellDeltaAtPosition::descriptor());
  CellDeltaAtPosition errors;
  errors.mutable_cell_delta()->add_ignored_error_type(model::STIgnoredErrorType_evalError);
  EXPECT_FALSE(WireForms::Has(errors.SerializeAsString(), position));

  const std::string broken[] = {
      std::string("\x08", 1),                                  // a varint cut off
      "\x08" + std::string(10, '\xff') + "\x01",               // a varint of eleven bytes
      std::string("\x1a\x05\x08\x01", 4),                      // a size past the end
      std::string("\x1a\x02\x12\x05", 4),                      // the same, nested
      std::string("\x09\x00\x00\x00\x00\x00\x00\x00\x00", 9),  // a number of a wrong wire type
      std::string("\x0b\x0c", 2),                              // a group
      std::string("\x00\x01", 2),                              // field 0
      std::string("\x80", 1),                                  // a tag cut off
      std::string("\x1a\x03\x32\x02\x0a", 5),                  // an author's size past its end
      std::string("\x1a\x05\x32\x03\x0a\x01\xff", 7),          // an author that is no UTF-8
      // the same past the first eight bytes: a letter cut off at the end, a stray continuation byte
      std::string("\x1a\x0e\x32\x0c\x0a\x0a"
                  "abcdefghi\xc3",
                  16),
      std::string("\x1a\x0e\x32\x0c\x0a\x0a"
                  "abcdefgh\xa9"
                  "i",
                  16),
  };
  for (const std::string& bytes : broken) {
    EXPECT_FALSE(WireForms::Has(bytes, position)) << testing::PrintToString(bytes);
  }
}

// The check against protobuf's parse: whatever it takes must parse.
TEST(WireForm, WhatTheCheckTakesParsesUnderAnyDamage) {
  const WireForms forms(kTypes);
  std::mt19937 random(64);
  const std::vector<std::pair<const Descriptor*, std::string>> seeds = Seeds();
  int taken = 0;
  for (int round = 0; round < 200'000; ++round) {
    const auto& [type, seed] = seeds[random() % seeds.size()];
    std::string bytes = seed;
    if (bytes.empty()) continue;
    switch (random() % 3) {
      case 0:
        bytes[random() % bytes.size()] = static_cast<char>(random());
        break;
      case 1:
        bytes.resize(random() % bytes.size());
        break;
      default:
        bytes.insert(bytes.begin() + static_cast<long>(random() % bytes.size()),
                     static_cast<char>(random()));
        break;
    }
    if (!WireForms::Has(bytes, *forms.Find(*type))) continue;
    ASSERT_TRUE(Parses(*type, bytes)) << type->name() << " " << testing::PrintToString(bytes);
    ++taken;
  }
  // Most damage still reads: the comparison covers the check, not only its refusals.
  EXPECT_GT(taken, 10'000);
  // Records of every form, as nested and short messages are mostly read by the record that holds
  // them.
  int formed = 0;
  for (int round = 0; round < 200'000; ++round) {
    const Descriptor& type = *kTypes[random() % std::size(kTypes)];
    const std::string bytes = core::sheet::testing::RandomRecords(random);
    if (!WireForms::Has(bytes, *forms.Find(type))) continue;
    ASSERT_TRUE(Parses(type, bytes)) << type.name() << " " << testing::PrintToString(bytes);
    ++formed;
  }
  EXPECT_GT(formed, 1'000);
}

// A text is taken exactly when a parse takes it: ASCII, letters of every length, and bytes that
// are no UTF-8, at every place in texts longer and shorter than eight bytes.
TEST(WireForm, TextsAreTakenExactlyWhenTheyParse) {
  const WireForms forms(kTypes);
  const WireForms::Form& text = *forms.Find(*google::protobuf::StringValue::descriptor());
  const std::string pieces[] = {
      "a",    "z~",   "\x7f", "\xC3\xA9",    "\xE2\x82\xAC", "\xF0\x9F\x98\x80",
      "\x80", "\xC3", "\xFF", "\xED\xA0\x80"};
  std::mt19937 random(8);
  int refused = 0;
  // A parse logs each text it refuses.
  const google::protobuf::LogSilencer quiet;
  for (int round = 0; round < 50'000; ++round) {
    std::string value;
    const size_t count = random() % 24;
    for (size_t i = 0; i < count; ++i) {
      // Mostly ASCII, as stored texts are.
      value += pieces[random() % 4 == 0 ? random() % std::size(pieces) : random() % 2];
    }
    const std::string bytes = std::string(1, '\x0a') + static_cast<char>(value.size()) + value;
    const bool parses = Parses(*google::protobuf::StringValue::descriptor(), bytes);
    ASSERT_EQ(WireForms::Has(bytes, text), parses) << testing::PrintToString(value);
    refused += parses ? 0 : 1;
  }
  EXPECT_GT(refused, 1'000);
}

}  // namespace
}  // namespace brevane::docs::converter::sheet
