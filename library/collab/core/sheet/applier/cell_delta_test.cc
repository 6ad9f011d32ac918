/*
 * Applies cell deltas to a real worksheet and checks what ends up in its grids and in the stores
 * behind them. Deltas and pools are written as protobuf text; a delta is bounds-checked, written,
 * and its cell read back, with ids followed into the stores. The pools, the worksheet and the id
 * mapper live for one test, so its successive writes share recorded ids as the deltas of one
 * mutation do. Some tests replace the value pools in place, which leaves the mapper's entries as
 * they were.
 */
#include "collab/core/sheet/applier/cell_delta.h"

#include <google/protobuf/text_format.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "collab/core/sheet/workbook/workbook.h"
#include "collab/core/sheet/worksheet/worksheet.h"

namespace brevane::docs::core::sheet {
namespace {

// Uses EXPECT because ASSERT cannot stand in a function that returns a value. On bad text the test
// is marked failed and goes on with whatever was parsed.
template <typename Message>
Message Parse(const std::string& text) {
  Message message;
  EXPECT_TRUE(google::protobuf::TextFormat::ParseFromString(text, &message)) << text;
  return message;
}

// GoogleTest builds a new fixture for each test, so store ids and mapper entries do not carry over
// from one test to the next.
class CellDeltaTest : public ::testing::Test {
 protected:
  CellDeltaTest() {
    SheetManager& sheets = workbook_.mutable_sheet_manager();
    sheets.InsertWorksheet(0, "sheet1", u"Sheet1", 100, 20);
    sheets.InitWorksheetFromTemporary("sheet1");
    sheet_ = sheets.GetWorksheetById("sheet1");
  }

  // Checks the bounds first because ApplyCellDelta requires it. A failed ASSERT leaves only this
  // helper: the delta is not written, but the test body runs on and reads the cell as it was.
  void Apply(int32_t row, int32_t col, const std::string& delta) {
    ASSERT_TRUE(IsCellDeltaInBounds(Parse<CellDelta>(delta), values_, xfs_)) << delta;
    ApplyCellDelta(row, col, Parse<CellDelta>(delta), values_, xfs_, *sheet_, mapper_);
  }
  // A cell without a record reads as a default CellData, so this cannot tell a missing record from
  // a default one; checks for removal ask GetCellDataOrNull instead.
  CellData Cell(int32_t row, int32_t col) const {
    const auto data = sheet_->GetCellDataOrNull(row, col);
    return data == nullptr ? CellData{} : *data;
  }

