/*
 * Checks that the formulas of conditional formats and data validations keep testing the same cells
 * when rows or columns are inserted or deleted and sheets are deleted, moved or renamed. Each
 * table case starts from a new three-sheet workbook, adds a rule through mutations, applies a
 * single edit and compares the rule's text and place with the expected ones. It then compares the
 * formula graphs that went through the edit with graphs built anew, so a rule whose text is right
 * but whose links went stale still fails. Edits take 0-based indices, while formula texts use
 * 1-based A1 names.
 */
#include "collab/core/sheet/applier/rule_formula_upkeep.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "collab/core/sheet/applier/apply_mutation.h"
#include "collab/core/sheet/applier/test_formula_cell.h"
#include "collab/core/sheet/formula/manager/formula_support.h"
#include "collab/core/sheet/mutation/cell/cell_delta_builder.h"
#include "collab/core/sheet/mutation/cell/cell_mutations.h"
#include "collab/core/sheet/mutation/layout/dimension_mutations.h"
#include "collab/core/sheet/mutation/layout/sheet_mutations.h"
#include "collab/core/sheet/mutation/object/conditional_formatting_mutations.h"
#include "collab/core/sheet/workbook/workbook.h"
#include "collab/core/sheet/worksheet/worksheet.h"

namespace brevane::docs::core::sheet {
namespace {

const ExecuteOptions kChecked{.check_mutations = true};
constexpr model::STDimensionType kRows = model::STDimensionType_row;
constexpr model::STDimensionType kCols = model::STDimensionType_col;

// Three worksheets "Sheet1" to "Sheet3" ("sheet1" to "sheet3") of 20 rows by 10 columns.
class RuleFormulaUpkeep : public testing::Test {
 protected:
  // Runs before the test body and again for each table case, so it replaces the whole workbook
  // rather than adding to it. Ids ("sheet1") and names ("Sheet1") differ only in case: mutations
  // take the id, formulas the name.
  void SetUp() override {
    book_ = std::make_unique<Workbook>();
    for (int i = 0; i < 3; ++i) {
      const std::string number = std::to_string(i + 1);
      const ErrorRef error =
          InsertGridSheet((*book_), "sheet" + number, i, "Sheet" + number, 20, 10);
      ASSERT_TRUE(error.ok()) << error->ToString();
    }
  }

  // Adds an expression rule with `formula` over `ranges` (A1 texts) of `sheet`.
  void AddRule(const std::string& sheet, const std::vector<Rect>& ranges,
               const std::string& formula) {
    ConditionalFormatting format{.id = "cf" + std::to_string(next_id_++)};
    for (const Rect& rect : ranges) format.ranges.emplace_back(sheet, rect);
    auto rule = std::make_shared<model::CTCfRuleMsSml09>();
    rule->set_type(model::STCfType_expression);
    rule->mutable_priority()->set_value(0);
    rule->add_f()->set_value(formula);
    auto parse = (*book_).defined_name_parse_data_source();
    // The model is parsed for the top-left cell of the first range, because a relative reference
    // has meaning only against that cell: over B2:B5, "B2>5" makes each cell test itself.
    formula::ParseDataSourceOf source(parse);
    *rule->add_formula_model() = formula_model::String2FormulaModel(
        formula, format.ranges.front().rect.start.row, format.ranges.front().rect.start.col, sheet,
        &source, formula::ParseType::kOther);
    format.rule = rule;
    const ErrorRef error =
        ApplyMutation((*book_), AddConditionalFormattingMutation(sheet, format), kChecked);
    ASSERT_TRUE(error.ok()) << error->ToString();
  }

  // Null unless there is exactly one format, so that a format that was lost or split in two shows
  // as a failure.
  std::shared_ptr<const ConditionalFormatting> Only(const std::string& sheet) {
    const auto& formats = (*book_)
                              .sheet_manager()
                              .GetWorksheetById(sheet)
                              ->conditional_formatting_manager()
                              .formattings();
    return formats.size() == 1 ? formats.front() : nullptr;
  }

  // The rule's formula text, or "-" when the sheet holds no single format.
  std::string Formula(const std::string& sheet) {
    const auto format = Only(sheet);
    return format == nullptr || format->rule->f_size() == 0 ? "-" : format->rule->f(0).value();
  }

