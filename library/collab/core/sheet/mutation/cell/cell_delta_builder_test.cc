/*
 * Checks cell deltas by comparing their printed text with expected protobuf text. Each test sets
 * up builders over one pair of stores, generates cell deltas, and then reads the ids in them or
 * the stores copied out whole. Generating a cell delta is what interns most parts, so it has to
 * come before the value or style delta that is expected to hold them. Ids depend on what was
 * interned earlier in the same test, so the order of cells and calls is part of what is expected.
 */
#include "collab/core/sheet/mutation/cell/cell_delta_builder.h"

#include <gtest/gtest.h>

#include "collab/core/sheet/mutation/testing/mutation_cases.h"

namespace brevane::docs::core::sheet {
namespace {

using testing::ParseText;
using testing::ToText;

class CellDeltaBuilderTest : public ::testing::Test {
 protected:
  CellDeltaBuilder Builder() { return CellDeltaBuilder(values_, styles_); }
  // Not a plain read: generating interns the cell's parts, so a second call on the same builder
  // can add records and give other ids.
  std::string Delta(const CellDeltaBuilder& builder) {
    return ToText(*builder.GenerateCellDelta());
  }
  // Parses the expected text and prints it again, so both sides come from the same printer and the
  // spacing or line breaks of a literal do not matter.
  template <typename Message>
  std::string Expected(const char* text) {
    return ToText(ParseText<Message>(text));
  }