  Workbook workbook_;
  std::shared_ptr<Worksheet> sheet_;
  // Positions count from 0 within their pool: the formula's result names string 1, "b", and
  // calculation data 0. The bounds test relies on these sizes; a third string, for example, would
  // make its string position 2 valid.
  ValueDelta values_ = Parse<ValueDelta>(R"(
      strings { value: "a" } strings { value: "b" }
      numbers { value: 2.5 }
      formulas { formula_result { type: STCellValueType_string value_id { value: 1 } }
                 formula_calc_data_id { value: 0 } }
      formula_calc_datas { formula_pr { } }
      data_validations { sqref { value: "A1" } })");
  // The number format is matched by its own id, 300, while font_id 0 is a position in the fonts.
  // Only the first patch has a number format and only the second an alignment, so a merge shows
  // which fields were patched and which were kept.
  XfDelta xfs_ = Parse<XfDelta>(R"(
      xfs { num_fmt_id { value: 300 } font_id { value: 0 } }
      xfs { alignment { wrap_text { value: true } } font_id { value: 0 } }
      number_formats { num_fmt_id { value: 300 } format_code { value: "0.000" } }
      fonts { b { value: true } })");
  CellDeltaIdMapper mapper_;
};

// A number's value_id is not a plain pool position: 7 is kept as it is, while 129 reaches the
// first entry of the number pool, 2.5. A string's value_id is a position, so 1 gives "b".
TEST_F(CellDeltaTest, TranslatesValuesIntoTheWorkbooksStores) {
  Apply(0, 0, "type: STCellType_string value_id { value: 1 }");
  Apply(0, 1, "type: STCellType_string value_id { value: 1 }");
  Apply(1, 0, "type: STCellType_number value_id { value: 7 }");
  Apply(1, 1, "type: STCellType_number value_id { value: 129 }");
  const ValueStore& store = sheet_->value_store();
  EXPECT_EQ(store.GetString(Cell(0, 0).value_id), "b");
  EXPECT_EQ(Cell(0, 1).value_id, Cell(0, 0).value_id);
  EXPECT_EQ(Cell(1, 0).value_id, 7);
  EXPECT_EQ(store.numbers.Get(Cell(1, 1).value_id), 2.5);

  Apply(2, 0, "type: STCellType_formula value_id { value: 0 }");
  // The ids inside the stored formula are store ids by now, not pool positions, so they are looked
  // up in the store.
  const model::CTCellFormulaZuds& formula = store.formulas.Get(Cell(2, 0).value_id);
  EXPECT_EQ(store.GetString(formula.formula_result().value_id().value()), "b");
  EXPECT_TRUE(
      store.formula_calc_datas.Get(formula.formula_calc_data_id().value()).has_formula_pr());
}

// Clearing the value resets the type to string but keeps the record while a style remains;
// clearing the style too removes it. The validation and support deltas carry nothing worth storing
// and create no record, whereas the author is first written and then cleared.
TEST_F(CellDeltaTest, ClearsARecordThatEndsUpEmpty) {
  Apply(0, 0, "type: STCellType_number value_id { value: 3 } xf_id { value: 0 }");
  Apply(0, 0, "value_id_i: true");
  EXPECT_EQ(Cell(0, 0).type, model::STCellType_string);
  EXPECT_NE(Cell(0, 0).xf_id, 0);
  Apply(0, 0, "xf_id_i: true");
  EXPECT_EQ(sheet_->GetCellDataOrNull(0, 0), nullptr);

  Apply(1, 0, R"(data_validation_result { value: false })");
  EXPECT_EQ(sheet_->GetDataValidation(1, 0), nullptr);
  Apply(1, 0, R"(extended_type: STCellExtType_PBDEFAULT ignored_error_type_i: true)");
  EXPECT_EQ(sheet_->GetSupportDataOrNull(1, 0), nullptr);
  Apply(1, 0, R"(author { value: "me" })");
  Apply(1, 0, R"(author_i: true)");
  EXPECT_EQ(sheet_->GetTxDataOrNull(1, 0), nullptr);
}

TEST_F(CellDeltaTest, StoresAPatchWholeOnAnUnstyledCellAndMergesItIntoAStyledOne) {
  Apply(0, 0, "xf_id { value: 0 }");
  Apply(0, 1, "xf_id { value: 0 }");
  const XfStore& styles = sheet_->xf_store();
  EXPECT_EQ(Cell(0, 0).xf_id, Cell(0, 1).xf_id);
  // Copied rather than referenced, because it is compared after the next write, which gives the
  // cell another style and may add to the store.
  const model::CTXf first = styles.GetXf(Cell(0, 0).xf_id);
  EXPECT_GE(first.num_fmt_id().value(), NumberFormatStore::kFirstCustomId);
  EXPECT_TRUE(styles.GetFont(first.font_id().value()).b().value());

  // Over the style of (0, 0): the alignment patches, the number format stays, the font merges.
  Apply(0, 0, "xf_id { value: 1 }");
  const model::CTXf& merged = styles.GetXf(Cell(0, 0).xf_id);
  EXPECT_TRUE(merged.alignment().wrap_text().value());
  EXPECT_EQ(merged.num_fmt_id().value(), first.num_fmt_id().value());
  EXPECT_TRUE(styles.GetFont(merged.font_id().value()).b().value());
}

// The second delta brings a result but no calculation data, so the stored one must survive. The
// mapper still holds ids from the first pools; this write must build on the cell's own formula,
// not reuse the id recorded for position 0.
TEST_F(CellDeltaTest, KeepsAStoredFormulasFieldsThatTheDeltaLeavesOut) {
  Apply(0, 0, "type: STCellType_formula value_id { value: 0 }");
  values_ = Parse<ValueDelta>(R"(formulas { formula_result { type: STCellValueType_number
                                                             value_id { value: 4 } } })");
  Apply(0, 0, "type: STCellType_formula value_id { value: 0 }");
  const model::CTCellFormulaZuds& formula = sheet_->value_store().formulas.Get(Cell(0, 0).value_id);
  EXPECT_EQ(formula.formula_result().value_id().value(), 4);
  EXPECT_TRUE(formula.has_formula_calc_data_id());
}

