/*
 * Builds, as text, the formula that tells whether one cell meets a validation rule, and gives back
 * the rule's two formulas for a file. GenerateDvFormulaString picks a template by rule type and
 * puts the cell name and the operands into it; number, date, time and length rules share Numeric,
 * while text and list rules have builders of their own. Operands are pasted in without being
 * parsed here. Export is a separate path: it prints formula1 from the stored model only for a list
 * given by a formula, and otherwise returns the stored text.
 */
#include "collab/core/sheet/formula/rule/data_validation_formula_generator.h"

#include "bedrock/strings/split.h"
#include "collab/core/sheet/formula/rule/conditional_formatting_formula_generator.h"

namespace brevane::docs::core::sheet::formula {
namespace {

using DvOperator = model::STDataValidationOperatorExt;

// The leading "=" must go because the operand lands inside a larger formula: a greater-than rule
// with "=B1" would otherwise read A1>=B1 instead of A1>B1.
std::string F1(const model::CTDataValidation& rule) {
  return RemoveFormulaStringBeginChar(rule.formula1().value());
}
std::string F2(const model::CTDataValidation& rule) {
  return RemoveFormulaStringBeginChar(rule.formula2().value());
}

// N(X): the numeric check of the cell text `x` by the rule's operator.
std::string Numeric(const model::CTDataValidation& rule, const std::string& x) {
  // Joined to each comparison below because spreadsheets order texts above numbers, so a text cell
  // could otherwise pass a greater-than rule.
  const std::string is_number = "ISNUMBER(" + x + ")";
  auto compare = [&](std::string_view op) {
    return "AND(" + is_number + "," + x + std::string(op) + F1(rule) + ")";
  };
  switch (rule.operator_keyword()) {
    case model::STDataValidationOperatorExt_greaterThan:
      return compare(">");
    case model::STDataValidationOperatorExt_greaterThanOrEqual:
      return compare(">=");
    case model::STDataValidationOperatorExt_lessThan:
      return compare("<");
    case model::STDataValidationOperatorExt_lessThanOrEqual:
      return compare("<=");
    case model::STDataValidationOperatorExt_equal:
      return compare("=");
    case model::STDataValidationOperatorExt_notEqual:
      return compare("<>");
    case model::STDataValidationOperatorExt_between:
      return "AND(" + is_number + "," + x + ">=" + F1(rule) + "," + x + "<=" + F2(rule) + ")";
    case model::STDataValidationOperatorExt_notBetween:
      // The strict signs make this the complement of between for numbers: with bounds 1 and 10,
      // both 1 and 10 fail here and pass there.
      return "AND(" + is_number + ",OR(" + x + "<" + F1(rule) + "," + x + ">" + F2(rule) + "))";
    default:
      return is_number;
  }
}

std::string StringContent(const model::CTDataValidation& rule, const std::string& c) {
  const std::string v = WrapTextValue(rule.formula1().value());
  // FIND gives an error when the text is missing, so `found` is TRUE for a cell that does not hold
  // it; contains therefore negates it. FIND also minds upper and lower case.
  const std::string found = "ISERROR(FIND(" + v + "," + c + "))";
  switch (rule.operator_keyword()) {
    case model::STDataValidationOperatorExt_contains:
      return "NOT(" + found + ")";
    case model::STDataValidationOperatorExt_notContains:
      return found;
    case model::STDataValidationOperatorExt_equal:
      // Containing the text at the same length means being equal to it: for "ab", the cell "xab"
      // holds it but fails on 3 against 2.
      return "AND(NOT(" + found + "),LEN(" + v + ")=LEN(" + c + "))";
    default:
      return {};
  }
}

std::string List(const model::CTDataValidation& rule, const std::string& c) {
  const std::string& formula1 = rule.formula1().value();
  if (formula1.empty()) return {};
  // Without an opening quotation mark the source is a reference or formula: "=A1:A3" for cell C5
  // gives COUNTIF(A1:A3,C5)>0.
  if (formula1[0] != '"') return "COUNTIF(" + F1(rule) + "," + c + ")>0";
  const std::string list = UnwrapTextValue(formula1);
  std::string items;
  // Each entry is quoted by itself to form an array constant: "a,b" in quotation marks becomes
  // {"a","b"}.
  for (std::string_view item : BasicStrSplit(list, ",")) {
    if (!items.empty()) items += ",";
    items += WrapTextValue(item);
  }
  // EXACT compares the cell with each entry, minding case. For the cell b and the entries a and b
  // the joined text is FALSE,TRUE, in which FIND meets TRUE, so the check passes.
  return "NOT(ISERROR(FIND(\"TRUE\",TEXTJOIN(\",\",TRUE,IFERROR(EXACT({" + items + "}," + c +
         "),FALSE)))))";
}

}  // namespace

std::string GenerateDvFormulaString(const model::CTDataValidation& rule, std::string_view cell) {
  const std::string c(cell);
  switch (rule.type()) {
    case model::STDataValidationTypeExt_whole:
      return "AND(MOD(" + c + ",1)=0," + Numeric(rule, c) + ")";
    case model::STDataValidationTypeExt_decimal:
    case model::STDataValidationTypeExt_date:
    case model::STDataValidationTypeExt_time:
      return Numeric(rule, c);
    case model::STDataValidationTypeExt_mustFloat:
      return "AND(MOD(" + c + ",1)<>0," + Numeric(rule, c) + ")";
    case model::STDataValidationTypeExt_textLength:
      // The length takes the place of the cell in the comparison: greater than 5 becomes
      // LEN(A1)>5.
      return Numeric(rule, "LEN(" + c + ")");
    case model::STDataValidationTypeExt_textContains:
      return StringContent(rule, c);
    case model::STDataValidationTypeExt_list:
      return List(rule, c);
    case model::STDataValidationTypeExt_idCard:
      return "OR(ID(" + c + "),HKID(" + c + "))";
    case model::STDataValidationTypeExt_mail:
      return "EMAIL_VALIDATION(" + c + ")";
    case model::STDataValidationTypeExt_cellphone:
      return "MOBILE_PHONE_VALIDATION(" + c + ")";
    case model::STDataValidationTypeExt_telephone:
      return "LANDLINE_PHONE_VALIDATION(" + c + ")";
    case model::STDataValidationTypeExt_temperature:
      return "ISNUMBER(" + c + ")";
    case model::STDataValidationTypeExt_progress:
      return "AND(" + c + ">=0," + c + "<=1)";
    default:
      return {};
  }
}

std::optional<std::string> GetDvFormula1ForExport(
    const model::CTDataValidation& rule, int64_t row, int64_t col,
    const formula_model::SheetNameOf& sheet_name_of,
    const formula_model::DefinedNameOf& defined_name_of) {
  // An absent formula1 gives nullopt, which stays distinct from one that is present but empty.
  if (!rule.has_formula1()) return std::nullopt;
  const std::string& formula1 = rule.formula1().value();
  if (rule.type() != model::STDataValidationTypeExt_list || !IsFormulaString(formula1)) {
    return formula1;
  }
  if (!rule.has_formula_model1()) return std::string();
  const model::CTFormulaModel& model = rule.formula_model1();
  // Looked for before printing because one broken part replaces the whole formula, not just its
  // own piece of it.
  for (const model::CTFormulaItem& part : model.formula_part_list()) {
    if (part.has_part_str() &&
        part.part_str().value().find(formula_model::kRefText) != std::string::npos) {
      return "=" + std::string(formula_model::kRefText);
    }
  }
  std::string text = formula_model::FormulaModel2String(
      model, row, col, sheet_name_of, defined_name_of, formula_model::FormulaSerializeType::kXlsx);
  if (text.empty()) return text;
  return IsFormulaString(text) ? text : "=" + text;
}

std::optional<std::string> GetDvFormula2ForExport(const model::CTDataValidation& rule) {
  if (!rule.has_formula2()) return std::nullopt;
  return rule.formula2().value();
}

}  // namespace brevane::docs::core::sheet::formula
