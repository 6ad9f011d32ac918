#include "converter/sheet/base/wire_form.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "collab/core/sheet/mutation/pb/cell_mutation_data.pb.h"

namespace brevane::docs::converter::sheet {
namespace {

using core::sheet::mutation::pb::CellDeltaAtPosition;
using model::CTCellFormulaZuds;

std::vector<CellDeltaAtPosition> Positions() {
  std::vector<CellDeltaAtPosition> positions(5);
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
  positions[2].mutable_cell_delta()->set_extended_type(model::STCellExtType_image);
  positions[3].mutable_cell_delta()->mutable_data_validation_result()->set_value(true);
  positions[3].mutable_cell_delta()->mutable_data_validation_id()->set_value(2);
  positions[3].mutable_cell_delta()->set_data_validation_id_i(true);
  positions[4].mutable_cell_delta();
  return positions;
}

std::vector<CTCellFormulaZuds> Formulas() {
  std::vector<CTCellFormulaZuds> formulas(3);
  formulas[0].mutable_formula_calc_data_id()->set_value(12);
  model::CTCellFormulaResult& result = *formulas[1].mutable_formula_result();
  result.set_type(model::STCellValueType_error);
  result.mutable_value_id()->set_value(4);
  result.add_error_message_arg_ids()->set_value(1);
  result.add_error_message_arg_ids()->set_value(300);
  formulas[1].mutable_formula_calc_data_id()->set_value(0);
  formulas[2].set_formula_result_i(true);
  return formulas;
}

template <typename Message>
bool Parses(const std::string& bytes) {
  Message message;
  return message.ParseFromString(bytes);
}

TEST(WireForm, TheStoredFormsOfNumbersReadWithoutAParse) {
  for (const CellDeltaAtPosition& position : Positions()) {
    EXPECT_TRUE(HasWireForm(position.SerializeAsString(), WireForm::kPosition))
        << position.ShortDebugString();
  }
  for (const CTCellFormulaZuds& formula : Formulas()) {
    EXPECT_TRUE(HasWireForm(formula.SerializeAsString(), WireForm::kFormula))
        << formula.ShortDebugString();
  }
  EXPECT_TRUE(HasWireForm("", WireForm::kPosition));
}

TEST(WireForm, TextsOtherFieldsAndBrokenBytesAreLeftToAParse) {
  CellDeltaAtPosition texts;
  texts.mutable_cell_delta()->mutable_author()->set_value("someone");
  CellDeltaAtPosition link;
  link.mutable_cell_delta()->mutable_hyperlink()->mutable_url()->set_value("https://example.com");
  CellDeltaAtPosition errors;
  errors.mutable_cell_delta()->add_ignored_error_type(model::STIgnoredErrorType_evalError);
  CellDeltaAtPosition dependencies;
  dependencies.add_dynamic_dependencies()->set_is_set(true);
  for (const CellDeltaAtPosition& other : {texts, link, errors, dependencies}) {
    const std::string bytes = other.SerializeAsString();
    EXPECT_FALSE(HasWireForm(bytes, WireForm::kPosition)) << other.ShortDebugString();
    EXPECT_TRUE(Parses<CellDeltaAtPosition>(bytes));
  }
  CTCellFormulaZuds pattern;
  pattern.mutable_formula_result()->mutable_num_format_pattern()->set_value("0.00");
  EXPECT_FALSE(HasWireForm(pattern.SerializeAsString(), WireForm::kFormula));

  const std::string broken[] = {
      std::string("\x08", 1),                                  // a varint cut off
      "\x08" + std::string(10, '\xff') + "\x01",               // a varint of eleven bytes
      std::string("\x1a\x05\x08\x01", 4),                      // a size past the end
      std::string("\x1a\x02\x12\x05", 4),                      // the same, nested
      std::string("\x09\x00\x00\x00\x00\x00\x00\x00\x00", 9),  // a fixed 64-bit field
      std::string("\x0b\x0c", 2),                              // a group
      std::string("\x00\x01", 2),                              // field 0
      std::string("\x80", 1),                                  // a tag cut off
  };
  for (const std::string& bytes : broken) {
    EXPECT_FALSE(HasWireForm(bytes, WireForm::kPosition));
    EXPECT_FALSE(HasWireForm(bytes, WireForm::kFormula));
  }
}

// The check against protobuf's parse: whatever it takes must parse.
TEST(WireForm, WhatTheCheckTakesParsesUnderAnyDamage) {
  std::mt19937 random(64);
  std::vector<std::string> seeds;
  for (const CellDeltaAtPosition& position : Positions()) {
    seeds.push_back(position.SerializeAsString());
  }
  const size_t positions = seeds.size();
  for (const CTCellFormulaZuds& formula : Formulas()) seeds.push_back(formula.SerializeAsString());
  int taken = 0;
  for (int round = 0; round < 200'000; ++round) {
    const size_t seed = random() % seeds.size();
    std::string bytes = seeds[seed];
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
    if (seed < positions) {
      if (!HasWireForm(bytes, WireForm::kPosition)) continue;
      ASSERT_TRUE(Parses<CellDeltaAtPosition>(bytes)) << testing::PrintToString(bytes);
    } else {
      if (!HasWireForm(bytes, WireForm::kFormula)) continue;
      ASSERT_TRUE(Parses<CTCellFormulaZuds>(bytes)) << testing::PrintToString(bytes);
    }
    ++taken;
  }
  // Most damage still reads: the comparison covers the check, not only its refusals.
  EXPECT_GT(taken, 10'000);
}

}  // namespace
}  // namespace brevane::docs::converter::sheet