  // The first range as start and end cell, 0-based.
  std::vector<int64_t> Range(const std::string& sheet) {
    const auto format = Only(sheet);
    if (format == nullptr) return {};
    const Rect& rect = format->ranges.front().rect;
    return {rect.start.row, rect.start.col, rect.end.row, rect.end.col};
  }

  // Each worksheet's conditional-format and validation graphs hold the same blocks as graphs built
  // afresh from the formats and rules.
  void ExpectGraphsMatchFormats() {
    ErrorOr<FormulaSupport*> kept = GetFormulaSupport(*book_);
    ASSERT_TRUE(kept.ok());
    // The copy gets its graphs built from the formats and rules as they now stand, which is the
    // measure for the graphs that followed the edit.
    Workbook fresh(*book_);
    ErrorOr<FormulaSupport*> built = GetFormulaSupport(fresh);
    ASSERT_TRUE(built.ok());
    // Lists one worksheet's blocks as text, marked "cf" or "dv" by kind. Sorting takes out the
    // order in which nodes were added, while repeats stay in the list, so a block held twice in
    // one graph and once in the other is a difference.
    const auto blocks = [](FormulaSupport* support, const std::string& id) {
      std::vector<std::string> found;
      WorksheetFormulaManagers* managers = support->ForSheet(id);
      if (managers == nullptr) return found;
      // The ids are fixed, not taken from the workbook, so blocks left on a sheet that the edit
      // deleted are looked for too.
      for (const std::string& sheet : {"sheet1", "sheet2", "sheet3"}) {
        for (const auto& node : managers->conditional_formatting.GetAllNodes(sheet)) {
          // A graph that went through an edit may still hold nodes marked removed; they no longer
          // count as links.
          if (!node->removed()) found.push_back("cf " + node->grid_range().ToString());
        }
        for (const auto& node : managers->data_validation.GetAllNodes(sheet)) {
          if (!node->removed()) found.push_back("dv " + node->grid_range().ToString());
        }
      }
      std::sort(found.begin(), found.end());
      return found;
    };
    for (const std::string& id : book_->sheet_manager().sheet_ids()) {
      EXPECT_EQ(blocks(*kept, id), blocks(*built, id)) << id;
    }
  }

  // Gives the cells of `ranges` (A1 texts, the `sqref`) of `sheet` one custom validation.
  void AddValidation(const std::string& sheet, const std::string& sqref,
                     const std::string& formula1, const std::string& formula2 = "") {
    model::CTDataValidation rule;
    rule.set_type(model::STDataValidationTypeExt_custom);
    rule.mutable_formula1()->set_value(formula1);
    if (!formula2.empty()) rule.mutable_formula2()->set_value(formula2);
    rule.mutable_sqref()->set_value(sqref);
    // Splits the sqref into its areas, "A1:A3 C1:C3" into two; the formulas are written for the
    // top-left cell of the first.
    const std::vector<GridRange> ranges = formula::DvRuleRanges(rule, sheet);
    auto parse = book_->defined_name_parse_data_source();
    formula::ParseDataSourceOf source(parse);
    *rule.mutable_formula_model1() = formula_model::String2FormulaModel(
        formula1, ranges.front().rect.start.row, ranges.front().rect.start.col, sheet, &source,
        formula::ParseType::kOther);
    // A validation is set on cells, so each area takes its own mutation. All of them carry the
    // same rule with the full sqref, which lets two areas of three cells count as one rule with
    // six.
    for (const GridRange& range : ranges) {
      CellDeltaBuilder cell(std::make_shared<ValueStore>(), std::make_shared<XfStore>());
      cell.SetDvRule(rule);
      const ErrorRef error =
          ApplyMutation(*book_,
                        SetCellMutation(range, cell.GenerateCellDelta(), cell.GenerateXfDelta(),
                                        cell.GenerateValueDelta()),
                        kChecked);
      ASSERT_TRUE(error.ok()) << error->ToString();
    }
  }

