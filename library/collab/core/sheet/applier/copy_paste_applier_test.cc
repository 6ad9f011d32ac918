/*
 * Applies copy-paste mutations to an in-memory workbook and checks what the worksheet then holds.
 * The fixture gives each of its tests a fresh small sheet, which the test seeds directly,
 * bypassing mutations, before it pastes source blocks onto destination blocks and reads the cells
 * back. Three integer bit sets travel with the mappings and name the parts of a cell that a paste
 * leaves out, with zero leaving out nothing. Formulas, rich strings, fonts, borders and formats
 * live in stores of the sheet, so they must be stored first and the returned id put into the cell.
 * The last test builds its own workbook to cover whole columns.
 */
#include <google/protobuf/text_format.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "collab/core/sheet/applier/apply_mutation.h"
#include "collab/core/sheet/grid/max_size.h"
#include "collab/core/sheet/mutation/base/grid_ranges.h"
#include "collab/core/sheet/mutation/cell/cell_mutations.h"
#include "collab/core/sheet/mutation/layout/dimension_mutations.h"
#include "collab/core/sheet/mutation/layout/range_mutations.h"
#include "collab/core/sheet/mutation/layout/sheet_mutations.h"
#include "collab/core/sheet/workbook/workbook.h"
#include "collab/core/sheet/worksheet/worksheet.h"

namespace brevane::docs::core::sheet {
namespace {

const ExecuteOptions kChecked{.check_mutations = true};

// Both blocks lie on the same sheet, which is what lets them overlap. Ends are inclusive: {{0, 0},
// {1, 1}} names four cells.
PasteMapping Mapping(const Rect& source, const Rect& destination) {
  PasteMapping mapping;
  *mapping.mutable_source() = ToGridRangeData(GridRange("sheet1", source));
  *mapping.mutable_destination() = ToGridRangeData(GridRange("sheet1", destination));
  return mapping;
}

// A sheet of 10 rows by 6 columns. Cells are written straight into the sheet and its stores.
class CopyPaste : public testing::Test {
 protected:
  // A failed assertion here keeps the test body from running, so the helpers below can count on
  // the sheet being there. Its last cell is (9, 5).
  void SetUp() override {
    ASSERT_TRUE(Apply(InsertSheetMutation("sheet1", 0, u"S", 10, 6, model::STSheetType_grid)).ok());
  }

  ErrorRef Apply(const Mutation& mutation) { return ApplyMutation(workbook_, mutation, kChecked); }
  // The bits used in this suite: in cell_data, 2 keeps the destination's format; in value, 1
  // pastes formula results, 2 flattens links and 4 flattens mentions; in xf, 2 keeps the
  // destination's border.
  ErrorRef Paste(std::vector<PasteMapping> mappings, int cell_data = 0, int value = 0, int xf = 0) {
    return Apply(CopyPasteMutation(mappings, cell_data, value, xf));
  }

  Worksheet& sheet() { return *workbook_.sheet_manager().GetWorksheetById("sheet1"); }
  ValueStore& values() { return sheet().mutable_value_store(); }

  // The returned id is what a cell carries as xf_id. Font and border ids go into a CTXf first and
  // reach a cell only through it.
  int32_t Xf(const model::CTXf& xf) { return sheet().mutable_xf_store().SetXf(xf); }
  int32_t Font(bool bold) {
    model::CTFontSml font;
    font.mutable_b()->set_value(bold);
    return sheet().mutable_xf_store().SetFont(font);
  }
  int32_t Border() {
    model::CTBorderSml border;
    border.mutable_left()->set_style(model::STBorderStyle_thick);
    return sheet().mutable_xf_store().SetBorder(border);
  }
  // A number sits in value_id itself and not in a store, which is why the tests compare value_id
  // with the number they wrote.
  void Number(int row, int col, int32_t number, int32_t xf = 0) {
    sheet().SetCellData(row, col, {model::STCellType_number, number, xf});
  }
  // A cell without a record reads as ids of -1, so an expectation about it fails with a message
  // instead of following a null pointer.
  CellData At(int row, int col) {
    const CellData* data = sheet().GetCellDataPtrOrNull(row, col);
    return data == nullptr ? CellData{model::STCellType_PBDEFAULT, -1, -1} : *data;
  }
  // Meant for cells that have a record; for others the id passed on would be -1.
  const model::CTXf& XfAt(int row, int col) { return sheet().xf_store().GetXf(At(row, col).xf_id); }

