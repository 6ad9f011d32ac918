/*
 * Writes a conditional formatting rule as formula text and parses that text into a model for
 * calculation. A rule is first reduced to one kind, from its custom category, its type or its
 * operator, and the kind picks the builder that writes the text. The builders write for a single
 * anchor cell, the top left of all the ranges, and the model is parsed at that same cell so that
 * relative references agree. The import and export checks judge a rule by the same kinds. Several
 * steps compare or subtract kinds as numbers, so they depend on the order in which CfFormulaType
 * lists them.
 */
#include "collab/core/sheet/formula/rule/conditional_formatting_formula_generator.h"

#include <algorithm>
#include <string_view>

#include "collab/core/sheet/formula/change/model_rewrite.h"
#include "collab/core/sheet/formula/formula_model/formula_model_util.h"
#include "collab/core/sheet/formula/tools/grid_range_tools.h"

namespace brevane::docs::core::sheet::formula {
namespace {

using Operator = model::STConditionalFormattingOperator;

// The kinds that a rule's own type gives.
struct TypeRow {
  model::STCfType type;
  CfFormulaType kind;
};
// Types without a row here, such as timePeriod, get their kind from the custom category or the
// operator, or get none.
constexpr TypeRow kCfTypeToCfFormulaType[] = {
    {model::STCfType_duplicateValues, CfFormulaType::kDuplicateValue},
    {model::STCfType_uniqueValues, CfFormulaType::kUniqueValue},
    {model::STCfType_colorScale, CfFormulaType::kTwoColorScale},
    {model::STCfType_expression, CfFormulaType::kExpression},
    {model::STCfType_dataBar, CfFormulaType::kDataBar},
    {model::STCfType_containsBlanks, CfFormulaType::kTextBlank},
    {model::STCfType_notContainsBlanks, CfFormulaType::kTextNotBlank},
    {model::STCfType_containsErrors, CfFormulaType::kTextError},
    {model::STCfType_notContainsErrors, CfFormulaType::kTextNotError},
    {model::STCfType_containsText, CfFormulaType::kTextContain},
    {model::STCfType_notContainsText, CfFormulaType::kTextNotContain},
    {model::STCfType_beginsWith, CfFormulaType::kTextBeginsWith},
    {model::STCfType_endsWith, CfFormulaType::kTextEndsWith},
};

// Gives kNone for an operator that does not compare numbers, which sends GetCfFormulaType on to
// the rule's type.
CfFormulaType NumberKind(Operator op) {
  switch (op) {
    case model::STConditionalFormattingOperator_lessThan:
      return CfFormulaType::kNumberLess;
    case model::STConditionalFormattingOperator_lessThanOrEqual:
      return CfFormulaType::kNumberLessEqual;
    case model::STConditionalFormattingOperator_equal:
      return CfFormulaType::kNumberEqual;
    case model::STConditionalFormattingOperator_notEqual:
      return CfFormulaType::kNumberNotEqual;
    case model::STConditionalFormattingOperator_greaterThanOrEqual:
      return CfFormulaType::kNumberGreaterEqual;
    case model::STConditionalFormattingOperator_greaterThan:
      return CfFormulaType::kNumberGreater;
    case model::STConditionalFormattingOperator_between:
      return CfFormulaType::kNumberBetween;
    case model::STConditionalFormattingOperator_notBetween:
      return CfFormulaType::kNumberNotBetween;
    default:
      return CfFormulaType::kNone;
  }
}

// Some operators are shared between the categories: `equal` gives kTextEqual here, kNumberEqual in
// NumberKind and kDateEqual in DateKind. The category therefore has to be settled before the
// operator is read.
CfFormulaType TextKind(Operator op) {
  switch (op) {
    case model::STConditionalFormattingOperator_equal:
      return CfFormulaType::kTextEqual;
    case model::STConditionalFormattingOperator_containsText:
      return CfFormulaType::kTextContain;
    case model::STConditionalFormattingOperator_notContains:
      return CfFormulaType::kTextNotContain;
    case model::STConditionalFormattingOperator_beginsWith:
      return CfFormulaType::kTextBeginsWith;
    case model::STConditionalFormattingOperator_endsWith:
      return CfFormulaType::kTextEndsWith;
    default:
      return CfFormulaType::kNone;
  }
}

CfFormulaType DateKind(Operator op) {
  switch (op) {
    case model::STConditionalFormattingOperator_lessThan:
      return CfFormulaType::kDateBefore;
    case model::STConditionalFormattingOperator_greaterThan:
      return CfFormulaType::kDateAfter;
    case model::STConditionalFormattingOperator_between:
      return CfFormulaType::kDateBetween;
    case model::STConditionalFormattingOperator_notBetween:
      return CfFormulaType::kDateNotBetween;
    default:
      // Unlike its two siblings this never answers kNone. A date rule with some other operator, or
      // with just a time period, becomes kDateEqual, whose text is chosen by the period.
      return CfFormulaType::kDateEqual;
  }
}

std::string AnchorName(const std::vector<GridRange>& ranges) {
  const auto [row, col] = GetCfFormulaModelAnchorLocation(ranges);
  // Rows are held from 0 but named from 1, so row 0 is passed as 1; the column is passed as it is
  // held.
  return GetCellName(row + 1, col);
}

// The absolute references of the ranges, each after `separator`.
std::string RangeList(const std::vector<GridRange>& ranges, std::string_view separator) {
  // The separator also stands before the first range, so the list can follow another argument
  // directly. GenerateMinMaxInRangesFormula, which has no argument before it, cuts that first one
  // off.
  std::string text;
  for (const GridRange& range : ranges) {
    text += separator;
    text += GridRangeToAbsoluteRefString(range, 0, 0);
  }
  return text;
}

// The operand is compared as a number where its text reads as one, else as the formula it is.
std::string Compare(const std::string& c, const std::string& v, std::string_view op) {
  // For the cell A1, the operand 5 and the operator > this gives A1>IFERROR(VALUE("5"),5); the
  // operand =B2 gives A1>IFERROR(VALUE(B2),B2).
  return c + std::string(op) + "IFERROR(VALUE(" + WrapTextValue(v) + ")," +
         RemoveFormulaStringBeginChar(v) + ")";
}

// MIN and MAX let the bounds come in either order: 9 and 3 test for 3 to 9, both included. The IF
// has no third argument, so it gives FALSE when the first test fails.
std::string Between(const std::string& c, const std::string& low, const std::string& high) {
  return "IF(" + c + ">=MIN(" + low + "," + high + ")," + c + "<=MAX(" + low + "," + high + "))";
}

// An operand =B2 becomes DATEVALUE(B2), and plain text is quoted inside the call.
std::string DateOperand(const std::string& v) { return "DATEVALUE(" + WrapTextValue(v) + ")"; }

std::string DateCompare(const std::string& c, const std::string& v, char cmp) {
  const bool formula = v.find('(') != std::string::npos && v.find(')') != std::string::npos;
  // Spreadsheets rank any text above any number, so without the ISNUMBER guard a text cell would
  // count as later than every date.
  return "IF(ISNUMBER(" + c + "), " + c + cmp + (formula ? v : DateOperand(v)) + ")";
}

// The operand `v` matters only in the default branch; the named periods are reckoned from TODAY()
// whenever the formula is calculated.
std::string DateEqual(const std::string& c, model::STTimePeriod period, const std::string& v) {
  // Dropping the fraction removes the time of day, so a cell holding noon today still equals
  // TODAY().
  const std::string floor = "FLOOR(" + c + ",1)";
  const std::string down = "ROUNDDOWN(" + c + ",0)";
  switch (period) {
    case model::STTimePeriod_today:
      return "TODAY()=" + floor;
    case model::STTimePeriod_yesterday:
      return "TODAY()-1=" + floor;
    case model::STTimePeriod_tomorrow:
      return "TODAY()+1=" + floor;
    case model::STTimePeriod_last7Days:
      // Today and the six days before it make the seven.
      return "IF(TODAY()-6<=" + floor + ",TODAY()>=" + floor + ")";
    case model::STTimePeriod_thisMonth:
      // The year is compared as well, or the same month of another year would match.
      return "IF(MONTH(TODAY())=MONTH(" + c + "),YEAR(TODAY())=YEAR(" + c + "))";
    case model::STTimePeriod_lastMonth:
      // EDATE carries over the turn of the year: in January it steps back to December of the year
      // before, so month and year are both taken from the shifted date.
      return "IF(MONTH(EDATE(TODAY(),-1))=MONTH(" + c + "),YEAR(EDATE(TODAY(),-1))=YEAR(" + c +
             "))";
    case model::STTimePeriod_nextMonth:
      return "IF(MONTH(EDATE(TODAY(),1))=MONTH(" + c + "),YEAR(EDATE(TODAY(),1))=YEAR(" + c + "))";
    case model::STTimePeriod_thisWeek:
      // WEEKDAY counts from 1 for Sunday, so today minus its weekday is the Saturday before and
      // weeks run from Sunday to Saturday. With today as 100 and weekday 4, this week is above 96
      // and up to 103, last week 90 to 96, and next week 104 to 110.
      return "IF(TODAY()-WEEKDAY(TODAY())<" + down + ",TODAY()-(WEEKDAY(TODAY())-7)>=" + down + ")";
    case model::STTimePeriod_lastWeek:
      return "IF(TODAY()-(WEEKDAY(TODAY())+7)<" + down + ",TODAY()-WEEKDAY(TODAY())>=" + down + ")";
    case model::STTimePeriod_nextWeek:
      return "IF(TODAY()-(WEEKDAY(TODAY())-7)<" + down + ",TODAY()-(WEEKDAY(TODAY())-14)>=" + down +
             ")";
    default:
      return "IF(ISNUMBER(" + c + "), " + c + "=" + DateOperand(v) + ")";
  }
}

// L and H of a colour scale or data bar: an explicit number, or the ranges' own bound.
std::pair<std::string, std::string> ScaleBounds(
    const google::protobuf::RepeatedPtrField<model::CTCfvoMsSml09>& cfvo,
    const std::vector<GridRange>& ranges, bool data_bar) {
  // The result is empty for both bounds unless there are exactly two entries, and each bound is
  // then replaced on its own.
  const auto [min, max] = GetMinMaxValueFromCfvo(cfvo);
  auto [min_ranges, max_ranges] = GenerateMinMaxInRangesFormula(ranges);
  // A bar is drawn from zero, so the bounds taken from the ranges are widened to include it:
  // values from 3 to 8 give 0 and 8, and values from -4 to -1 give -4 and 0. Explicit bounds are
  // not widened.
  if (data_bar) {
    min_ranges = "COND_MIN(0," + min_ranges + ")";
    max_ranges = "COND_MAX(0," + max_ranges + ")";
  }
  return {min && !min->empty() ? *min : min_ranges, max && !max->empty() ? *max : max_ranges};
}

// Does not check the index; callers look at f_size() first.
std::string Operand(const model::CTCfRuleMsSml09& rule, int index) { return rule.f(index).value(); }

// An operand of a number comparison as a bound of a between rule. A rule of the text kind holds
// operands that a file wrote as formulas (a reference, of this sheet or another, or a quoted
// text), which stand as they are written; any other operand is a value, or the formula after
// its "=".
std::string Bound(const model::CTCfRuleMsSml09& rule, int index) {
  const std::string& operand = rule.f(index).value();
  if (rule.zuds_type() == model::STCustomConditionalFormattingType_text &&
      !IsFormulaString(operand)) {
    return operand;
  }
  // A value 5 goes in as "5" with its quotes, and =B2 as B2.
  return WrapTextValue(operand);
}

std::string NumberText(CfFormulaType kind, const model::CTCfRuleMsSml09& rule,
                       const std::string& c) {
  // The order must match that of the six kinds from kNumberGreater on, since the kind's distance
  // from kNumberGreater is the index: kNumberGreater gives 0 and so ">".
  constexpr std::string_view kOperators[] = {">", ">=", "<", "<=", "=", "<>"};
  if (kind == CfFormulaType::kNumberBetween || kind == CfFormulaType::kNumberNotBetween) {
    // A wrong number of operands gives an empty text, which stands for no formula, here and in the
    // other builders.
    if (rule.f_size() != 2) return {};
    const std::string between = Between(c, Bound(rule, 0), Bound(rule, 1));
    return kind == CfFormulaType::kNumberBetween ? between : "NOT(" + between + ")";
  }
  if (rule.f_size() != 1) return {};
  const auto index = static_cast<size_t>(kind) - static_cast<size_t>(CfFormulaType::kNumberGreater);
  return Compare(c, Operand(rule, 0), kOperators[index]);
}

std::string TextText(CfFormulaType kind, const model::CTCfRuleMsSml09& rule, const std::string& c,
                     bool for_export) {
  // These four kinds look at the cell alone, so they are handled before the rule is required to
  // have a text.
  switch (kind) {
    // A file's readers write and expect a cell of spaces to count as blank.
    case CfFormulaType::kTextBlank:
      return for_export ? "LEN(TRIM(" + c + "))=0" : "ISBLANK(" + c + ")";
    case CfFormulaType::kTextNotBlank:
      return for_export ? "LEN(TRIM(" + c + "))>0" : "NOT(ISBLANK(" + c + "))";
    case CfFormulaType::kTextError:
      return "ISERROR(" + c + ")";
    case CfFormulaType::kTextNotError:
      return "NOT(ISERROR(" + c + "))";
    default:
      break;
  }
  if (!rule.has_text()) return {};
  const std::string t = WrapTextValue(rule.text().value());
  switch (kind) {
    case CfFormulaType::kTextContain:
      // SEARCH gives an error when the text is not found, so ISERROR means that it is absent and
      // NOT(ISERROR) that it is present.
      return "NOT(ISERROR(SEARCH(" + t + "," + c + ")))";
    case CfFormulaType::kTextNotContain:
      return "ISERROR(SEARCH(" + t + "," + c + "))";
    case CfFormulaType::kTextEqual: {
      // An exported equality rule takes just its operand, without the comparison.
      if (for_export) return t;
      const std::string general = "\"G/通用格式\"";
      // Both sides are turned into text by the same format, so that a cell with the number 5
      // matches the text 5.
      return "TEXT(" + c + "," + general + ")=TEXT(" + t + "," + general + ")";
    }
    case CfFormulaType::kTextBeginsWith:
      // Takes as many characters as the text has, so a cell shorter than the text gives all it has
      // and does not match.
      return "LEFT(" + c + ",LEN(" + t + "))=" + t;
    case CfFormulaType::kTextEndsWith:
      return "RIGHT(" + c + ",LEN(" + t + "))=" + t;
    default:
      return {};
  }
}

std::string DateText(CfFormulaType kind, const model::CTCfRuleMsSml09& rule, const std::string& c) {
  // A rule with a time period may have no operand at all, and the period branches of DateEqual do
  // not read it.
  const std::string v = rule.f_size() > 0 ? Operand(rule, 0) : std::string();
  switch (kind) {
    case CfFormulaType::kDateBefore:
      return DateCompare(c, v, '<');
    case CfFormulaType::kDateAfter:
      return DateCompare(c, v, '>');
    case CfFormulaType::kDateEqual:
      return DateEqual(c, rule.time_period(), v);
    default:
      break;
  }
  // Only the two between kinds are left here, and both need a low and a high operand.
  if (rule.f_size() != 2) return {};
  const std::string between =
      Between(c, DateOperand(Operand(rule, 0)), DateOperand(Operand(rule, 1)));
  // NOT stands inside the ISNUMBER test, so a text cell fails "not between" as well as "between".
  return kind == CfFormulaType::kDateBetween ? "IF(ISNUMBER(" + c + ")," + between + ")"
                                             : "IF(ISNUMBER(" + c + "),NOT(" + between + "))";
}

// Whether the rule names a text to compare with. Some producers write an empty text on every
// rule, which names none.
bool HasText(const model::CTCfRuleMsSml09& rule) {
  return rule.has_text() && !rule.text().value().empty();
}

bool IsTextKind(CfFormulaType kind) {
  // Holds only while the enum keeps the text kinds in one unbroken run, from kTextContain to
  // kTextNotError. A text kind added outside that run would be built as a date or a number.
  return kind >= CfFormulaType::kTextContain && kind <= CfFormulaType::kTextNotError;
}

}  // namespace

// The custom category is asked first, then the type table, and the operator last. With
// `by_operator` false the last step is left out, so a rule that only its operator describes gets
// kNone; the import check asks in this way.
CfFormulaType GetCfFormulaType(const model::CTCfRuleMsSml09& rule, bool by_operator) {
  const Operator op = rule.operator_keyword();
  switch (rule.zuds_type()) {
    case model::STCustomConditionalFormattingType_date:
      return DateKind(op);
    case model::STCustomConditionalFormattingType_text:
      // A text rule compares with its text. A file's cell-is rule has none, or an empty one:
      // its operand is a formula that does not read as a number, such as a reference or a
      // quoted text, which it compares with as a number rule does.
      if (HasText(rule) && TextKind(op) != CfFormulaType::kNone) return TextKind(op);
      break;
    case model::STCustomConditionalFormattingType_number:
      if (NumberKind(op) != CfFormulaType::kNone) return NumberKind(op);
      break;
    default:
      break;
  }
  // Reached also by a rule whose category does not fit its operator.
  for (const TypeRow& row : kCfTypeToCfFormulaType) {
    if (row.type == rule.type()) return row.kind;
  }
  if (!by_operator) return CfFormulaType::kNone;
  // Without a text, `equal` gives kNumberEqual even for a rule of the text category.
  return HasText(rule) ? TextKind(op) : NumberKind(op);
}

// An empty result means that no formula can be made: there are no ranges, the rule has no kind, or
// it lacks the operands, text or scale that its kind needs.
std::string GenerateCfFormulaString(const model::CTCfRuleMsSml09& rule,
                                    const std::vector<GridRange>& ranges, bool for_export) {
  if (ranges.empty()) return {};
  const std::string c = AnchorName(ranges);
  const CfFormulaType kind = GetCfFormulaType(rule, true);
  switch (kind) {
    case CfFormulaType::kNone:
      return {};
    case CfFormulaType::kDuplicateValue:
      // The list begins with its own comma: the cell A1 over one range gives
      // COND_REPEATED_VALUE(A1,$A$1:$A$9).
      return "COND_REPEATED_VALUE(" + c + RangeList(ranges, ",") + ")";
    case CfFormulaType::kUniqueValue: {
      std::string sum;
      for (const GridRange& range : ranges) {
        if (!sum.empty()) sum += "+";
        // The counts are added over all ranges, so a value found once in each of two ranges sums
        // to 2 and is not unique. For a blank cell the NOT(ISBLANK) factor makes every term 0, so
        // it does not match.
        sum += "COND_COUNT_VALUE(" + GridRangeToAbsoluteRefString(range, 0, 0) + "," + c +
               ")*NOT(ISBLANK(" + c + "))";
      }
      return "(" + sum + ")=1";
    }
    case CfFormulaType::kTwoColorScale: {
      if (!rule.has_color_scale()) return {};
      const auto [low, high] = ScaleBounds(rule.color_scale().cfvo(), ranges, false);
      return "COND_TWO_COLOR_SCALE(" + low + "," + high + "," + c + ")";
    }
    case CfFormulaType::kDataBar: {
      if (!rule.has_data_bar()) return {};
      const auto [low, high] = ScaleBounds(rule.data_bar().cfvo(), ranges, true);
      return "COND_DATA_BAR(" + low + "," + high + "," + c + ")";
    }
    case CfFormulaType::kExpression:
      // The rule's own formula is passed on unaltered; it is taken to be written for the anchor
      // cell, where the model is parsed.
      return rule.f_size() > 0 ? Operand(rule, 0) : std::string();
    default:
      break;
  }
  // The text kinds must be taken out first. Of the kinds left, those from kDateBefore up are dates
  // and the ones below are numbers; the kinds returned by the switch do not get this far.
  if (IsTextKind(kind)) return TextText(kind, rule, c, for_export);
  if (kind >= CfFormulaType::kDateBefore) return DateText(kind, rule, c);
  return NumberText(kind, rule, c);
}

// The smallest row and the smallest column are found apart, so the anchor may lie in none of the
// ranges: ranges that start at C1 and A5 give A1.
std::pair<int32_t, int32_t> GetCfFormulaModelAnchorLocation(const std::vector<GridRange>& ranges) {
  if (ranges.empty()) return {0, 0};
  int64_t row = ranges.front().rect.start.row;
  int64_t col = ranges.front().rect.start.col;
  for (const GridRange& range : ranges) {
    row = std::min(row, range.rect.start.row);
    col = std::min(col, range.rect.start.col);
  }
  return {static_cast<int32_t>(row), static_cast<int32_t>(col)};
}

// The text names the anchor as its cell, so it must be parsed at the same anchor; another place
// would shift the relative references. The sheet is that of the first range.
model::CTFormulaModel GenerateCfFormulaModelForCalculate(const model::CTCfRuleMsSml09& rule,
                                                         const std::vector<GridRange>& ranges,
                                                         SupportedParseDataSource* source) {
  const auto [row, col] = GetCfFormulaModelAnchorLocation(ranges);
  const std::string sheet_id = ranges.empty() ? std::string() : ranges.front().sheet_id;
  return formula_model::String2FormulaModel(GenerateCfFormulaString(rule, ranges, false), row, col,
                                            sheet_id, source, ParseType::kOther);
}

bool ShouldCfExportWithFormula(const model::CTCfRuleMsSml09& rule) {
  return IsTextKind(GetCfFormulaType(rule, true));
}

// kDateEqual is the one kind whose text is chosen by the time period.
bool ShouldCfExportWithTimePeriod(const model::CTCfRuleMsSml09& rule) {
  return GetCfFormulaType(rule, true) == CfFormulaType::kDateEqual;
}

// A rule that carries a time period passes only if its type is timePeriod; a rule at the default
// period passes whatever its type.
bool CheckIsValidCfForExport(const model::CTCfRuleMsSml09& rule) {
  return rule.time_period() == model::STTimePeriod_PBDEFAULT ||
         rule.type() == model::STCfType_timePeriod;
}

bool CheckIsValidCfForImport(const model::CTCfRuleMsSml09& rule,
                             const std::vector<GridRange>& ranges,
                             SupportedParseDataSource* source) {
  // The test for empty ranges has to come before the loop, which reads the first range's sheet.
  if (GetCfFormulaType(rule, false) == CfFormulaType::kNone || ranges.empty()) return false;
  // Expression rules and rules of the text category may hold operands that read cells. For the
  // rest each operand must parse to a static model, and one that does not rejects the whole rule.
  if (rule.type() != model::STCfType_expression &&
      rule.zuds_type() != model::STCustomConditionalFormattingType_text) {
    const auto [row, col] = GetCfFormulaModelAnchorLocation(ranges);
    for (const google::protobuf::StringValue& f : rule.f()) {
      const model::CTFormulaModel model = formula_model::String2FormulaModel(
          f.value(), row, col, ranges.front().sheet_id, source, ParseType::kOther);
      if (!IsStaticFormulaModel(model)) return false;
    }
  }
  return rule.formula_model_size() < 2;
}

std::pair<std::optional<std::string>, std::optional<std::string>> GetMinMaxValueFromCfvo(
    const google::protobuf::RepeatedPtrField<model::CTCfvoMsSml09>& cfvo) {
  // A list of any other length gives no bound at all: three entries leave both ends to the ranges.
  if (cfvo.size() != 2) return {};
  auto value = [](const model::CTCfvoMsSml09& entry) -> std::optional<std::string> {
    // Entries of another type than num are left out even if they hold a value, so the caller falls
    // back to the ranges for that end.
    if (entry.type() != model::STCfvoTypeMsSml09_num || !entry.has_f()) return std::nullopt;
    return entry.f().value();
  };
  return {value(cfvo[0]), value(cfvo[1])};
}

std::pair<std::string, std::string> GenerateMinMaxInRangesFormula(
    const std::vector<GridRange>& ranges) {
  // Drops the leading comma. With no ranges the list is empty, and substr(1) on it would throw,
  // hence the 0.
  const std::string list = RangeList(ranges, ",").substr(ranges.empty() ? 0 : 1);
  return {"COND_MIN(" + list + ")", "COND_MAX(" + list + ")"};
}

bool IsFormulaString(std::string_view text) { return !text.empty() && text[0] == '='; }

// Takes off one "=" at most; text without one comes back as it is.
std::string RemoveFormulaStringBeginChar(std::string_view text) {
  return std::string(IsFormulaString(text) ? text.substr(1) : text);
}

std::string WrapTextValue(std::string_view text) {
  if (IsFormulaString(text)) return std::string(text.substr(1));
  // Quotes inside the text are doubled, as a formula's string literal needs: a"b becomes "a""b".
  return "\"" + ReplaceAll(text, "\"", "\"\"") + "\"";
}

std::string UnwrapTextValue(std::string_view text) {
  // The length test keeps a lone quote, which is both the first and the last character, from being
  // cut as a pair.
  if (text.size() > 1 && text.front() == '"' && text.back() == '"') {
    return std::string(text.substr(1, text.size() - 2));
  }
  return std::string(text);
}

}  // namespace brevane::docs::core::sheet::formula
