// The formulas of conditional-format rules in the engine's own formula language, written once for
// the anchor cell (the top-left corner of the block around the rule's ranges) with references
// relative to it and absolute references to the ranges, so that they hold for every cell of the
// ranges when shifted as formulas are. Also the export decisions on a rule's formula and time
// period, and the text-value helpers that validation rules share.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "collab/core/sheet/formula/parser.h"
#include "collab/core/sheet/grid/location.h"
#include "collab/ooxml/pb/sheet.pb.h"

namespace brevane::docs::core::sheet::formula {

// The formula kinds of a rule; never stored.
enum class CfFormulaType : int32_t {
  kNone = 0,
  kNumberGreater,
  kNumberGreaterEqual,
  kNumberLess,
  kNumberLessEqual,
  kNumberEqual,
  kNumberNotEqual,
  kNumberBetween,
  kNumberNotBetween,
  kTextContain,
  kTextNotContain,
  kTextEqual,
  kTextBlank,
  kTextNotBlank,
  kTextBeginsWith,
  kTextEndsWith,
  kTextError,
  kTextNotError,
  kDateBefore,
  kDateAfter,
  kDateEqual,
  kDateBetween,
  kDateNotBetween,
  kDuplicateValue,
  kUniqueValue,
  kTwoColorScale,
  kDataBar,
  kExpression,
};

// The kind of a rule. `by_operator` lets a rule without a kind of its own be classified by its
// operator and text (export and the formula text do; the import check does not). An empty text
// counts as none: a cell-is rule that carries one compares with its formulas.
CfFormulaType GetCfFormulaType(const model::CTCfRuleMsSml09& rule, bool by_operator);

// The formula of the rule for the anchor of `ranges`; empty for no ranges or a rule that has none.
// `for_export` writes a text-equal rule as its quoted text alone.
std::string GenerateCfFormulaString(const model::CTCfRuleMsSml09& rule,
                                    const std::vector<GridRange>& ranges, bool for_export);
// The rule's formula as a model at the anchor, for the engine to calculate.
model::CTFormulaModel GenerateCfFormulaModelForCalculate(const model::CTCfRuleMsSml09& rule,
                                                         const std::vector<GridRange>& ranges,
                                                         SupportedParseDataSource* source);
// (smallest start row, smallest start column) over the ranges; (0, 0) for none.
std::pair<int32_t, int32_t> GetCfFormulaModelAnchorLocation(const std::vector<GridRange>& ranges);

bool ShouldCfExportWithFormula(const model::CTCfRuleMsSml09& rule);
bool ShouldCfExportWithTimePeriod(const model::CTCfRuleMsSml09& rule);
// A time period only on a time-period rule.
bool CheckIsValidCfForExport(const model::CTCfRuleMsSml09& rule);
// Whether the calculation model built for the rule stands for it: the rule has a kind, every
// operand of a rule other than an expression or text rule is a constant, and it holds at most one
// model. A rule for which this is false keeps its own formulas and is imported all the same.
bool CheckIsValidCfForImport(const model::CTCfRuleMsSml09& rule,
                             const std::vector<GridRange>& ranges,
                             SupportedParseDataSource* source);

// The explicit minimum and maximum of a two-entry value list whose entries are numbers.
std::pair<std::optional<std::string>, std::optional<std::string>> GetMinMaxValueFromCfvo(
    const google::protobuf::RepeatedPtrField<model::CTCfvoMsSml09>& cfvo);
// COND_MIN and COND_MAX over the absolute references of the ranges.
std::pair<std::string, std::string> GenerateMinMaxInRangesFormula(
    const std::vector<GridRange>& ranges);

// ---- Text values ----

bool IsFormulaString(std::string_view text);
// The text without one leading "=".
std::string RemoveFormulaStringBeginChar(std::string_view text);
// A text that begins with "=" is a formula and loses it; any other becomes a quoted string with its
// quotation marks doubled.
std::string WrapTextValue(std::string_view text);
// A text between quotation marks loses them; doubled ones inside stay doubled.
std::string UnwrapTextValue(std::string_view text);

}  // namespace brevane::docs::core::sheet::formula