// A record given to many cells is converted once, unless it adds a number of its own or is laid
// over a formula that a cell already holds.
TEST_F(CellDeltaTest, GivesTheCellsOfOneRecordOneFormulaUnlessItAddsANumber) {
  values_ = Parse<ValueDelta>(R"(
      strings { value: "a" }
      numbers { value: 2.5 }
      formulas { formula_result { type: STCellValueType_string value_id { value: 0 } }
                 formula_calc_data_id { value: 0 } }
      formulas { formula_result { type: STCellValueType_number value_id { value: 129 } }
                 formula_calc_data_id { value: 0 } }
      formulas { formula_result { type: STCellValueType_number value_id { value: 4 } } }
      formula_calc_datas { formula_pr { } })");
  const char* const kText = "type: STCellType_formula value_id { value: 0 }";
  const char* const kNumber = "type: STCellType_formula value_id { value: 1 }";
  const char* const kResultOnly = "type: STCellType_formula value_id { value: 2 }";
  Apply(0, 0, kText);
  Apply(0, 1, kText);
  EXPECT_EQ(Cell(0, 1).value_id, Cell(0, 0).value_id);

  Apply(1, 0, kNumber);
  Apply(1, 1, kNumber);
  const ValueStore& store = sheet_->value_store();
  // Value 129 names a pool number, so both writes add their own 2.5: the ids differ though the
  // numbers are equal.
  const int32_t first = store.formulas.Get(Cell(1, 0).value_id).formula_result().value_id().value();
  const int32_t second =
      store.formulas.Get(Cell(1, 1).value_id).formula_result().value_id().value();
  EXPECT_NE(first, second);
  EXPECT_EQ(store.numbers.Get(first), 2.5);
  EXPECT_EQ(store.numbers.Get(second), 2.5);

  // Over a blank cell, then over the formula of (0, 0), whose calculation data stays.
  Apply(2, 0, kResultOnly);
  // The order matters: the blank cell goes first, so an id for this record may already be known
  // when it is laid over a formula. Reusing that id here would lose the calculation data.
  Apply(0, 0, kResultOnly);
  EXPECT_FALSE(store.formulas.Get(Cell(2, 0).value_id).has_formula_calc_data_id());
  const model::CTCellFormulaZuds& merged = store.formulas.Get(Cell(0, 0).value_id);
  EXPECT_TRUE(merged.has_formula_calc_data_id());
  EXPECT_EQ(merged.formula_result().value_id().value(), 4);
}

// Most cases sit just past an end of their pool: with two strings, 2 and -1 fail; with one number,
// 130 fails where 129 passes. The rich string pool is empty, so even position 0 fails.
TEST_F(CellDeltaTest, FindsEveryPositionOutsideItsPool) {
  for (const char* delta : {
           "type: STCellType_string value_id { value: 2 }",
           "type: STCellType_string value_id { value: -1 }",
           "type: STCellType_number value_id { value: 130 }",
           "type: STCellType_number value_id { value: -3 }",
           "type: STCellType_richString value_id { value: 0 }",
           "type: STCellType_formula value_id { value: 1 }",
           "xf_id { value: 2 }",
           "data_validation_id { value: -1 }",
           "conditional_formatting_result { xf_id { value: 9 } }",
       }) {
    EXPECT_FALSE(IsCellDeltaInBounds(Parse<CellDelta>(delta), values_, xfs_)) << delta;
  }
  // A formula result's arguments out of the pool cost the arguments, not the cell.
  values_.mutable_formulas(0)->mutable_formula_result()->add_error_message_arg_ids()->set_value(-5);
  Apply(0, 0, "type: STCellType_formula value_id { value: 0 }");
  EXPECT_EQ(sheet_->value_store()
                .formulas.Get(Cell(0, 0).value_id)
                .formula_result()
                .error_message_arg_ids_size(),
            0);
}

}  // namespace
}  // namespace brevane::docs::core::sheet