  // Shared by every builder that Builder() returns within a test. GoogleTest makes a new fixture
  // object for each test, so each one starts with empty stores.
  std::shared_ptr<ValueStore> values_ = std::make_shared<ValueStore>();
  std::shared_ptr<XfStore> styles_ = std::make_shared<XfStore>();
};

TEST_F(CellDeltaBuilderTest, NumbersUpTo128StandForThemselves) {
  struct Case {
    double number;
    int32_t id;
  };
  // The rows depend on their order. Whole numbers up to 128 are their own id and the rest get 129
  // plus their position in the store: 5.5 is at position 0 and gets 129, the number 129 is at
  // position 1 and gets 130. The second 1000 gets a new id, as numbers are not shared.
  constexpr Case kCases[] = {{5, 5},     {128, 128},  {-0.0, 0},  {5.5, 129},
                             {129, 130}, {1000, 131}, {1000, 132}};
  for (const Case& c : kCases) {
    CellDeltaBuilder cell = Builder();
    cell.SetNumberValue(c.number);
    EXPECT_EQ(cell.GenerateCellDelta()->value_id().value(), c.id) << c.number;
  }
  // A new builder that has set nothing still gives all four stored numbers, because the delta is
  // read from the store. 5, 128 and -0.0 are absent, since their ids already say what they are.
  const std::unique_ptr<ValueDelta> delta = Builder().GenerateValueDelta();
  EXPECT_EQ(ToText(*delta),
            Expected<ValueDelta>("numbers { value: 5.5 } numbers { value: 129 } numbers { value: "
                                 "1000 } numbers { value: 1000 }"));
}

TEST_F(CellDeltaBuilderTest, SharesTextsAcrossBuilders) {
  CellDeltaBuilder first = Builder();
  first.SetStringValue("same");
  CellDeltaBuilder second = Builder();
  second.SetStringValue("same");
  EXPECT_EQ(first.GenerateCellDelta()->value_id().value(),
            second.GenerateCellDelta()->value_id().value());
  EXPECT_EQ(values_->strings.size(), 1u);
}

TEST_F(CellDeltaBuilderTest, MarksWinForValueAndFormatOnly) {
  CellDeltaBuilder cell = Builder();
  cell.SetStringValue("gone");
  cell.ClearValue();
  model::CTHyperlinkSml link;
  link.mutable_location()->set_value("A1");
  cell.SetHyperlink(link);
  cell.ClearHyperlink();
  cell.SetFont(model::CTFontSml());
  cell.ClearXf();
  EXPECT_EQ(Delta(cell),
            Expected<CellDelta>(
                R"(value_id_i: true xf_id_i: true hyperlink { location { value: "A1" } })"));
}

TEST_F(CellDeltaBuilderTest, AFormulaResultMakesAFormulaCell) {
  CellDeltaBuilder cell = Builder();
  cell.SetFormulaResult(3.0);
  // The empty value_id is id 0, the position of the first formula record. The result 3.0 needs no
  // entry among the numbers, being its own id.
  EXPECT_EQ(Delta(cell), Expected<CellDelta>("type: STCellType_formula value_id {}"));
  CellDeltaBuilder error = Builder();
  error.SetFormulaResult(STErrorCode{3}, model::STFormulaErrorMessageId_targetNotExisted,
                         {"a", "b"});
  // Calculation data without content still counts as set: it gets a record of its own and the
  // formula names it by id 0.
  error.SetFormulaCalcData(model::CTFormulaCalcData());
  EXPECT_EQ(Delta(error), Expected<CellDelta>("type: STCellType_formula value_id { value: 1 }"));
  // Both formula records are here because the two Delta calls above interned them. The message
  // arguments "a" and "b" became strings 0 and 1, which the error's argument ids name.
  EXPECT_EQ(ToText(*Builder().GenerateValueDelta()), Expected<ValueDelta>(R"(
      strings { value: "a" } strings { value: "b" }
      formulas { formula_result { type: STCellValueType_number value_id { value: 3 } } }
      formulas { formula_result { type: STCellValueType_error value_id { value: 3 }
                 error_message_id: STFormulaErrorMessageId_targetNotExisted
                 error_message_arg_ids {} error_message_arg_ids { value: 1 } }
                 formula_calc_data_id {} }
      formula_calc_datas {})"));
}

TEST_F(CellDeltaBuilderTest, NamesBuiltInNumberFormatsById) {
  struct Case {
    const char* pattern;
    const char* number_format;
  };
  constexpr Case kCases[] = {
      {"General", "num_fmt_id {}"},
      {"0%", "num_fmt_id { value: 9 }"},
      {"0.00%", "num_fmt_id { value: 10 }"},
      {"0.000", "format_code { value: \"0.000\" }"},
      {"", "format_code {}"},
  };
  for (const Case& c : kCases) {
    XfDeltaBuilder xf(styles_.get());
    xf.SetNumFmtPattern(c.pattern);
    // Holds for the empty pattern too: setting it is not the same as setting nothing.
    EXPECT_FALSE(xf.IsEmpty());
    const int32_t id = xf.GenerateXfDelta().num_fmt_id().value();
    const model::CTNumFmtSml expected = ParseText<model::CTNumFmtSml>(c.number_format);
    // The expected message also selects the check. With a code, the id is only a place in the
    // style store, so the format is looked up and its code compared; without one, the id itself
    // must be the built-in one.
    if (expected.has_format_code()) {
      EXPECT_EQ(styles_->GetNumberFormat(id).format_code().value(), expected.format_code().value());
    } else {
      EXPECT_EQ(id, expected.num_fmt_id().value()) << c.pattern;
    }
  }
}

TEST_F(CellDeltaBuilderTest, WritesTheRestOfACell) {
  CellDeltaBuilder cell = Builder();
  cell.SetIgnoredErrorType(model::STIgnoredErrorType_formula);
  cell.SetIgnoredErrorType(model::STIgnoredErrorType_evalError);
  cell.SetIgnoredErrorType(model::STIgnoredErrorType_formula);
  cell.SetDataBarFormat(model::CTDataBarFormat());
  cell.SetExtendedType(model::STCellExtType_checkbox);
  cell.ClearExtendedValue();
  cell.SetDvRule(model::CTDataValidation());
  // A result of false must still be written, as the empty data_validation_result, to differ from a
  // result never set.
  cell.SetDvResult(false);
  cell.SetAuthor("me");
  // Kinds come out in kind order whatever order they were given in.
  EXPECT_EQ(Delta(cell), Expected<CellDelta>(R"(
      author { value: "me" }
      ignored_error_type: STIgnoredErrorType_evalError ignored_error_type: STIgnoredErrorType_formula
      conditional_formatting_result { data_bar_format {} xf_id {} }
      data_validation_result {} extended_type: STCellExtType_checkbox extended_value {}
      data_validation_id {})"));
  CellDeltaBuilder cleared = Builder();
  // The same mark as above, but with no extended type set: here it comes out as extended_value_i,
  // there the delta held an empty extended_value.
  cleared.ClearExtendedValue();
  cleared.ClearAuthor();
  cleared.ClearCfResult();
  EXPECT_EQ(Delta(cleared),
            Expected<CellDelta>("author_i: true conditional_formatting_result_i: true "
                                "extended_value_i: true"));
  EXPECT_TRUE(Builder().IsEmpty());
  // Marks alone make a builder non-empty, since a cell that only clears things is still a change.
  EXPECT_FALSE(cleared.IsEmpty());
  EXPECT_EQ(Delta(Builder()), "");
}

TEST_F(CellDeltaBuilderTest, AddsRichTextsEveryTime) {
  CellDeltaBuilder cell = Builder();
  cell.SetRichString(model::CTRst());
  EXPECT_EQ(cell.GenerateCellDelta()->value_id().value(), 0);
  EXPECT_EQ(cell.GenerateCellDelta()->value_id().value(), 1);
  cell.SetFill(model::CTFillSml());
  cell.SetBorder(model::CTBorderSml());
  // This call interns the fill, the border and the format that names them; GenerateXfDelta below
  // only copies the style store. The rich text is still set, so it is added a third time here.
  EXPECT_EQ(cell.GenerateCellDelta()->xf_id().value(), 0);
  EXPECT_EQ(ToText(*cell.GenerateXfDelta()),
            Expected<XfDelta>("xfs { fill_id {} border_id {} } fills {} borders {}"));
}

// One builder that takes each cell's delta gives what a new builder per cell gives, in the delta
// and in the stores, whatever the cell before it held.
TEST_F(CellDeltaBuilderTest, TakingLeavesTheBuilderAsNew) {
  using Setup = void (*)(CellDeltaBuilder&);
  // Fills nearly every part, so that anything left behind would show in the next cell. ClearValue
  // and ClearXf are not called, as those marks win and would keep the value and the format out of
  // the delta.
  const Setup everything = [](CellDeltaBuilder& cell) {
    model::CTFormulaCalcData calc_data;
    calc_data.mutable_formula_pr()->mutable_character_data()->set_value("A1+1");
    cell.SetFormulaCalcData(calc_data);
    cell.SetFormulaResult(2.5);
    cell.SetRichString(ParseText<model::CTRst>(R"(r { t { value: "x" } })"));
    cell.SetNumFmtPattern("0.000");
    cell.SetFill(model::CTFillSml());
    cell.SetDataBarFormat(model::CTDataBarFormat());
    cell.SetIgnoredErrorType(model::STIgnoredErrorType_formula);
    cell.SetExtendedType(model::STCellExtType_checkbox);
    cell.SetExtendedValue("v");
    cell.SetDvRule(model::CTDataValidation());
    cell.SetDvResult(true);
    cell.SetHyperlink(model::CTHyperlinkSml());
    cell.SetAuthor("me");
    cell.ClearHyperlink();
    cell.ClearAuthor();
    cell.ClearDvResult();
  };
  const Setup cases[] = {
      [](CellDeltaBuilder&) {},
      [](CellDeltaBuilder& cell) { cell.SetNumberValue(1000.5); },
      [](CellDeltaBuilder& cell) { cell.SetStringValue("text"); },
      [](CellDeltaBuilder& cell) { cell.SetBoolValue(true); },
      [](CellDeltaBuilder& cell) {
        // Equal to the calculation data in `everything`, so a record the store has already been
        // given is interned again, by move in one store and by copy in the other.
        model::CTFormulaCalcData calc_data;
        calc_data.mutable_formula_pr()->mutable_character_data()->set_value("A1+1");
        cell.SetFormulaCalcData(calc_data);
      },
      [](CellDeltaBuilder& cell) {
        model::CTFormulaCalcData calc_data;
        calc_data.mutable_formula_pr()->mutable_character_data()->set_value("B2");
        cell.SetFormulaCalcData(calc_data);
        cell.ClearValue();
      },
      [](CellDeltaBuilder& cell) { cell.ClearXf(); },
      [](CellDeltaBuilder& cell) { cell.SetCfResultFont(model::CTFontSml()); },
  };
  // Apart from the fixture's stores, so that both sides intern the same cells in the same order
  // and their ids can be compared directly.
  auto taken_values = std::make_shared<ValueStore>();
  auto taken_styles = std::make_shared<XfStore>();
  CellDeltaBuilder taker(taken_values, taken_styles);
  for (const Setup setup : cases) {
    // The full cell runs before each case and again after the previous one. Old values would thus
    // show in a sparse cell such as the empty one, and a leftover ClearValue or ClearXf mark would
    // drop parts of the full cell that follows.
    for (const Setup cell : {everything, setup}) {
      CellDeltaBuilder fresh = Builder();
      cell(fresh);
      cell(taker);
      EXPECT_EQ(ToText(*taker.TakeCellDelta()), Delta(fresh));
      EXPECT_TRUE(taker.IsEmpty());
    }
  }
  // Equal deltas only prove equal ids. Comparing the whole stores also proves that the records
  // behind those ids are the same, including calculation data that was moved instead of copied.
  const CellDeltaBuilder taken(taken_values, taken_styles);
  EXPECT_EQ(ToText(*taken.GenerateValueDelta()), ToText(*Builder().GenerateValueDelta()));
  EXPECT_EQ(ToText(*taken.GenerateXfDelta()), ToText(*Builder().GenerateXfDelta()));
}

}  // namespace
}  // namespace brevane::docs::core::sheet
