/*
 * Builds a small workbook, applies one change through ApplyMutation and compares the formula text
 * of chosen cells with what an export should write. An edit is kept as a function that makes its
 * mutation, so a table can list edits as data and build them when their case runs. The fixture
 * supplies the round trip: SetUp makes the sheets, Apply runs a mutation, and Text reads a cell
 * back through the worksheet's value store. The two table tests call SetUp again for each case,
 * because an edit shifts, renames or deletes the sheets that the next case would start from.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "collab/core/sheet/applier/apply_mutation.h"
#include "collab/core/sheet/applier/test_formula_cell.h"
#include "collab/core/sheet/formula/manager/formula_support.h"
#include "collab/core/sheet/formula/rule/rule_formula_rewrite.h"
#include "collab/core/sheet/mutation/base/grid_ranges.h"
#include "collab/core/sheet/mutation/cell/cell_mutations.h"
#include "collab/core/sheet/mutation/layout/dimension_mutations.h"
#include "collab/core/sheet/mutation/layout/range_mutations.h"
#include "collab/core/sheet/mutation/layout/sheet_mutations.h"
#include "collab/core/sheet/store/calc_data_store.h"
#include "collab/core/sheet/workbook/workbook.h"
#include "collab/core/sheet/worksheet/worksheet.h"

namespace brevane::docs::core::sheet {
namespace {

// Turns the mutation checks on, so that an edit which its check refuses comes back from Apply as
// an error text and fails the case.
const ExecuteOptions kChecked{.check_mutations = true};
constexpr model::STDimensionType kRows = model::STDimensionType_row;
constexpr model::STDimensionType kCols = model::STDimensionType_col;

using Edit = std::function<std::shared_ptr<Mutation>()>;

// The index is zero-based and the new lines go in before it: Insert(0, 2, kRows) moves B5 to B7,
// and Insert(4, 3, kRows) opens three rows above row 5.
Edit Insert(int index, int count, model::STDimensionType type,
            const std::string& sheet = "sheet1") {
  // Captures by value, since the function runs long after the arguments, and the temporary string
  // behind `sheet`, are gone.
  return [=] { return std::make_shared<InsertDimensionMutation>(index, count, sheet, type); };
}

// Starts at the zero-based `index`: Delete(4, 1, kRows) takes away row 5, and Delete(1, 1, kCols)
// column B.
Edit Delete(int index, int count, model::STDimensionType type,
            const std::string& sheet = "sheet1") {
  return [=] { return std::make_shared<DeleteDimensionMutation>(index, count, sheet, type); };
}

// Takes the sheet's id and its zero-based place together; the cases pass the pair that SetUp gave,
// such as "sheet3" at 2.
Edit DeleteSheet(const std::string& sheet, int index) {
  return [=] { return std::make_shared<DeleteSheetMutation>(sheet, index); };
}

Edit Rename(const std::string& sheet, const std::u16string& name) {
  return [=] { return std::make_shared<SetSheetMetadataMutation>(sheet, name); };
}

// Pastes the cell `from` of "sheet1" onto its cell `to`, whole.
Edit Paste(Location from, Location to) {
  // The mapping is built inside the function, so each call makes a mutation of its own. Source and
  // destination are ranges of a single cell, with the same location as start and end.
  return [=] {
    PasteMapping mapping;
    *mapping.mutable_source() = ToGridRangeData(GridRange("sheet1", {from, from}));
    *mapping.mutable_destination() = ToGridRangeData(GridRange("sheet1", {to, to}));
    return std::make_shared<CopyPasteMutation>(std::vector<PasteMapping>{mapping}, 0, 0, 0);
  };
}

// Worksheets "Data", "Other" and "Gone" ("sheet1" to "sheet3") of 20 rows by 10 columns, whose
// formulas come as an import of a file makes them.
class CellFormulaRewrite : public testing::Test {
 protected:
  // Replaces the whole workbook before adding sheets, so a second call within one test starts
  // afresh and does not meet ids that are already there.
  void SetUp() override {
    book_ = Workbook();
    int index = 0;
    for (const char* name : {"Data", "Other", "Gone"}) {
      // The id counts from 1 and the place from 0, so the id has to be formed before `index++`:
      // "Gone" becomes "sheet3" at place 2.
      const std::string id = "sheet" + std::to_string(index + 1);
      const ErrorRef error = InsertGridSheet(book_, id, index++, name, 20, 10);
      ASSERT_TRUE(error.ok()) << error->ToString();
    }
  }

  // The formula text that an export writes for the cell: the file's text while it stands, else
  // the model printed for the cell; "-" for a cell without a formula.
  std::string Text(const std::string& sheet, int row, int col) {
    const std::shared_ptr<Worksheet> worksheet = book_.sheet_manager().GetWorksheetById(sheet);
    const model::CTFormulaModel* model = GetFormulaModel(*worksheet, row, col);
    // Returning here also covers the lookups below, which dereference the cell's data without a
    // test: they run just for a cell that has a formula model.
    if (model == nullptr) return "-";
    const ValueStore& values = worksheet->value_store();
    // The way to the formula's text has two steps: the cell's value id finds the formula record,
    // and the id in that record finds the calculation data.
    const model::CTCellFormulaZuds& formula =
        values.formulas.Get(worksheet->GetCellDataPtrOrNull(row, col)->value_id);
    const FormulaCalcDataRef calc =
        values.formula_calc_datas.Get(formula.formula_calc_data_id().value());
    // The stored text lacks its leading "=", which is put back here. Nothing else is touched, so
    // "=b5 + 1" keeps its small letter and spaces; a formula printed from its model reads like
    // "=B2+1" instead, which lets a case tell the two apart.
    if (calc.formula_pr().has_character_data()) {
      return "=" + calc.formula_pr().character_data().value();
    }
    // This object has to outlive the print, which looks up sheet and defined names through it. The
    // row and column go in too, because cells that share one model differ in their text by their
    // place.
    const formula::WorkbookRuleFormulaNames names(book_);
    return formula_model::FormulaModel2String(*model, row, col, names.names().sheet_name_of,
                                              names.names().defined_name_of,
                                              formula_model::FormulaSerializeType::kXlsx);
  }

  // Success is the empty string, so a test that compares with "" shows the error's own text when
  // the change fails.
  std::string Apply(const Mutation& mutation) {
    const ErrorRef error = ApplyMutation(book_, mutation, kChecked);
    return error.ok() ? std::string() : error->ToString();
  }

  Workbook book_;
};

// `formula` is written at `at` before the edit, and `expected` is read at `moved_to` after it. The
// two places differ when the edit shifts the cell that holds the formula.
struct Case {
  const char* what;
  std::string sheet;  // of the formula
  Location at;
  std::string formula;
  Edit edit;
  Location moved_to;
  std::string expected;
};

TEST_F(CellFormulaRewrite, ImportedFormulasFollowRowsColumnsAndSheets) {
  // Locations are zero-based row, then column: {0, 2} is C1, and two rows inserted above take it
  // to {2, 2}, which is C3.
  const Location c1{0, 2};
  const Location a1{0, 0};
  // For "=SUM(B4:B6)" the rows are 3 to 5 by index. Three rows inserted at 4 fall inside, so the
  // start stays, the end goes from 5 to 8, and the text reads B4:B9; the formula in C1 lies above
  // the insertion and keeps its place. Cases whose expected text equals the input, odd spacing and
  // letter case included, show that the edit left the file's text standing.
  const std::vector<Case> cases = {
      {"rows inserted above move the cell and what it reads",
       "sheet1",
       c1,
       "=B5",
       Insert(0, 2, kRows),
       {2, 2},
       "=B7"},
      {"an absolute reference follows too",
       "sheet1",
       c1,
       "=$B$5",
       Insert(0, 2, kRows),
       {2, 2},
       "=$B$7"},
      {"a range inserted into grows", "sheet1", c1, "=SUM(B4:B6)", Insert(4, 3, kRows), c1,
       "=SUM(B4:B9)"},
      {"a text that nothing concerns stays as the file wrote it", "sheet1", c1, "=b5 + 1",
       Insert(10, 2, kRows), c1, "=b5 + 1"},
      {"a moved cell writes its relative references again",
       "sheet1",
       {5, 2},
       "=b1 + 1",
       Insert(0, 1, kRows),
       {6, 2},
       "=B2+1"},
      {"whole columns stay whole",
       "sheet1",
       c1,
       "=SUM(B:B)",
       Insert(0, 2, kRows),
       {2, 2},
       "=SUM(B:B)"},
      {"columns inserted before",
       "sheet1",
       c1,
       "=B5*$A$1",
       Insert(0, 1, kCols),
       {0, 3},
       "=C5*$B$1"},
      {"another sheet's formula follows the changed sheet", "sheet2", a1, "=Data!B5",
       Insert(0, 2, kRows), a1, "=Data!B7"},
      {"whole rows of another sheet", "sheet2", a1, "=SUM(Data!5:5)", Insert(0, 2, kRows), a1,
       "=SUM(Data!7:7)"},
      {"a quoted name reads the same sheet", "sheet2", a1, "='Data'!B5+1", Insert(0, 1, kRows), a1,
       "=Data!B6+1"},
      {"a sheet named in other letter case is the same sheet", "sheet2", a1, "=data!B5+DATA!C1",
       Insert(0, 2, kRows), a1, "=Data!B7+Data!C3"},
      {"a run of sheets named in other letter case", "sheet2", a1, "=SUM(data:gone!A1)",
       DeleteSheet("sheet3", 2), a1, "=SUM(Data:Other!A1)"},
      {"a formula that does not read the changed sheet stays", "sheet2", a1, "=Other!B5",
       Insert(0, 2, kRows), a1, "=Other!B5"},
      {"deleted cells read #REF!", "sheet2", a1, "=Data!B5", Delete(4, 1, kRows), a1, "=#REF!"},
      {"a range cut by a deletion shrinks", "sheet2", a1, "=SUM(Data!B4:B6)", Delete(4, 1, kRows),
       a1, "=SUM(Data!B4:B5)"},
      {"deleted columns", "sheet2", a1, "=Data!C5", Delete(1, 1, kCols), a1, "=Data!B5"},
      {"a deleted sheet named alone reads #REF!", "sheet2", a1, "=Gone!A1+1",
       DeleteSheet("sheet3", 2), a1, "=#REF!A1+1"},
      {"a run of sheets ending at a deleted sheet shrinks", "sheet2", a1, "=SUM(Data:Gone!A1)",
       DeleteSheet("sheet3", 2), a1, "=SUM(Data:Other!A1)"},
      {"a sheet that no sheet is named stays when another goes", "sheet2", a1, "=Nowhere!A1",
       DeleteSheet("sheet3", 2), a1, "=Nowhere!A1"},
      {"whole rows without a letter follow",
       "sheet1",
       c1,
       "=SUM(5:6)",
       Insert(0, 2, kRows),
       {2, 2},
       "=SUM(7:8)"},
      {"a formula that reads no cell stays",
       "sheet1",
       c1,
       "=1+2",
       Insert(0, 2, kRows),
       {2, 2},
       "=1+2"},
      {"a renamed sheet is written with its new name", "sheet2", a1, "=Data!B5 + Gone!A1",
       Rename("sheet1", u"New Data"), a1, "='New Data'!B5+Gone!A1"},
      {"a rename reaches a sheet named in other letter case", "sheet2", a1, "=data!B5",
       Rename("sheet1", u"New Data"), a1, "='New Data'!B5"},
      {"a formula that does not name the renamed sheet stays", "sheet2", a1, "=gone!a1",
       Rename("sheet1", u"New Data"), a1, "=gone!a1"},
      {"the name a sheet has already renames nothing", "sheet2", a1, "=data!B5 + 1",
       Rename("sheet1", u"Data"), a1, "=data!B5 + 1"},
      {"nor on the sheet itself", "sheet1", a1, "=data!B5 + 1", Rename("sheet1", u"Data"), a1,
       "=data!B5 + 1"},
  };
  for (const Case& one : cases) {
    SCOPED_TRACE(one.what);
    SetUp();
    ASSERT_FALSE(SetImportedFormulaCell(book_, one.sheet, one.at.row, one.at.col, one.formula));
    // Reading the text back before the edit proves that the import kept it, so a difference
    // afterwards is the edit's doing. A failure up to here or in the edit ends the test, while a
    // wrong final text is reported and the table goes on.
    ASSERT_EQ(Text(one.sheet, one.at.row, one.at.col), one.formula);
    ASSERT_EQ(Apply(*one.edit()), "");
    EXPECT_EQ(Text(one.sheet, one.moved_to.row, one.moved_to.col), one.expected);
  }
}

// A formula that was shifted both in its manager and in the store would read B9 after two inserted
// rows, not B7.
TEST_F(CellFormulaRewrite, ParsedFormulasAreRewrittenOnce) {
  // One formula that the managers hold and one kept as text, on the changed sheet and another.
  ASSERT_FALSE(SetFormulaCell(book_, "sheet1", 0, 2, "=B5"));
  ASSERT_FALSE(SetImportedFormulaCell(book_, "sheet1", 1, 2, "=B5"));
  ASSERT_FALSE(SetFormulaCell(book_, "sheet2", 0, 0, "=Data!B5"));
  ASSERT_FALSE(SetImportedFormulaCell(book_, "sheet2", 1, 0, "=Data!B5"));
  ASSERT_EQ(Apply(InsertDimensionMutation(0, 2, "sheet1", kRows)), "");
  // Both formulas of "sheet1" move down by two rows with their cells, from C1 to C3 and from C2 to
  // C4; those of "sheet2" stay in place and change their text alone.
  EXPECT_EQ(Text("sheet1", 2, 2), "=B7");
  EXPECT_EQ(Text("sheet1", 3, 2), "=B7");
  EXPECT_EQ(Text("sheet2", 0, 0), "=Data!B7");
  EXPECT_EQ(Text("sheet2", 1, 0), "=Data!B7");
  // A second change meets the formulas parsed by the first.
  ASSERT_EQ(Apply(DeleteDimensionMutation(0, 1, "sheet1", kRows)), "");
  // Deleting the first row lifts the cells too, so C3 now holds the formula that was in C4. Both
  // reads here thus look at formulas that came in as text.
  EXPECT_EQ(Text("sheet1", 2, 2), "=B6");
  EXPECT_EQ(Text("sheet2", 1, 0), "=Data!B6");
}

// A formula filled down a column has one model in every row, which the cells share; a change that
// concerns some of the cells gives those a model of their own and leaves the others as they were.
TEST_F(CellFormulaRewrite, AChangeOfSomeCellsOfAFilledDownColumnLeavesTheOthers) {
  struct ColumnCase {
    const char* what;
    Edit edit;
    std::vector<std::string> expected;  // C2 to C8.
  };
  // Take the row inserted at index 3. The formula in C4 moves to C5 but still reads B3, now two
  // rows up, so it no longer fits the shared model. The one in C5 moves to C6 and its B4 becomes
  // B5, still one row up. The new C4 is empty and reads "-".
  const std::vector<ColumnCase> cases = {
      {"rows inserted between a cell and the cell it reads",
       Insert(3, 1, kRows),
       {"=B1+Other!$A$1", "=B2+Other!$A$1", "-", "=B3+Other!$A$1", "=B5+Other!$A$1",
        "=B6+Other!$A$1", "-"}},
      {"a row deleted that one cell reads",
       Delete(2, 1, kRows),
       {"=B1+Other!$A$1", "=#REF!+Other!$A$1", "=B3+Other!$A$1", "=B4+Other!$A$1", "-", "-", "-"}},
      {"one cell written anew",
       [] {
         // The part's value carries its own "=", because Text returns a printed model as it is and
         // adds the sign just to a file's text.
         model::CTFormulaCalcData calc;
         calc.mutable_formula_model()->add_formula_part_list()->mutable_part_str()->set_value("=7");
         return std::make_shared<SetRangeMutation>(FormulaCellData("sheet1", 3, 2, calc));
       },
       {"=B1+Other!$A$1", "=B2+Other!$A$1", "=7", "=B4+Other!$A$1", "=B5+Other!$A$1", "-", "-"}},
      {"one cell of the column pasted below it",
       Paste({1, 2}, {6, 2}),
       {"=B1+Other!$A$1", "=B2+Other!$A$1", "=B3+Other!$A$1", "=B4+Other!$A$1", "=B5+Other!$A$1",
        "=B6+Other!$A$1", "-"}},
      {"another cell pasted over one of the column",
       Paste({0, 0}, {2, 2}),
       {"=B1+Other!$A$1", "=D4", "=B3+Other!$A$1", "=B4+Other!$A$1", "=B5+Other!$A$1", "-", "-"}},
      {"rows inserted in the sheet that every cell reads",
       Insert(0, 1, kRows, "sheet2"),
       {"=B1+Other!$A$2", "=B2+Other!$A$2", "=B3+Other!$A$2", "=B4+Other!$A$2", "=B5+Other!$A$2",
        "-", "-"}},
      {"the sheet that every cell reads deleted",
       DeleteSheet("sheet2", 1),
       {"=B1+#REF!$A$1", "=B2+#REF!$A$1", "=B3+#REF!$A$1", "=B4+#REF!$A$1", "=B5+#REF!$A$1", "-",
        "-"}},
      {"the sheet that every cell reads renamed",
       Rename("sheet2", u"Next"),
       {"=B1+Next!$A$1", "=B2+Next!$A$1", "=B3+Next!$A$1", "=B4+Next!$A$1", "=B5+Next!$A$1", "-",
        "-"}},
  };
  for (const ColumnCase& one : cases) {
    SCOPED_TRACE(one.what);
    // Each case needs the unsplit column again; the edit before it may have given some cells other
    // models.
    SetUp();
    // A1 holds a formula of its own, for a paste; C2:C6 one filled down.
    ASSERT_FALSE(SetFormulaCell(book_, "sheet1", 0, 0, "=B2"));
    // `row` is zero-based as the cell's place but one-based in the text, so it names the row
    // above: row 1 is C2 and gets "=B1+Other!$A$1". The equal distance is what lets the five cells
    // share a model.
    for (int row = 1; row <= 5; ++row) {
      ASSERT_FALSE(
          SetFormulaCell(book_, "sheet1", row, 2, "=B" + std::to_string(row) + "+Other!$A$1"));
    }
    // The column's five cells share one model, A1 has another.
    const FormulaCalcDataStore& stored =
        book_.sheet_manager().GetWorksheetById("sheet1")->value_store().formula_calc_datas;
    // Without this count the cases could pass on cells that had a model each, and would say
    // nothing about splitting a shared one.
    ASSERT_EQ(stored.model_count(), 2u);
    ASSERT_EQ(Apply(*one.edit()), "");
    std::vector<std::string> column;
    // Reads C2 to C8, two rows more than were filled, so that cells pushed down or pasted below
    // the column are seen and a cell left behind by mistake shows as something other than "-".
    for (int row = 1; row <= 7; ++row) column.push_back(Text("sheet1", row, 2));
    EXPECT_EQ(column, one.expected);
  }
}

}  // namespace
}  // namespace brevane::docs::core::sheet
