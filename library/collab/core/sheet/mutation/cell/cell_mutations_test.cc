/*
 * Tests the id check, the conversion between delta forms and the four mutations, with messages
 * written as protobuf text. The mutation cases pair an input text with the expected refusal and
 * the expected written text, so they also show which absent parts are filled in on writing. Cases
 * marked "=" already hold the range and both tables.
 */
#include "collab/core/sheet/mutation/cell/cell_mutations.h"

#include <gtest/gtest.h>

#include <string>

#include "collab/core/sheet/mutation/testing/mutation_cases.h"

namespace brevane::docs::core::sheet {
namespace {

using testing::ExpectCase;
using testing::ExpectCases;
using testing::ParseText;

// The tables are kept tiny so that the last good id and the first bad one can both be tried: two
// strings allow 0 and 1, and three numbers allow 129 to 131 besides the numbers that stand for
// themselves.
TEST(IsCellDeltaInvalid, KeepsEveryIdInsideItsTable) {
  const ValueDelta values = ParseText<ValueDelta>(R"(
      strings {} strings {} numbers {} numbers {} numbers {} rich_strings {}
      formulas { formula_calc_data_id { value: 0 } formula_result { type: STCellValueType_string
                 value_id { value: 1 } } }
      formulas { formula_calc_data_id { value: 1 } }
      formulas { formula_result { type: STCellValueType_number value_id { value: 5 } } }
      formulas { formula_result { type: STCellValueType_number value_id { value: 132 } } }
      formulas { formula_result { type: STCellValueType_string value_id { value: -1 } } }
      formula_calc_datas {} data_validations {})");
  // Entries 0, 1 and 3 are the good ones. Format 299 needs no table entry, but 300 is index 0 of
  // the custom formats, of which there are none. Entries 4 to 7 each break one id, and 8 is past
  // the end.
  const XfDelta styles = ParseText<XfDelta>(R"(
      xfs {} xfs { num_fmt_id { value: 299 } } xfs { num_fmt_id { value: 300 } }
      xfs { font_id { value: 0 } fill_id { value: 0 } border_id { value: 0 } }
      xfs { font_id { value: 1 } } xfs { fill_id { value: -1 } } xfs { border_id { value: -3 } }
      xfs { num_fmt_id { value: -1 } }
      fonts {} fills {} borders {})");
  struct Case {
    const char* delta;
    bool invalid;
  };
  // Formula 2 passes because its number result 5 stands for itself; formula 3 fails because 132 is
  // index 3 of three numbers. Booleans and errors have no table, so 7 and 300 pass and only the
  // negative id fails. The last case shows that a format named by a conditional formatting result
  // is not looked up.
  constexpr Case kCases[] = {
      {"", false},
      {"value_id { value: 1 }", true},
      {"value_id_i: true", false},
      {"type: STCellType_number value_id { value: 128 }", false},
      {"type: STCellType_number value_id { value: 131 }", false},
      {"type: STCellType_number value_id { value: 132 }", true},
      {"type: STCellType_number value_id { value: -1 }", true},
      {"type: STCellType_number", true},
      {"type: STCellType_string value_id { value: 1 }", false},
      {"type: STCellType_string value_id { value: 2 }", true},
      {"type: STCellType_richString value_id { value: 0 }", false},
      {"type: STCellType_richString value_id { value: 1 }", true},
      {"type: STCellType_formula value_id { value: 0 }", false},
      {"type: STCellType_formula value_id { value: 1 }", true},  // Its calculation data is missing.
      {"type: STCellType_formula value_id { value: 2 }", false},
      {"type: STCellType_formula value_id { value: 3 }", true},
      {"type: STCellType_formula value_id { value: 4 }", true},
      {"type: STCellType_formula value_id { value: 5 }", true},
      {"type: STCellType_bool value_id { value: 7 }", false},
      {"type: STCellType_error value_id { value: 300 }", false},
      {"type: STCellType_error value_id { value: -2 }", true},
      {"xf_id { value: 0 }", false},
      {"xf_id { value: 1 }", false},
      {"xf_id { value: 2 }", true},
      {"xf_id { value: 3 }", false},
      {"xf_id { value: 4 }", true},
      {"xf_id { value: 5 }", true},
      {"xf_id { value: 6 }", true},
      {"xf_id { value: 7 }", true},
      {"xf_id { value: 8 }", true},
      {"xf_id { value: -1 }", true},
      {"data_validation_id { value: 0 }", false},
      {"data_validation_id { value: 1 }", true},
      {"data_validation_id { value: -1 }", true},
      {"conditional_formatting_result { xf_id { value: 99 } }", false},
  };
  // The delta's text is printed on failure, since the loop gives no other hint of which case
  // broke.
  for (const Case& c : kCases) {
    EXPECT_EQ(IsCellDeltaInvalid(ParseText<CellDelta>(c.delta), values, styles), c.invalid)
        << c.delta;
  }
  // Number 128 must pass with no tables at all, as it is never looked up.
  EXPECT_FALSE(
      IsCellDeltaInvalid(ParseText<CellDelta>("type: STCellType_number value_id { value: 128 }"),
                         ValueDelta(), XfDelta()));
}

// The author has both a value and a clear mark, to show that the mark wins and the value is
// dropped.
TEST(CellFormulaDeltaToCellDelta, ConvertsFieldByName) {
  const auto formula = ParseText<CellDeltaForFormula>(R"(
      type: STCellType_string value_id { value: 3 } author { value: "a" } author_i: true
      ignored_error_type: STIgnoredErrorType_formula ignored_error_type: STIgnoredErrorType_evalError
      extended_type: STCellExtType_checkbox extended_type_i: true
      pivot_table_ref { id { value: "p" } } hyperlink_i: true)");
  const std::shared_ptr<CellDelta> plain = CellFormulaDeltaToCellDelta<CellDelta>(formula);
  EXPECT_EQ(testing::ToText(*plain), testing::ToText(ParseText<CellDelta>(R"(
      type: STCellType_string value_id { value: 3 } author_i: true hyperlink_i: true
      ignored_error_type: STIgnoredErrorType_formula ignored_error_type: STIgnoredErrorType_evalError
      extended_type: STCellExtType_checkbox)")));
  // The way back cannot restore what the plain form does not hold: the pivot table reference and
  // the extended-kind mark stay unset, and the author comes back as its mark alone.
  const auto back = CellFormulaDeltaToCellDelta<CellDeltaForFormula>(*plain);
  EXPECT_FALSE(back->has_pivot_table_ref() || back->extended_type_i() || back->has_author());
}

// In the first case `value_id {}` reads as id 0, which the single string satisfies. The last case
// has a harmless empty delta, so its refusal comes from the empty range.
TEST(SetCellMutation, NeedsADeltaThatFitsItsTables) {
  constexpr const char* kRange =
      R"(grid_range_data { sheet_id: "s" end_row_index: 2 end_col_index: 2 })";
  const std::string range = kRange;
  ExpectCases<SetCellMutation>({
      {range + " xf_delta {} value_delta { strings {} } cell_delta { type: STCellType_string "
               "value_id {} }",
       false, "="},
      {range + " cell_delta { type: STCellType_number value_id { value: 7 } }", false,
       range + " xf_delta {} value_delta {} cell_delta { type: STCellType_number value_id "
               "{ value: 7 } }"},
      {range, true, range + " xf_delta {} value_delta {}"},
      {range + " cell_delta { xf_id { value: -1 } }", true,
       range + " xf_delta {} value_delta {} cell_delta { xf_id { value: -1 } }"},
      {"cell_delta {}", true, "grid_range_data {} xf_delta {} value_delta {} cell_delta {}"},
  });
  // An empty delta names no ids, so a change that sets nothing is still valid; a null one aborts
  // in the constructor before any check could run.
  const SetCellMutation built(GridRange("s", {0, 0}, {0, 0}), std::make_unique<CellDelta>(),
                              std::make_unique<XfDelta>(), std::make_unique<ValueDelta>());
  EXPECT_FALSE(built.IsInvalid());
  EXPECT_EQ(built.range(), GridRange("s", {0, 0}, {0, 0}));
  EXPECT_DEATH(SetCellMutation(GridRange("s", {0, 0}, {0, 0}), nullptr, std::make_unique<XfDelta>(),
                               std::make_unique<ValueDelta>()),
               "CHECK_NOT_HERE");
}

// The first case puts a cell at row 5, column 9, beyond the range's end of 1 and 1, and is
// accepted. In the fourth, a good position does not save the mutation from a second one whose
// string id 0 meets an empty table.
TEST(SetRangeMutation, ChecksEveryPosition) {
  const std::string head =
      R"(grid_range_data { sheet_id: "s" end_row_index: 1 end_col_index: 1 } xf_delta {}
         value_delta {} )";
  ExpectCases<SetRangeMutation>({
      {head + "cell_delta_at_positions { row_index: 5 col_index: 9 cell_delta {} }", false, "="},
      {head + "cell_delta_at_positions { row_index: -1 cell_delta {} }", true, "="},
      {head + "cell_delta_at_positions { row_index: 1 }", true, "="},
      {head + "cell_delta_at_positions { cell_delta {} } cell_delta_at_positions { cell_delta { "
              "type: STCellType_string value_id {} } }",
       true, "="},
      {head, true, "="},
  });
  // Writing out for good hands the positions over whole.
  auto owned = std::make_shared<SetRangeMutation>(
      ParseText<SetRangeMutation::Data>(head + "cell_delta_at_positions { cell_delta {} }"));
  // The plain form moves its message out, so the mutation has no positions afterwards and should
  // not be used as a change again.
  EXPECT_EQ(owned->ReleaseData()->cell_delta_at_positions_size(), 1);
  EXPECT_TRUE(owned->positions().empty());
}

// A cell without a pivot table reference is written with the clear mark, so the output differs
// from the input wherever a reference is absent.
TEST(FormulaForms, CarryPivotTableReferences) {
  const std::string head =
      R"(grid_range_data { sheet_id: "s" } xf_delta { xfs {} } value_delta { strings {} } )";
  ExpectCase<SetCellForFormulaMutation>(
      {head + R"(cell_delta { type: STCellType_string value_id {} pivot_table_ref { id {
                 value: "p" } } })",
       false, "="});
  ExpectCase<SetCellForFormulaMutation>({head + "cell_delta { xf_id {} }", false,
                                         head + "cell_delta { xf_id {} pivot_table_ref_i: true }"});
  // Without a change the mutation is refused, yet it can still be written: its delta then holds
  // the mark alone.
  ExpectCase<SetCellForFormulaMutation>(
      {head, true, head + "cell_delta { pivot_table_ref_i: true }"});
  // The first position has no cell delta and is accepted, because the constructor gives it an
  // empty one. The reference must stay with the second position, which holds only if the null
  // entry before it is kept.
  ExpectCase<SetRangeForFormulaMutation>(
      {head + R"(cell_delta_at_positions { row_index: 3 }
                 cell_delta_at_positions { cell_delta { pivot_table_ref { id { value: "p" } } } })",
       false,
       head + R"(cell_delta_at_positions { row_index: 3 cell_delta { pivot_table_ref_i: true } }
                 cell_delta_at_positions { cell_delta { pivot_table_ref { id { value: "p" } } } })"});
  // The negative column is refused by the inner mutation, and writing still keeps it as it was.
  ExpectCase<SetRangeForFormulaMutation>(
      {head + "cell_delta_at_positions { col_index: -1 }", true,
       head + "cell_delta_at_positions { col_index: -1 cell_delta { pivot_table_ref_i: true } }"});
}

}  // namespace
}  // namespace brevane::docs::core::sheet