  // Each rule of the sheet's validated cells as "sqref: formula1[; formula2] @cells", the cells as
  // a count, in rule order.
  std::vector<std::string> Validations(const std::string& sheet) {
    std::vector<std::string> found;
    const auto worksheet = book_->sheet_manager().GetWorksheetById(sheet);
    // Grouped by rule id, so a rule that an edit split would come out as two entries. The count
    // comes from the cells that carry the rule, not from the sqref, and the two can differ.
    for (const auto& [id, cells] : formula::DvRuleCells(*worksheet)) {
      const model::CTDataValidation& rule = worksheet->value_store().data_validations.Get(id);
      std::string text = rule.sqref().value() + ": " + rule.formula1().value();
      if (rule.has_formula2()) text += "; " + rule.formula2().value();
      found.push_back(text + " @" + std::to_string(cells.size()));
    }
    return found;
  }

  // Gives the error's text, empty on success, so that the test body can stop at its own fatal
  // assertion and show the message.
  std::string Apply(const Mutation& mutation) {
    const ErrorRef error = ApplyMutation((*book_), mutation, kChecked);
    return error.ok() ? std::string() : error->ToString();
  }

  std::unique_ptr<Workbook> book_;
  // `SetUp` does not reset it, so ids go on growing over the cases of a table.
  int next_id_ = 0;
};

struct Case {
  const char* what;
  std::string sheet;  // of the rule
  Rect range;
  std::string formula;
  // Makes the mutation only when the case runs; the pointer keeps the concrete type behind the
  // base.
  std::function<std::shared_ptr<Mutation>()> edit;
  std::string expected;
  Rect expected_range;
};

// The closure must capture by value: the default `sheet` is a temporary that dies with the call to
// this function, long before the edit is made.
std::function<std::shared_ptr<Mutation>()> Insert(int index, int count, model::STDimensionType type,
                                                  const std::string& sheet = "sheet1") {
  return [=] { return std::make_shared<InsertDimensionMutation>(index, count, sheet, type); };
}

// Removes lines `index` to `index + count - 1`: Delete(10, 5, kRows) takes the rows named 11 to
// 15, and with them the cell that $H$12 reads.
std::function<std::shared_ptr<Mutation>()> Delete(int index, int count, model::STDimensionType type,
                                                  const std::string& sheet = "sheet1") {
  return [=] { return std::make_shared<DeleteDimensionMutation>(index, count, sheet, type); };
}

TEST_F(RuleFormulaUpkeep, RuleFormulasFollowRowsColumnsAndSheets) {
  // 0-based and inclusive at both ends: rows 1 to 4 of column 1.
  const Rect b2_b5{{1, 1}, {4, 1}};
  // With two rows inserted on top, B2:B5 becomes B4:B7, the rectangle {3, 1} to {6, 1}, and both
  // B2 and $D$1 move down by two. When the range's first row goes, its new top-left cell is the
  // former B3, which tested "B3>5"; that cell is B2 now, so the text stays "B2>5". A text that
  // needs no change is kept as spelled, "b2 > 1" included, but one that is rewritten is printed
  // anew, which drops quotes that the name does not need.
  const std::vector<Case> cases = {
      {"rows inserted above the range move the range and its formula",
       "sheet1",
       b2_b5,
       "B2>$D$1",
       Insert(0, 2, kRows),
       "B4>$D$3",
       {{3, 1}, {6, 1}}},
      {"a relative reference moves with the range where nothing else changes",
       "sheet1",
       b2_b5,
       "B2>Sheet2!$C$3",
       Insert(0, 2, kRows),
       "B4>Sheet2!$C$3",
       {{3, 1}, {6, 1}}},
      {"rows inserted below leave both", "sheet1", b2_b5, "B2>$D$1", Insert(10, 2, kRows),
       "B2>$D$1", b2_b5},
      {"rows inserted between the anchor and an absolute reference move the reference", "sheet1",
       b2_b5, "B2>$D$10", Insert(6, 3, kRows), "B2>$D$13", b2_b5},
      {"columns inserted before the range",
       "sheet1",
       b2_b5,
       "SUM($A$1:A2)>B2",
       Insert(0, 1, kCols),
       "SUM($B$1:B2)>C2",
       {{1, 2}, {4, 2}}},
      {"deleting the range's first row keeps it reading its own cells",
       "sheet1",
       b2_b5,
       "B2>5",
       Delete(1, 1, kRows),
       "B2>5",
       {{1, 1}, {3, 1}}},
      {"deleting rows above the range",
       "sheet1",
       b2_b5,
       "AND(B2>5,$A$1<3)",
       Delete(0, 1, kRows),
       "AND(B1>5,#REF!<3)",
       {{0, 1}, {3, 1}}},
      {"deleting the cells a reference reads gives #REF!", "sheet1", b2_b5, "B2>$H$12",
       Delete(10, 5, kRows), "B2>#REF!", b2_b5},
      {"rows of another sheet move its references, not the range", "sheet1", b2_b5, "B2>Sheet2!C3",
       Insert(0, 4, kRows, "sheet2"), "B2>Sheet2!C7", b2_b5},
      {"quotes that a sheet name does not need go", "sheet1", b2_b5, "B2>'Sheet2'!$C$3",
       Insert(0, 1, kRows, "sheet2"), "B2>Sheet2!$C$4", b2_b5},
      {"rows of another sheet leave formulas that do not read it", "sheet1", b2_b5, "B2>$C$3",
       Insert(0, 4, kRows, "sheet2"), "B2>$C$3", b2_b5},
      {"a rule on a later sheet reading the changed one", "sheet2", b2_b5, "Sheet1!A1=B2",
       Delete(0, 1, kCols), "#REF!=B2", b2_b5},
      {"a rule on an earlier sheet reading the changed one", "sheet1", b2_b5,
       "AND(Sheet2!$A$1=B2,Sheet2!$C$9>0)", Delete(0, 1, kCols, "sheet2"),
       "AND(#REF!=B2,Sheet2!$B$9>0)", b2_b5},
      {"deleting a sheet the rule names", "sheet1", b2_b5, "B2>Sheet2!C3+1",
       [] { return std::make_shared<DeleteSheetMutation>("sheet2", 1); }, "B2>#REF!C3+1", b2_b5},
      {"deleting the end of a run of sheets shrinks the run", "sheet1", b2_b5,
       "SUM(Sheet2:Sheet3!A1)>B2",
       [] { return std::make_shared<DeleteSheetMutation>("sheet3", 2); }, "SUM(Sheet2!A1)>B2",
       b2_b5},
      {"deleting another sheet leaves the rule", "sheet1", b2_b5, "b2 > 1",
       [] { return std::make_shared<DeleteSheetMutation>("sheet2", 1); }, "b2 > 1", b2_b5},
      {"moving a sheet leaves the texts", "sheet1", b2_b5, "B2>Sheet2!A1",
       [] { return std::make_shared<MoveSheetMutation>(1, 0); }, "B2>Sheet2!A1", b2_b5},
      {"renaming a sheet the rule names writes the new name", "sheet1", b2_b5, "B2>Sheet2!$A$1",
       [] { return std::make_shared<SetSheetMetadataMutation>("sheet2", u"My Data"); },
       "B2>'My Data'!$A$1", b2_b5},
      {"renaming another sheet leaves the text", "sheet1", b2_b5, "b2 > Sheet2!a1",
       [] { return std::make_shared<SetSheetMetadataMutation>("sheet3", u"Facts"); },
       "b2 > Sheet2!a1", b2_b5},
      {"setting the name that a sheet has leaves the text", "sheet1", b2_b5, "B2>'Sheet2'!$A$1",
       [] { return std::make_shared<SetSheetMetadataMutation>("sheet2", u"Sheet2"); },
       "B2>'Sheet2'!$A$1", b2_b5},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.what);
    // Replaces the workbook of the case before, whose format would make `Only` find two on the
    // sheet.
    SetUp();
    AddRule(test.sheet, {test.range}, test.formula);
    ASSERT_EQ(Apply(*test.edit()), "");
    EXPECT_EQ(Formula(test.sheet), test.expected);
    // Also checked where the text stays, since a right text says nothing about the links in the
    // graphs.
    ExpectGraphsMatchFormats();
    const Rect& want = test.expected_range;
    EXPECT_EQ(Range(test.sheet),
              (std::vector<int64_t>{want.start.row, want.start.col, want.end.row, want.end.col}));
  }
}

TEST_F(RuleFormulaUpkeep, ValidationFormulasFollowTheirFirstCell) {
  struct DvCase {
    const char* what;
    std::string sheet;
    std::string sqref;
    std::string formula1;
    std::string formula2;
    std::function<std::shared_ptr<Mutation>()> edit;
    std::vector<std::string> expected;
  };
  // Two rows inserted at index 3 stretch B2:B5 to B2:B7, but the new cells carry no validation, so
  // the count stays 4. Deleting row index 1 leaves B2:B4 with 3 cells; $H$9 becomes $H$8, while
  // the relative B2 keeps naming the first cell. Deleting Sheet2 turns only the sheet part of
  // "Sheet2!C3" into #REF!, whereas a deleted cell leaves a bare #REF!. Renaming Sheet1 reaches a
  // rule on another sheet and leaves its Sheet2!$A$1 alone.
  const std::vector<DvCase> cases = {
      {"rows above move the ranges and the relative cells",
       "sheet1",
       "B2:C3",
       "B2>$D$1",
       "",
       Insert(0, 2, kRows),
       {"B4:C5: B4>$D$3 @4"}},
      {"a rule over two areas stays one rule",
       "sheet1",
       "A1:A3 C1:C3",
       "A1<>\"\"",
       "",
       Insert(0, 1, kCols),
       {"B1:B3 D1:D3: B1<>\"\" @6"}},
      {"rows inside the range stretch it; the formula stays",
       "sheet1",
       "B2:B5",
       "B2>0",
       "",
       Insert(3, 2, kRows),
       {"B2:B7: B2>0 @4"}},
      {"both formulas of a between rule follow",
       "sheet1",
       "B2:B3",
       "$D$5",
       "$E$5+B2",
       Insert(0, 1, kRows),
       {"B3:B4: $D$6; $E$6+B3 @2"}},
      {"deleting the first row of the range reads the next cell",
       "sheet1",
       "B2:B5",
       "AND(B2>0,B2<$H$9)",
       "",
       Delete(1, 1, kRows),
       {"B2:B4: AND(B2>0,B2<$H$8) @3"}},
      {"deleting the cells read gives #REF!",
       "sheet1",
       "B2:B3",
       "B2>$H$12",
       "",
       Delete(10, 5, kRows),
       {"B2:B3: B2>#REF! @2"}},
      {"changes below leave the text byte for byte",
       "sheet1",
       "B2:B3",
       "b2 > 1",
       "",
       Insert(10, 1, kRows),
       {"B2:B3: b2 > 1 @2"}},
      {"another sheet's rows move the references to it only",
       "sheet2",
       "B2:B3",
       "B2>Sheet1!$C$3",
       "",
       Insert(0, 4, kRows),
       {"B2:B3: B2>Sheet1!$C$7 @2"}},
      {"a literal list stays",
       "sheet1",
       "B2:B3",
       "\"a,b\"",
       "",
       Insert(0, 1, kRows),
       {"B3:B4: \"a,b\" @2"}},
      {"deleting a sheet the rule names",
       "sheet1",
       "B2:B3",
       "B2>Sheet2!C3",
       "",
       [] { return std::make_shared<DeleteSheetMutation>("sheet2", 1); },
       {"B2:B3: B2>#REF!C3 @2"}},
      {"renaming a sheet the rule names, the rule's own included",
       "sheet2",
       "B2:B3",
       "B2>Sheet1!C3",
       "Sheet2!$A$1",
       [] { return std::make_shared<SetSheetMetadataMutation>("sheet1", u"Facts"); },
       {"B2:B3: B2>Facts!C3; Sheet2!$A$1 @2"}},
      {"setting the name that a sheet has",
       "sheet2",
       "B2:B3",
       "B2>'Sheet1'!C3",
       "",
       [] { return std::make_shared<SetSheetMetadataMutation>("sheet1", u"Sheet1"); },
       {"B2:B3: B2>'Sheet1'!C3 @2"}},
  };
  for (const DvCase& test : cases) {
    SCOPED_TRACE(test.what);
    SetUp();
    AddValidation(test.sheet, test.sqref, test.formula1, test.formula2);
    ASSERT_EQ(Apply(*test.edit()), "");
    // Compares the whole list, so an old rule left on some cell beside the new one fails the case.
    EXPECT_EQ(Validations(test.sheet), test.expected);
    ExpectGraphsMatchFormats();
  }
}

}  // namespace
}  // namespace brevane::docs::core::sheet
