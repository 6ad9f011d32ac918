/*
 * Checks the texts, kinds and models that conditional-format and data-validation rules give when
 * they are calculated, imported or exported. Small helpers build rule messages field by field, and
 * tables pair each rule with the exact formula text expected for one fixed cell, so a changed
 * space or bracket in the generators fails a case. The calculation texts are compared as plain
 * strings and are not evaluated here. The import and export checks also need a parsed model beside
 * the text, which comes from parsing against a small list of sheets.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "collab/core/sheet/formula/rule/conditional_formatting_formula_generator.h"
#include "collab/core/sheet/formula/rule/data_validation_formula_generator.h"
#include "collab/core/sheet/formula/testing/sheet_list_source.h"

namespace brevane::docs::core::sheet::formula {
namespace {

// Each string of `f` becomes one operand in order, so {"1", "2"} gives a rule with two `f` entries
// and the default gives one with none. The operator and the custom type are written even when they
// are the PBDEFAULT values.
model::CTCfRuleMsSml09 Rule(model::STCfType type, model::STConditionalFormattingOperator op,
                            std::vector<std::string> f = {},
                            model::STCustomConditionalFormattingType zuds =
                                model::STCustomConditionalFormattingType_PBDEFAULT) {
  model::CTCfRuleMsSml09 rule;
  rule.set_type(type);
  rule.set_operator_keyword(op);
  rule.set_zuds_type(zuds);
  for (const std::string& value : f) rule.add_f()->set_value(value);
  return rule;
}

// Takes the rule by value, so the caller's rule stays as it was. An empty `text` still creates the
// text field, which lets a case tell "present but empty" from "not set".
model::CTCfRuleMsSml09 WithText(model::CTCfRuleMsSml09 rule, const std::string& text) {
  rule.mutable_text()->set_value(text);
  return rule;
}

// Corners are zero-based row and column with the end included: {2, 1} to {3, 2} is B3:C4. Hence
// the expected texts test B3, the top-left cell, and aggregate over $B$3:$C$4.
const std::vector<GridRange> kB3 = {GridRange("id-Sheet1", {2, 1}, {3, 2})};

// One case for each shape of text. A rule whose operands do not fit its operator, such as
// greaterThan with two, and kinds without a formula, such as iconSet and top10, are expected to
// give an empty text.
TEST(ConditionalFormattingFormulaTest, Texts) {
  using model::STCfType_cellIs;
  const auto number = model::STCustomConditionalFormattingType_number;
  const auto date = model::STCustomConditionalFormattingType_date;
  const auto text = model::STCustomConditionalFormattingType_text;
  const auto none = model::STConditionalFormattingOperator_PBDEFAULT;
  // The expected text compares TODAY() with FLOOR(B3,1), because a date with a time has a
  // fraction: a value of 45000.75 is floored to 45000 and so still matches its day.
  model::CTCfRuleMsSml09 today = Rule(model::STCfType_timePeriod, none, {}, date);
  today.set_time_period(model::STTimePeriod_today);
  // A fixed lower end of 0 and an upper end taken from the data. The expected text puts the lower
  // end into the COND_MAX of the upper one as well, beside the maximum of $B$3:$C$4.
  model::CTCfRuleMsSml09 bar = Rule(model::STCfType_dataBar, none);
  bar.mutable_data_bar()->add_cfvo()->set_type(model::STCfvoTypeMsSml09_num);
  bar.mutable_data_bar()->mutable_cfvo(0)->mutable_f()->set_value("0");
  bar.mutable_data_bar()->add_cfvo()->set_type(model::STCfvoTypeMsSml09_max);
  // Three stops of type num without values. The text expected for them is the two-color one,
  // running from the minimum to the maximum of the range.
  model::CTCfRuleMsSml09 scale = Rule(model::STCfType_colorScale, none);
  for (int i = 0; i < 3; ++i)
    scale.mutable_color_scale()->add_cfvo()->set_type(model::STCfvoTypeMsSml09_num);
  // Single operands are tried as numbers first: "10" gives IFERROR(VALUE("10"),10). For $C$1,
  // VALUE("$C$1") fails on the quoted reference, so IFERROR falls back to the live $C$1. An
  // operand with a leading "=" goes in unquoted on both sides, as VALUE(C1),C1.
  const struct {
    model::CTCfRuleMsSml09 rule;
    const char* text;
  } cases[] = {
      {Rule(STCfType_cellIs, model::STConditionalFormattingOperator_greaterThan, {"10"}, number),
       "B3>IFERROR(VALUE(\"10\"),10)"},
      {Rule(STCfType_cellIs, model::STConditionalFormattingOperator_greaterThan, {"1", "2"},
            number),
       ""},
      {Rule(STCfType_cellIs, model::STConditionalFormattingOperator_between, {"1", "=C1"}, number),
       "IF(B3>=MIN(\"1\",C1),B3<=MAX(\"1\",C1))"},
      {Rule(STCfType_cellIs, model::STConditionalFormattingOperator_notBetween, {"1", "2"}),
       "NOT(IF(B3>=MIN(\"1\",\"2\"),B3<=MAX(\"1\",\"2\")))"},
      {Rule(STCfType_cellIs, model::STConditionalFormattingOperator_lessThan, {"=C1"}, number),
       "B3<IFERROR(VALUE(C1),C1)"},
      // A file's operands that are no numbers are formulas: references or quoted texts.
      {Rule(STCfType_cellIs, model::STConditionalFormattingOperator_equal, {"'My Sheet'!$B$1"},
            text),
       "B3=IFERROR(VALUE(\"'My Sheet'!$B$1\"),'My Sheet'!$B$1)"},
      {WithText(Rule(STCfType_cellIs, model::STConditionalFormattingOperator_equal, {"$C$1"}, text),
                ""),
       "B3=IFERROR(VALUE(\"$C$1\"),$C$1)"},
      {Rule(STCfType_cellIs, model::STConditionalFormattingOperator_equal, {"\"a\""}, text),
       "B3=IFERROR(VALUE(\"\"\"a\"\"\"),\"a\")"},
      {Rule(STCfType_cellIs, model::STConditionalFormattingOperator_between, {"1", "Other!$B$1"},
            text),
       "IF(B3>=MIN(1,Other!$B$1),B3<=MAX(1,Other!$B$1))"},
      {WithText(Rule(model::STCfType_containsText, none), "a\"b"),
       "NOT(ISERROR(SEARCH(\"a\"\"b\",B3)))"},
      {WithText(Rule(STCfType_cellIs, model::STConditionalFormattingOperator_equal, {}, text), "x"),
       "TEXT(B3,\"G/通用格式\")=TEXT(\"x\",\"G/通用格式\")"},
      {WithText(Rule(model::STCfType_beginsWith, none), "ab"), "LEFT(B3,LEN(\"ab\"))=\"ab\""},
      {Rule(model::STCfType_containsBlanks, none), "ISBLANK(B3)"},
      {Rule(model::STCfType_notContainsErrors, none), "NOT(ISERROR(B3))"},
      {Rule(STCfType_cellIs, model::STConditionalFormattingOperator_lessThan, {"TODAY()"}, date),
       "IF(ISNUMBER(B3), B3<TODAY())"},
      {Rule(STCfType_cellIs, model::STConditionalFormattingOperator_greaterThan, {"2024-01-31"},
            date),
       "IF(ISNUMBER(B3), B3>DATEVALUE(\"2024-01-31\"))"},
      {Rule(STCfType_cellIs, model::STConditionalFormattingOperator_equal, {}, date),
       "IF(ISNUMBER(B3), B3=DATEVALUE(\"\"))"},
      {today, "TODAY()=FLOOR(B3,1)"},
      {Rule(STCfType_cellIs, model::STConditionalFormattingOperator_between, {"a", "b"}, date),
       "IF(ISNUMBER(B3),IF(B3>=MIN(DATEVALUE(\"a\"),DATEVALUE(\"b\")),B3<=MAX(DATEVALUE(\"a\"),"
       "DATEVALUE(\"b\"))))"},
      {Rule(model::STCfType_duplicateValues, none), "COND_REPEATED_VALUE(B3,$B$3:$C$4)"},
      {Rule(model::STCfType_uniqueValues, none),
       "(COND_COUNT_VALUE($B$3:$C$4,B3)*NOT(ISBLANK(B3)))=1"},
      {bar, "COND_DATA_BAR(0,COND_MAX(0,COND_MAX($B$3:$C$4)),B3)"},
      {scale, "COND_TWO_COLOR_SCALE(COND_MIN($B$3:$C$4),COND_MAX($B$3:$C$4),B3)"},
      {Rule(model::STCfType_expression, none, {"=A1>0"}), "=A1>0"},
      {Rule(model::STCfType_iconSet, none), ""},
      {Rule(model::STCfType_top10, none), ""},
  };
  for (const auto& c : cases) {
    // The expected text is also the failure message, since the table has no case names; cases that
    // expect an empty text fail without a label.
    EXPECT_EQ(GenerateCfFormulaString(c.rule, kB3, false), c.text) << c.text;
  }
  // With the last argument true, this rule gives its quoted operand alone, not a comparison with
  // B3.
  EXPECT_EQ(GenerateCfFormulaString(
                WithText(Rule(STCfType_cellIs, model::STConditionalFormattingOperator_equal), "x"),
                kB3, true),
            "\"x\"");
  // A file counts a cell of spaces as blank.
  EXPECT_EQ(GenerateCfFormulaString(Rule(model::STCfType_containsBlanks, none), kB3, true),
            "LEN(TRIM(B3))=0");
  // The counterpart of the check above: a cell holding two spaces trims to length 0, so it must
  // fail here and pass there.
  EXPECT_EQ(GenerateCfFormulaString(Rule(model::STCfType_notContainsBlanks, none), kB3, true),
            "LEN(TRIM(B3))>0");
  // Without ranges there is no anchor cell to write into the formula, so the text is empty.
  EXPECT_EQ(GenerateCfFormulaString(Rule(model::STCfType_containsBlanks, none), {}, false), "");
  const std::vector<GridRange> two = {GridRange("s", {2, 1}, {3, 2}),
                                      GridRange("s", {4, 0}, {5, 0})};
  // The anchor is the corner of the box around all ranges: the smallest row, 2, comes from the
  // first range and the smallest column, 0, from the second. The result, A3, lies in neither
  // range.
  EXPECT_EQ(GetCfFormulaModelAnchorLocation(two), std::make_pair(2, 0));
}

TEST(ConditionalFormattingFormulaTest, KindsAndChecks) {
  const auto none = model::STConditionalFormattingOperator_PBDEFAULT;
  const model::CTCfRuleMsSml09 cell_is =
      Rule(model::STCfType_cellIs, model::STConditionalFormattingOperator_greaterThan, {"5"});
  // The same rule, with no custom type set, has a kind only when the flag is true.
  EXPECT_EQ(GetCfFormulaType(cell_is, false), CfFormulaType::kNone);
  EXPECT_EQ(GetCfFormulaType(cell_is, true), CfFormulaType::kNumberGreater);
  // A non-empty text keeps the operand from being read as a number comparison, while an empty one
  // counts as no text.
  EXPECT_EQ(GetCfFormulaType(WithText(cell_is, "a"), true), CfFormulaType::kNone);
  EXPECT_EQ(GetCfFormulaType(WithText(cell_is, ""), true), CfFormulaType::kNumberGreater);
  // Three different operators share one kind for dates, so the kind alone does not tell which
  // comparison the rule makes.
  for (auto op : {model::STConditionalFormattingOperator_lessThanOrEqual,
                  model::STConditionalFormattingOperator_equal,
                  model::STConditionalFormattingOperator_notEqual}) {
    EXPECT_EQ(GetCfFormulaType(Rule(model::STCfType_cellIs, op, {},
                                    model::STCustomConditionalFormattingType_date),
                               true),
              CfFormulaType::kDateEqual);
  }
  EXPECT_TRUE(ShouldCfExportWithFormula(Rule(model::STCfType_containsErrors, none)));
  EXPECT_FALSE(ShouldCfExportWithFormula(Rule(model::STCfType_expression, none, {"A1"})));
  // The rule type and the date kind are enough here; no time period is set on the rule.
  EXPECT_TRUE(ShouldCfExportWithTimePeriod(
      Rule(model::STCfType_timePeriod, none, {}, model::STCustomConditionalFormattingType_date)));
  // A time period does not make up for a missing operator and operand on a cellIs rule.
  model::CTCfRuleMsSml09 period = Rule(model::STCfType_cellIs, none);
  period.set_time_period(model::STTimePeriod_today);
  EXPECT_FALSE(CheckIsValidCfForExport(period));

  SheetListSource source({"Sheet1"});
  model::CTCfRuleMsSml09 constant =
      Rule(model::STCfType_cellIs, model::STConditionalFormattingOperator_greaterThan, {"5"},
           model::STCustomConditionalFormattingType_number);
  EXPECT_TRUE(CheckIsValidCfForImport(constant, kB3, &source));
  // Differs from `constant` in its operand alone: a constant 5 passes without a model, a reference
  // to B2 does not.
  model::CTCfRuleMsSml09 live = constant;
  live.mutable_f(0)->set_value("B2");
  EXPECT_FALSE(CheckIsValidCfForImport(live, kB3, &source));
  // In the assignment that follows, C++17 evaluates the right side first, so the model is
  // generated while the rule still has none, and is then stored in the newly added entry.
  model::CTCfRuleMsSml09 expression = Rule(model::STCfType_expression, none, {"B2"});
  *expression.add_formula_model() = GenerateCfFormulaModelForCalculate(expression, kB3, &source);
  EXPECT_TRUE(CheckIsValidCfForImport(expression, kB3, &source));
  // A bare reference makes a model of a single part, and that part carries the range.
  EXPECT_EQ(expression.formula_model(0).formula_part_list_size(), 1);
  EXPECT_TRUE(expression.formula_model(0).formula_part_list(0).has_range_info());

  // Wrapping makes a formula operand: an empty text becomes a pair of quotes, a leading "=" marks
  // a formula and is dropped, and other text is quoted with its inner quotes doubled.
  EXPECT_EQ(WrapTextValue(""), "\"\"");
  EXPECT_EQ(WrapTextValue("=A1"), "A1");
  EXPECT_EQ(WrapTextValue("a\"b"), "\"a\"\"b\"");
  // A lone quote is not a pair, so it stays.
  EXPECT_EQ(UnwrapTextValue("\""), "\"");
  // Unwrapping takes off the outer quotes but leaves inner ones doubled, so it does not exactly
  // undo wrapping: a"b wraps to "a""b" and comes back as a""b.
  EXPECT_EQ(UnwrapTextValue("\"a\"\"b\""), "a\"\"b");
  // One "=" is removed, not the whole run.
  EXPECT_EQ(RemoveFormulaStringBeginChar("==1"), "=1");
}

// A null formula leaves its field unset, which differs from passing "": the export functions give
// nothing for an unset formula.
model::CTDataValidation Dv(model::STDataValidationTypeExt type,
                           model::STDataValidationOperatorExt op, const char* f1 = nullptr,
                           const char* f2 = nullptr) {
  model::CTDataValidation rule;
  rule.set_type(type);
  rule.set_operator_keyword(op);
  if (f1 != nullptr) rule.mutable_formula1()->set_value(f1);
  if (f2 != nullptr) rule.mutable_formula2()->set_value(f2);
  return rule;
}

TEST(DataValidationFormulaTest, Checks) {
  const auto unset = model::STDataValidationOperatorExt_PBDEFAULT;
  // A quoted list is split at its commas into an array, and an empty item is kept, so "a,,b" gives
  // three entries. A list that is a reference becomes a COUNTIF over it, with or without a leading
  // "=". Text length rules put LEN(A2) where number rules put A2.
  const struct {
    model::CTDataValidation rule;
    const char* text;
  } cases[] = {
      {Dv(model::STDataValidationTypeExt_whole, model::STDataValidationOperatorExt_between, "=B1",
          "10"),
       "AND(MOD(A2,1)=0,AND(ISNUMBER(A2),A2>=B1,A2<=10))"},
      {Dv(model::STDataValidationTypeExt_whole, model::STDataValidationOperatorExt_greaterThan),
       "AND(MOD(A2,1)=0,AND(ISNUMBER(A2),A2>))"},
      {Dv(model::STDataValidationTypeExt_decimal, unset), "ISNUMBER(A2)"},
      {Dv(model::STDataValidationTypeExt_decimal, model::STDataValidationOperatorExt_notBetween,
          "1", "2"),
       "AND(ISNUMBER(A2),OR(A2<1,A2>2))"},
      {Dv(model::STDataValidationTypeExt_textLength, model::STDataValidationOperatorExt_greaterThan,
          "5"),
       "AND(ISNUMBER(LEN(A2)),LEN(A2)>5)"},
      {Dv(model::STDataValidationTypeExt_textContains, model::STDataValidationOperatorExt_notEqual,
          "a"),
       ""},
      {Dv(model::STDataValidationTypeExt_textContains, model::STDataValidationOperatorExt_equal,
          "a"),
       "AND(NOT(ISERROR(FIND(\"a\",A2))),LEN(\"a\")=LEN(A2))"},
      {Dv(model::STDataValidationTypeExt_list, unset, "\"Yes,No\""),
       "NOT(ISERROR(FIND(\"TRUE\",TEXTJOIN(\",\",TRUE,IFERROR(EXACT({\"Yes\",\"No\"},A2),FALSE)"
       "))))"},
      {Dv(model::STDataValidationTypeExt_list, unset, "\"a,,b\""),
       "NOT(ISERROR(FIND(\"TRUE\",TEXTJOIN(\",\",TRUE,IFERROR(EXACT({\"a\",\"\",\"b\"},A2),"
       "FALSE)))))"},
      {Dv(model::STDataValidationTypeExt_list, unset, "Sheet2!$A$1:$A$5"),
       "COUNTIF(Sheet2!$A$1:$A$5,A2)>0"},
      {Dv(model::STDataValidationTypeExt_list, unset, "=Sheet2!$A$1:$A$5"),
       "COUNTIF(Sheet2!$A$1:$A$5,A2)>0"},
      {Dv(model::STDataValidationTypeExt_list, unset, ""), ""},
      {Dv(model::STDataValidationTypeExt_custom, unset, "=A1"), ""},
      {Dv(model::STDataValidationTypeExt_progress, unset), "AND(A2>=0,A2<=1)"},
      {Dv(model::STDataValidationTypeExt_idCard, unset), "OR(ID(A2),HKID(A2))"},
  };
  for (const auto& c : cases) EXPECT_EQ(GenerateDvFormulaString(c.rule, "A2"), c.text) << c.text;
}

TEST(DataValidationFormulaTest, Export) {
  SheetListSource source({"Sheet1", "Sheet2"});
  // Both lookups hold `source` by reference, so it must outlive them.
  const formula_model::SheetNameOf names = [&source](const std::string& id) {
    return source.GetSheetNameBySheetId(id);
  };
  // Looks up by id rather than by name: "n1" gives the name `rate`, any other id gives null.
  const formula_model::DefinedNameOf defined = [&source](const std::string& id) {
    return id == "n1" ? source.GetDefinedNameByName("rate") : nullptr;
  };
  // Builds a list rule with both its text and the model parsed from that text for cell A1 of
  // Sheet1, since the export of a list depends on the model.
  auto list = [&source](const char* formula1) {
    model::CTDataValidation rule = Dv(model::STDataValidationTypeExt_list,
                                      model::STDataValidationOperatorExt_PBDEFAULT, formula1);
    *rule.mutable_formula_model1() =
        formula_model::String2FormulaModel(formula1, 0, 0, "id-Sheet1", &source, ParseType::kOther);
    return rule;
  };
  // The whole list formula, not its first reference alone.
  EXPECT_EQ(GetDvFormula1ForExport(list("=OFFSET($A$1,0,0,COUNTA(A:A))"), 0, 0, names, defined),
            "=OFFSET($A$1,0,0,COUNTA(A:A))");
  EXPECT_EQ(GetDvFormula1ForExport(list("=rate"), 0, 0, names, defined), "=rate");
  // Exported for another cell than the one it was parsed at; absolute references must not move.
  EXPECT_EQ(GetDvFormula1ForExport(list("=Sheet2!$A$1:$A$5"), 3, 3, names, defined),
            "=Sheet2!$A$1:$A$5");
  // The source has no sheet of this name, yet the formula must come out as it was written.
  EXPECT_EQ(GetDvFormula1ForExport(list("=Gone!$A$1:$A$5"), 0, 0, names, defined),
            "=Gone!$A$1:$A$5");
  // One #REF! inside turns the whole formula into "=#REF!", although A1 and Sheet2!B1 are still
  // valid.
  EXPECT_EQ(GetDvFormula1ForExport(list("=IF(A1,#REF!,Sheet2!B1)"), 0, 0, names, defined),
            "=#REF!");
  EXPECT_EQ(GetDvFormula1ForExport(list("\"a,b\""), 0, 0, names, defined), "\"a,b\"");
  // With the model cleared, the text that is still in `formula1` is not used: the export is
  // present but empty.
  model::CTDataValidation bare = list("=$A$1:$A$5");
  bare.clear_formula_model1();
  EXPECT_EQ(GetDvFormula1ForExport(bare, 0, 0, names, defined), "");
  // A rule that is no list exports its text as it stands, without needing a model.
  const model::CTDataValidation whole =
      Dv(model::STDataValidationTypeExt_whole, model::STDataValidationOperatorExt_greaterThan,
         "=B1", "2");
  EXPECT_EQ(GetDvFormula1ForExport(whole, 0, 0, names, defined), "=B1");
  EXPECT_EQ(GetDvFormula2ForExport(whole), "2");
  EXPECT_FALSE(GetDvFormula2ForExport(bare));
  // A rule without `formula1` gives no value at all, unlike the empty text of a list without a
  // model.
  EXPECT_FALSE(GetDvFormula1ForExport(model::CTDataValidation(), 0, 0, names, defined));
}

}  // namespace
}  // namespace brevane::docs::core::sheet::formula