  Workbook workbook_;
};

// Row 1 is both the end of the source and the start of the destination. Copying cell by cell from
// the top would write 1 into (1, 0) and then carry that 1 on to (2, 0), where 3 is expected; the
// source has to be read in full before anything is written.
TEST_F(CopyPaste, AnOverlappingBlockPastesWhatItHeldBefore) {
  Number(0, 0, 1);
  Number(0, 1, 2);
  Number(1, 0, 3);
  Number(1, 1, 4);
  ASSERT_TRUE(Paste({Mapping({{0, 0}, {1, 1}}, {{1, 0}, {2, 1}})}).ok());
  // Row 0 is outside the destination, so the paste leaves it as it was.
  EXPECT_EQ(At(0, 0).value_id, 1);
  EXPECT_EQ(At(1, 0).value_id, 1);
  EXPECT_EQ(At(1, 1).value_id, 2);
  EXPECT_EQ(At(2, 0).value_id, 3);
  EXPECT_EQ(At(2, 1).value_id, 4);
}

TEST_F(CopyPaste, AnEmptySourceCellPastesTheDefaultFormatOfItsRow) {
  model::CTRowSml row;
  row.mutable_default_style()->mutable_font()->mutable_b()->set_value(true);
  // First and last row are both 5, so row 6, the source of the second mapping, has no format of
  // its own.
  sheet().SetRowProperty(5, 5, row);
  Number(0, 0, 7);
  Number(0, 1, 8);
  ASSERT_TRUE(Paste({Mapping({{5, 0}, {5, 0}}, {{0, 0}, {0, 0}}),
                     Mapping({{6, 0}, {6, 0}}, {{0, 1}, {0, 1}})})
                  .ok());
  // The 7 is gone, but a record remains because it has to carry the row's bold format.
  EXPECT_EQ(At(0, 0).type, model::STCellType_string);
  EXPECT_EQ(At(0, 0).value_id, 0);
  EXPECT_TRUE(sheet().xf_store().GetFont(XfAt(0, 0).font_id().value()).b().value());
  // Under neither a row nor a column format the cell holds nothing any more.
  EXPECT_EQ(sheet().GetCellDataPtrOrNull(0, 1), nullptr);
}

// An empty destination takes the style that an empty source cell shows: its row's, else its
// column's. Cells that show none on either side stay without a record.
TEST_F(CopyPaste, AnEmptySourceCellPastesItsLineFormatOntoAnEmptyCell) {
  model::CTRowSml row;
  row.mutable_default_style()->mutable_font()->mutable_b()->set_value(true);
  sheet().SetRowProperty(5, 5, row);
  model::CTCol col;
  col.mutable_default_style()->mutable_font()->mutable_i()->set_value(true);
  sheet().SetColProperty(4, 4, col);
  // The first mapping takes rows 5 and 6 to rows 0 and 1, so only row 0 turns bold. The second
  // takes columns 3 and 4 to columns 0 and 1, so only column 1 turns italic, in rows 2 and 3.
  ASSERT_TRUE(Paste({Mapping({{5, 0}, {6, 1}}, {{0, 0}, {1, 1}}),
                     Mapping({{7, 3}, {8, 4}}, {{2, 0}, {3, 1}})})
                  .ok());
  for (const auto [r, c] : {std::pair{0, 0}, std::pair{0, 1}}) {
    EXPECT_EQ(At(r, c).type, model::STCellType_string) << r << c;
    EXPECT_EQ(At(r, c).value_id, 0);
    EXPECT_TRUE(sheet().xf_store().GetFont(XfAt(r, c).font_id().value()).b().value());
  }
  for (const auto [r, c] : {std::pair{2, 1}, std::pair{3, 1}}) {
    EXPECT_EQ(At(r, c).type, model::STCellType_string) << r << c;
    EXPECT_TRUE(sheet().xf_store().GetFont(XfAt(r, c).font_id().value()).i().value());
  }
  for (const auto [r, c] : {std::pair{1, 0}, std::pair{1, 1}, std::pair{2, 0}, std::pair{3, 0}}) {
    EXPECT_EQ(sheet().GetCellDataPtrOrNull(r, c), nullptr) << r << c;
  }
}

// The bit sets, each on a source (1, 0) holding 5 in bold and a destination (0, 0) holding 9 with
// a thick border and no font.
TEST_F(CopyPaste, TheBitSetsLeaveOutTheirParts) {
  struct Case {
    int cell_data;
    int xf;
    int32_t value;
    bool bold;
    bool bordered;
  };
  // With no bits the source's format replaces the destination's whole, border included. Cell bit 2
  // keeps the destination's format while the value still arrives. Format bit 2 mixes the two: font
  // from the source, border from the destination. Format bit 1 changes neither font nor border
  // here, so the outcome equals the first case.
  for (const Case& test : {Case{0, 0, 5, true, false}, Case{2, 0, 5, false, true},
                           Case{0, 2, 5, true, true}, Case{0, 1, 5, true, false}}) {
    SCOPED_TRACE(testing::Message() << test.cell_data << " " << test.xf);
    model::CTXf bold;
    bold.mutable_font_id()->set_value(Font(true));
    model::CTXf framed;
    framed.mutable_border_id()->set_value(Border());
    // Both cells are written anew on every turn, because the paste of the turn before has
    // overwritten the destination.
    Number(1, 0, 5, Xf(bold));
    Number(0, 0, 9, Xf(framed));
    ASSERT_TRUE(
        Paste({Mapping({{1, 0}, {1, 0}}, {{0, 0}, {0, 0}})}, test.cell_data, 0, test.xf).ok());
    EXPECT_EQ(At(0, 0).value_id, test.value);
    // Only the source's format names a font and only the destination's names a border, so the
    // presence of each id tells which side it came from.
    EXPECT_EQ(XfAt(0, 0).has_font_id(), test.bold);
    EXPECT_EQ(XfAt(0, 0).has_border_id(), test.bordered);
  }
}

TEST_F(CopyPaste, AFormulaPastesAsItsResultWhenFormulasAreLeftOut) {
  model::CTCellFormulaZuds formula;
  formula.mutable_formula_result()->set_type(model::STCellValueType_number);
  formula.mutable_formula_result()->mutable_value_id()->set_value(7);
  const int32_t id = values().formulas.Set(formula);
  sheet().SetCellData(0, 0, {model::STCellType_formula, id, 0});
  // This record has no result at all, unlike the one above, whose result is the number 7.
  model::CTCellFormulaZuds pending;
  sheet().SetCellData(0, 1, {model::STCellType_formula, values().formulas.Set(pending), 0});
  ASSERT_TRUE(Paste({Mapping({{0, 0}, {0, 1}}, {{1, 0}, {1, 1}})}, 0, 1).ok());
  EXPECT_EQ(At(1, 0), (CellData{model::STCellType_number, 7, 0}));
  // Not calculated yet: no value.
  EXPECT_EQ(sheet().GetCellDataPtrOrNull(1, 1), nullptr);
  // With no bits set the cell stays a formula. Its record has no formula text to shift, and the
  // pasted cell names the same id.
  ASSERT_TRUE(Paste({Mapping({{0, 0}, {0, 0}}, {{2, 0}, {2, 0}})}).ok());
  EXPECT_EQ(At(2, 0), (CellData{model::STCellType_formula, id, 0}));
}

TEST_F(CopyPaste, AFormulaReadsFromItsNewPlace) {
  model::CTFormulaCalcData calc;
  // The formula is held twice, here without the equals sign and in the model part with it. A paste
  // has to rewrite both alike.
  calc.mutable_formula_pr()->mutable_character_data()->set_value("A1+$A$1+SUM(B:B)");
  calc.mutable_formula_model()->add_formula_part_list()->mutable_part_str()->set_value(
      "=A1+$A$1+SUM(B:B)");
  model::CTCellFormulaZuds formula;
  formula.mutable_formula_calc_data_id()->set_value(values().formula_calc_datas.Set(calc));
  const int32_t id = values().formulas.Set(formula);
  sheet().SetCellData(1, 1, {model::STCellType_formula, id, 0});
  sheet().SetCellData(2, 1, {model::STCellType_formula, id, 0});
  // Follows the cell to its formula record and on to the calculation data, and checks on the way
  // that the two copies of the text agree.
  auto text = [&](int row, int col) {
    const model::CTCellFormulaZuds& record = values().formulas.Get(At(row, col).value_id);
    const FormulaCalcDataRef data =
        values().formula_calc_datas.Get(record.formula_calc_data_id().value());
    EXPECT_EQ(data.formula_model().formula_part_list(0).part_str().value(),
              "=" + data.formula_pr().character_data().value());
    return data.formula_pr().character_data().value();
  };
  // The move is 3 rows down and 2 columns right: A1 becomes C4 and B:B becomes D:D, while $A$1 is
  // absolute and stays.
  ASSERT_TRUE(Paste({Mapping({{1, 1}, {2, 1}}, {{4, 3}, {5, 3}})}).ok());
  EXPECT_EQ(text(4, 3), "C4+$A$1+SUM(D:D)");
  // Cells that shared a record share the moved one.
  EXPECT_EQ(At(4, 3).value_id, At(5, 3).value_id);
  // The source still reads as before, so the moved text must go into a record of its own and not
  // into the shared one.
  EXPECT_EQ(text(1, 1), "A1+$A$1+SUM(B:B)");
  // A reference moved off the sheet no longer names a cell.
  ASSERT_TRUE(Paste({Mapping({{1, 1}, {1, 1}}, {{0, 0}, {0, 0}})}).ok());
  // One row up and one column left takes A1 off the sheet, while B:B still has a column to its
  // left and becomes A:A.
  EXPECT_EQ(text(0, 0), "#REF!+$A$1+SUM(A:A)");
}

TEST_F(CopyPaste, RichStringsLoseTheRunsThatAreLeftOut) {
  model::CTRst rich;
  model::CTRElt& text = *rich.add_r();
  text.set_type(model::STREltType_richText);
  text.mutable_t()->set_value("see ");
  model::CTRElt& link = *rich.add_r();
  link.set_type(model::STREltType_hyperlink);
  link.mutable_t()->set_value("here");
  link.mutable_hyperlink()->mutable_url()->set_value("http://a.example");
  model::CTRElt& mention = *rich.add_r();
  mention.set_type(model::STREltType_mention);
  mention.mutable_t()->set_value("@ann");
  // Touching the submessage is enough to make it present, which the last check of this test
  // depends on.
  mention.mutable_mention();
  sheet().SetCellData(0, 0, {model::STCellType_richString, values().AddRichString(rich), 0});

  // The link gives its address, not its shown text "here", and the mention gives its text. No run
  // needs to be rich any more, so the cell becomes a plain string.
  ASSERT_TRUE(Paste({Mapping({{0, 0}, {0, 0}}, {{1, 0}, {1, 0}})}, 0, 2).ok());
  EXPECT_EQ(At(1, 0).type, model::STCellType_string);
  EXPECT_EQ(values().GetString(At(1, 0).value_id), "see http://a.example@ann");

  // Only the mention is flattened. The link keeps the cell a rich string, and the runs keep their
  // number and order.
  ASSERT_TRUE(Paste({Mapping({{0, 0}, {0, 0}}, {{2, 0}, {2, 0}})}, 0, 4).ok());
  ASSERT_EQ(At(2, 0).type, model::STCellType_richString);
  const model::CTRst& kept = values().rich_strings[At(2, 0).value_id];
  EXPECT_EQ(kept.r(1).type(), model::STREltType_hyperlink);
  EXPECT_EQ(kept.r(2).type(), model::STREltType_richText);
  EXPECT_EQ(kept.r(2).t().value(), "@ann");
  EXPECT_FALSE(kept.r(2).has_mention());
}

TEST_F(CopyPaste, TextDataHyperlinksAndValidationsFollowTheCell) {
  sheet().SetTxData(0, 0, {model::STCellExtType_todo, "task", "ann"});
  sheet().SetTxData(0, 1, {model::STCellExtType_star, "3", "bob"});
  model::CTHyperlinkSml link;
  link.mutable_location()->set_value("B2");
  sheet().SetHyperlink(0, 1, link);
  // The result is set to false so that the check after the paste can recognize this very record.
  sheet().SetDataValidation(0, 1, {.data_validation_id = 0, .validation_result = false});
  sheet().SetTxData(1, 0, {model::STCellExtType_star, "1", "cy"});
  ASSERT_TRUE(Paste({Mapping({{0, 0}, {0, 1}}, {{1, 0}, {1, 1}})}).ok());
  // A to-do item stays with its cell and clears the destination's text data.
  EXPECT_EQ(sheet().GetTxDataOrNull(1, 0), nullptr);
  EXPECT_EQ(sheet().GetTxDataOrNull(1, 1)->author, "bob");
  EXPECT_EQ(sheet().GetHyperlink(1, 1)->location().value(), "B2");
  EXPECT_FALSE(sheet().GetDataValidation(1, 1)->validation_result);
  // Left out, they stay as the destination had them.
  ASSERT_TRUE(Paste({Mapping({{2, 0}, {2, 1}}, {{1, 0}, {1, 1}})}, 1 | 4 | 8).ok());
  EXPECT_EQ(sheet().GetTxDataOrNull(1, 1)->author, "bob");
  EXPECT_TRUE(sheet().GetHyperlink(1, 1).has_value());
  EXPECT_NE(sheet().GetDataValidation(1, 1), nullptr);
}

// A cell whose link a paste takes away holds nothing more, as the same sheet rebuilt from its
// stored cells: a later format of its whole column, and a value typed into it, treat it alike.
TEST_F(CopyPaste, ACellLeftWithoutItsLinkHoldsNothing) {
  model::CTHyperlinkSml link;
  link.mutable_location()->set_value("B2");
  sheet().SetHyperlink(1, 1, link);
  sheet().SetHyperlink(2, 1, link);
  // Gives (2, 1) a second reason to have a record, so that the two cells part ways once both lose
  // their links.
  sheet().SetIgnoredError(2, 1, model::STIgnoredErrorType_evalError);
  ASSERT_TRUE(Paste({Mapping({{0, 0}, {1, 0}}, {{1, 1}, {2, 1}})}).ok());
  // The record itself must go, since an empty one left behind would still count as a stored cell.
  EXPECT_EQ(sheet().GetSupportDataOrNull(1, 1), nullptr);
  EXPECT_EQ(sheet().StoredCellsIn({{1, 1}, {1, 1}}).size(), 0u);
  // What else the cell's record holds stays.
  ASSERT_NE(sheet().GetSupportDataOrNull(2, 1), nullptr);
  EXPECT_FALSE(sheet().GetHyperlink(2, 1).has_value());
  EXPECT_TRUE(sheet().HasIgnoredError(2, 1, model::STIgnoredErrorType_evalError));
  // The ignored error was the last thing in the record, so clearing it drops the record too.
  sheet().ClearIgnoredError(2, 1);
  EXPECT_EQ(sheet().GetSupportDataOrNull(2, 1), nullptr);
}

TEST_F(CopyPaste, BlocksEndAtMostAtTheCounts) {
  Number(9, 5, 4);
  // An end equal to a count passes; cells past the counts are not written.
  ASSERT_TRUE(Paste({Mapping({{9, 5}, {10, 5}}, {{0, 0}, {1, 0}})}).ok());
  EXPECT_EQ(At(0, 0).value_id, 4);
  // Row 10 is one past the last row. The empty (8, 5) goes to (9, 0), and the 4 from (9, 5) would
  // land on (10, 0) and is dropped without an error.
  ASSERT_TRUE(Paste({Mapping({{8, 5}, {9, 5}}, {{9, 0}, {10, 0}})}).ok());
  EXPECT_EQ(sheet().GetCellDataPtrOrNull(10, 0), nullptr);
  // The source ends at 10, which equals the row count and passes; the destination ends at 11,
  // which does not.
  const ErrorRef past = Paste({Mapping({{0, 0}, {10, 0}}, {{1, 1}, {11, 1}})});
  // A success is turned into an empty string, so a paste that wrongly passes shows up as a
  // mismatch and the error is read only when there is one.
  EXPECT_EQ(past.ok() ? std::string() : past->ToString(), "[12004]operate out of range.");
  // Two rows onto three: the blocks of a mapping must have the same size.
  const ErrorRef uneven = Paste({Mapping({{0, 0}, {1, 0}}, {{0, 1}, {2, 1}})});
  EXPECT_FALSE(uneven.ok());
}

// Whole columns of the widest sheet cost what they hold.
TEST(CopyPasteWholeColumns, VisitsOnlyWhatTheColumnsHold) {
  // Has to outlive the insertion below, which runs with the checks on and asks for the largest row
  // and column counts.
  const MaxSizeScope format_sizes(false);
  Workbook workbook;
  ASSERT_TRUE(ApplyMutation(workbook,
                            InsertSheetMutation("sheet1", 0, u"S", kSheetRows, kSheetCols,
                                                model::STSheetType_grid),
                            kChecked)
                  .ok());
  Worksheet& sheet = *workbook.sheet_manager().GetWorksheetById("sheet1");
  sheet.SetCellData(3, 0, {model::STCellType_number, 3, 0});
  sheet.SetCellData(kSheetRows - 1, 1, {model::STCellType_number, 9, 0});
  // Lies in the destination, opposite the empty (5, 1), so the paste must also find and clear
  // cells that only the destination holds.
  sheet.SetCellData(5, 3, {model::STCellType_number, 5, 0});
  const Rect source{{0, 0}, {kSheetRows - 1, 1}};
  const Rect destination{{0, 2}, {kSheetRows - 1, 3}};
  ASSERT_TRUE(
      ApplyMutation(workbook, CopyPasteMutation({Mapping(source, destination)}, 0, 0, 0), kChecked)
          .ok());
  EXPECT_EQ(sheet.GetCellDataPtrOrNull(3, 2)->value_id, 3);
  EXPECT_EQ(sheet.GetCellDataPtrOrNull(kSheetRows - 1, 3)->value_id, 9);
  EXPECT_EQ(sheet.GetCellDataPtrOrNull(5, 3), nullptr);
  // Two source cells and their two copies. A record written for each empty cell of the columns
  // would push this far above 4.
  EXPECT_EQ(sheet.StoredCellsIn({{0, 0}, {kOpenBound, kOpenBound}}).size(), 4u);
}

}  // namespace
}  // namespace brevane::docs::core::sheet
