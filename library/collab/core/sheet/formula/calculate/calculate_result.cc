/*
 * Converts formula results between text, numbers, booleans and errors, and turns results into
 * syntax-tree literals and literals back into text. The getters return a value together with error
 * information: an error result passes its code and arguments on beside a neutral value, so callers
 * have to check the second part before they use the first. The overloads that take a shared
 * pointer handle null and hand the rest to the overloads that take a reference. Text becomes a
 * number by trying a fixed sequence of recognizers, in which the first match wins.
 */
#include "collab/core/sheet/formula/calculate/calculate_result.h"

#include <fmt/format.h>

#include <cmath>
#include <limits>

#include "bedrock/lexconv/number.h"
#include "collab/core/sheet/recognizer/date.h"
#include "collab/core/sheet/recognizer/number.h"
#include "collab/core/sheet/recognizer/time.h"

namespace brevane::docs::core::sheet::formula {
namespace {

// Used for writing booleans and for reading them back. Writing gives capitals, while reading
// ignores case.
constexpr std::string_view kLiteralTrue = "TRUE";
constexpr std::string_view kLiteralFalse = "FALSE";
// The longest text that is read as a number, in bytes.
constexpr size_t kMaxNumberTextLength = 254;
// Significant digits that a double holds exactly.
constexpr int kExactDigits = 15;

// Compares against ASCII directly, so it does not depend on the locale and accepts the negative
// char values found in UTF-8 text, for which std::isdigit is undefined.
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
// The white space of the pattern language's "\s" among single bytes.
bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// A whole number, one white-space character, then numerator / denominator of one to five digits
// each, with optional white space around the slash: 1 1/2.
bool IsFractionText(std::string_view text) {
  // The read position is shared by both lambdas, so the checks below have to run in the order of
  // the pattern.
  size_t i = 0;
  // Consumes at most the given number of digits and returns how many it took. A sixth digit stays
  // unread and fails the check that follows: 1 1/123456 stops before the 6, short of the end.
  auto digits = [&](size_t most) {
    const size_t start = i;
    while (i < text.size() && IsDigit(text[i]) && i - start < most) ++i;
    return i - start;
  };
  auto spaces = [&] {
    while (i < text.size() && IsSpace(text[i])) ++i;
  };
  if (digits(text.size()) == 0) return false;
  // Exactly one white-space character is taken here. A second one makes the numerator check find
  // no digit.
  if (i >= text.size() || !IsSpace(text[i])) return false;
  ++i;
  if (digits(5) == 0) return false;
  spaces();
  if (i >= text.size() || text[i] != '/') return false;
  ++i;
  spaces();
  if (digits(5) == 0) return false;
  return i == text.size();
}

// Folds the letters A to Z and compares other bytes exactly, so the lengths have to match and
// surrounding spaces are not skipped.
bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// The precision counts significant digits, not decimals. With 15 of them the final 4 of
// 0.30000000000000004 is rounded away.
std::string Formatted(double value, int precision) {
  return lexconv::ToBasicString(
      value,
      lexconv::FloatingLexOptions{.format = lexconv::FpNotation::kGeneral, .precision = precision});
}

}  // namespace

template <>
std::string StringResult::ShortDebugString() const {
  return fmt::format("String:{}", value);
}
template <>
std::string NumberResult::ShortDebugString() const {
  // Prints the number without the 15-digit rounding of GetStringFromDouble, so debug text and cell
  // text can differ.
  return fmt::format("Number:{}", value);
}
template <>
std::string BooleanResult::ShortDebugString() const {
  // Prints true or false in lower case, unlike the literals used for cell text.
  return fmt::format("Bool:{}", value);
}
std::string ErrorResult::ShortDebugString() const {
  return fmt::format("Error:{}", static_cast<int32_t>(error));
}

// Reads text as a number. Empty text is 0 and not a failure; text over 254 bytes, or text that no
// recognizer accepts, gives an error. The order of the attempts is part of the result, since a
// text that several recognizers accept takes its value from the earliest one.
ErrorOr<double> ConvertStringToNumber(const std::string& text) {
  if (text.size() > kMaxNumberTextLength) return InvalidArgumentError();
  if (text.empty()) return 0.0;
  // Building the array runs all four recognizers; the loop then takes the first success in this
  // order.
  const RecognizeResult tries[] = {
      RecognizePercentageToNum(text, false),
      RecognizeCurrencyToNum(text, false),
      RecognizeScientificToNum(text),
      RecognizeNumericToThousandNum(text),
  };
  for (const RecognizeResult& result : tries) {
    if (result.recognized && result.value) return *result.value;
  }
  // The pattern demands a whole number in front, so 1 1/2 gets to the fraction recognizer, while
  // 1/2 skips it and goes on to the date and number attempts.
  if (IsFractionText(text)) {
    const RecognizeResult fraction = RecognizeFractionToNum(text);
    if (fraction.recognized && fraction.value) return *fraction.value;
  }
  // Dates are read by the rules of one fixed language, independent of the user's. The plain number
  // comes last, after date-time, date and time have been tried.
  for (const RecognizeResult& result :
       {RecognizeDateTimeToNum(text, Language::kZhCn, false),
        RecognizeDateToNum(text, Language::kZhCn, false), RecognizeTimeToNum(text),
        RecognizeNumericToNum(text, false)}) {
    if (result.recognized && result.value) return *result.value;
  }
  return InvalidArgumentError();
}

// Tells whether text made of digits and points is short enough to become a double without losing
// digits. Any other character after the first returns true at once. For example, -123456789012345
// has 15 digits and passes, while one digit more gives false.
bool ShouldConvertStringToNumber(std::string_view text) {
  const size_t n = text.size();
  // Also protects the loop below: for empty text n - 1 would wrap around, as the size is unsigned.
  if (n <= 1) return true;
  int64_t digits = 0;
  for (size_t i = n - 1; i >= 1; --i) {
    if (!IsDigit(text[i]) && text[i] != '.') return true;
    if (IsDigit(text[i])) ++digits;
  }
  int64_t zeros = 0;
  // Leading zeros carry no precision and are taken off the count: -00012 has five digits and three
  // zeros, which leaves 2.
  for (size_t i = 1; i < n && text[i] == '0'; ++i) ++zeros;
  return digits - zeros <= kExactDigits;
}

std::optional<bool> GetBoolFromString(const std::string& text) {
  if (EqualsIgnoringAsciiCase(text, kLiteralTrue)) return true;
  if (EqualsIgnoringAsciiCase(text, kLiteralFalse)) return false;
  return std::nullopt;
}

std::string GetStringFromDouble(double value) { return Formatted(value, kExactDigits); }

// Booleans count as 1 and 0, and text goes through ConvertStringToNumber. The 0.0 that comes with
// an error is a filler.
std::pair<double, FormulaErrorInfo> GetDoubleFromCellResult(const CalculateResultBase& result) {
  switch (result.type()) {
    case CalculateResultType::kResultString: {
      ErrorOr<double> number =
          ConvertStringToNumber(static_cast<const StringResult&>(result).value);
      if (!number.ok()) return {0.0, {FormulaError{47}, {}}};
      return {*number, {}};
    }
    case CalculateResultType::kResultNumber:
      return {static_cast<const NumberResult&>(result).value, {}};
    case CalculateResultType::kResultBoolean:
      return {static_cast<const BooleanResult&>(result).value ? 1.0 : 0.0, {}};
    case CalculateResultType::kResultError: {
      const auto& error = static_cast<const ErrorResult&>(result);
      return {0.0, {error.error, error.args}};
    }
  }
  return {0.0, {}};
}

// An error result gives empty text, the same as a result that holds empty text. The error
// information is what tells the two apart.
std::pair<std::string, FormulaErrorInfo> GetStringFromCellResult(
    const CalculateResultBase& result) {
  switch (result.type()) {
    case CalculateResultType::kResultString:
      return {static_cast<const StringResult&>(result).value, {}};
    case CalculateResultType::kResultNumber:
      return {GetStringFromDouble(static_cast<const NumberResult&>(result).value), {}};
    case CalculateResultType::kResultBoolean:
      return {std::string(static_cast<const BooleanResult&>(result).value ? kLiteralTrue
                                                                          : kLiteralFalse),
              {}};
    case CalculateResultType::kResultError: {
      const auto& error = static_cast<const ErrorResult&>(result);
      return {std::string(), {error.error, error.args}};
    }
  }
  return {std::string(), {}};
}

// Text has to spell one of the two literals. The text 1 is therefore a value error, although the
// number 1 is true.
std::pair<bool, FormulaErrorInfo> GetBoolFromCellResult(const CalculateResultBase& result) {
  switch (result.type()) {
    case CalculateResultType::kResultString: {
      const std::optional<bool> value =
          GetBoolFromString(static_cast<const StringResult&>(result).value);
      if (!value) return {false, {kValueError, {}}};
      return {*value, {}};
    }
    case CalculateResultType::kResultNumber:
      // A NaN is not 0, so it is true.
      return {!(static_cast<const NumberResult&>(result).value == 0), {}};
    case CalculateResultType::kResultBoolean:
      return {static_cast<const BooleanResult&>(result).value, {}};
    case CalculateResultType::kResultError: {
      const auto& error = static_cast<const ErrorResult&>(result);
      return {false, {error.error, error.args}};
    }
  }
  return {false, {}};
}

// Text is looked up as the written form of an error, so a string can yield an error too. Numbers
// and booleans give the default, empty information.
FormulaErrorInfo GetErrorFromCellResult(const CalculateResultBase& result) {
  switch (result.type()) {
    case CalculateResultType::kResultString:
      return {GetFormulaError(static_cast<const StringResult&>(result).value), {}};
    case CalculateResultType::kResultError: {
      const auto& error = static_cast<const ErrorResult&>(result);
      return {error.error, error.args};
    }
    default:
      return {};
  }
}

// A null result stands for a cell without a value. Across the four pointer overloads it becomes 0,
// empty text, false or no error, and none of them reports a failure for it.
std::pair<double, FormulaErrorInfo> GetDoubleFromCellResult(
    const std::shared_ptr<CalculateResultBase>& result) {
  if (result == nullptr) return {0.0, {}};
  return GetDoubleFromCellResult(*result);
}
std::pair<std::string, FormulaErrorInfo> GetStringFromCellResult(
    const std::shared_ptr<CalculateResultBase>& result) {
  if (result == nullptr) return {std::string(), {}};
  return GetStringFromCellResult(*result);
}
std::pair<bool, FormulaErrorInfo> GetBoolFromCellResult(
    const std::shared_ptr<CalculateResultBase>& result) {
  if (result == nullptr) return {false, {}};
  return GetBoolFromCellResult(*result);
}
FormulaErrorInfo GetErrorFromCellResult(const std::shared_ptr<CalculateResultBase>& result) {
  if (result == nullptr) return {};
  return GetErrorFromCellResult(*result);
}

// Wraps a result as a literal node, with 0 for a null result. An error keeps its code but loses
// its arguments, because the node is built from the code alone.
std::shared_ptr<BaseNode> CellResultToBaseNode(const std::shared_ptr<CalculateResultBase>& result) {
  if (result == nullptr) return std::make_shared<NumberLiteralNode>(0.0);
  switch (result->type()) {
    case CalculateResultType::kResultString:
      return std::make_shared<StringLiteralNode>(static_cast<const StringResult&>(*result).value);
    case CalculateResultType::kResultNumber:
      return std::make_shared<NumberLiteralNode>(static_cast<const NumberResult&>(*result).value);
    case CalculateResultType::kResultBoolean:
      return std::make_shared<BoolLiteralNode>(static_cast<const BooleanResult&>(*result).value);
    case CalculateResultType::kResultError:
      return std::make_shared<ErrorLiteralNode>(static_cast<const ErrorResult&>(*result).error);
  }
  return std::make_shared<NumberLiteralNode>(0.0);
}

std::string GetStringFromAstNode(const BaseNode& node) {
  switch (node.type()) {
    case NodeType::kStringLiteral:
      return static_cast<const StringLiteralNode&>(node).value;
    case NodeType::kNumberLiteral:
      // Six significant digits here, against the 15 of GetStringFromDouble: 3.14159265 becomes
      // 3.14159.
      return Formatted(static_cast<const NumberLiteralNode&>(node).value, 6);
    case NodeType::kBoolLiteral:
      return std::string(static_cast<const BoolLiteralNode&>(node).value ? kLiteralTrue
                                                                         : kLiteralFalse);
    case NodeType::kErrorLiteral:
      return GetErrorStr(static_cast<const ErrorLiteralNode&>(node).error);
    default:
      // Nodes that are not literals have no text of their own here and give an empty string.
      return std::string();
  }
}

// Drops the fraction toward zero, so -2.7 becomes -2, and returns nothing when the value does not
// fit.
std::optional<int32_t> ConvertDoubleToInt(double value) {
  // Needed for NaN above all: both range comparisons below are false for it, so it would reach the
  // cast.
  if (!std::isfinite(value)) return std::nullopt;
  // Truncating before the range check lets 2147483647.9 through as 2147483647, the largest 32-bit
  // value.
  const double truncated = std::trunc(value);
  // Outside 32 bits the conversion would be undefined.
  if (truncated < static_cast<double>(std::numeric_limits<int32_t>::min()) ||
      truncated > static_cast<double>(std::numeric_limits<int32_t>::max())) {
    return std::nullopt;
  }
  return static_cast<int32_t>(truncated);
}

}  // namespace brevane::docs::core::sheet::formula
