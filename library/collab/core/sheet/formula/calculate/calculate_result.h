// The value of one formula cell, or of one element of an array result, after calculation: a
// number, a text, a boolean or an error, with the number format it shows in; and the conversions
// between results, texts, numbers and literal nodes. Nothing here calculates a formula.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bedrock/error/error_or.h"
#include "collab/core/sheet/formula/ast_node.h"
#include "collab/core/sheet/formula/error_code.h"

namespace brevane::docs::core::sheet::formula {

enum class CalculateResultType : int32_t {
  kResultString = 0,
  kResultNumber = 1,
  kResultBoolean = 2,
  kResultError = 3,
};

// A result is filled in by its maker and not changed once handed on.
class CalculateResultBase {
 public:
  virtual ~CalculateResultBase() = default;
  virtual std::string ShortDebugString() const = 0;
  // `other` must be of the same type.
  virtual bool Equals(const CalculateResultBase& other) const = 0;

  CalculateResultType type() const { return type_; }

  CalculateFormat format;
  // Carried with the result; nothing here reads them.
  std::optional<std::string> ext_opt_text;
  int32_t ext_int = 0;
  std::string ext_text;

 protected:
  explicit CalculateResultBase(CalculateResultType type) : type_(type) {}
  CalculateResultBase(const CalculateResultBase&) = default;

 private:
  CalculateResultType type_;
};

// One result kind holding one value: numbers compare as doubles (a NaN equals nothing), texts byte
// for byte.
template <CalculateResultType kKind, typename T>
class ValueResult final : public CalculateResultBase {
 public:
  explicit ValueResult(T value_in) : CalculateResultBase(kKind), value(std::move(value_in)) {}
  std::string ShortDebugString() const override;
  bool Equals(const CalculateResultBase& other) const override {
    return static_cast<const ValueResult&>(other).value == value;
  }

  T value;
};
using StringResult = ValueResult<CalculateResultType::kResultString, std::string>;
using NumberResult = ValueResult<CalculateResultType::kResultNumber, double>;
using BooleanResult = ValueResult<CalculateResultType::kResultBoolean, bool>;

// Equal when the errors are; the texts that fill the message are not compared.
class ErrorResult final : public CalculateResultBase {
 public:
  ErrorResult(FormulaError error_in, std::vector<std::string> args_in)
      : CalculateResultBase(CalculateResultType::kResultError),
        error(error_in),
        args(std::move(args_in)) {}
  std::string ShortDebugString() const override;
  bool Equals(const CalculateResultBase& other) const override {
    return static_cast<const ErrorResult&>(other).error == error;
  }

  FormulaError error;
  std::vector<std::string> args;
};

// An error that stands in place of a value; error 0 is none.
struct FormulaErrorInfo {
  FormulaError error = kNoFormulaError;
  std::vector<std::string> args;
};

// The number a typed text stands for, by the recognizers of typed values in a fixed order; the
// empty text is 0. Fails with InvalidArgumentError for a text of 255 bytes or more and for one
// that no recognizer takes.
ErrorOr<double> ConvertStringToNumber(const std::string& text);
// False for a run of digits (and points) after its first character with more significant digits
// than a double holds exactly.
bool ShouldConvertStringToNumber(std::string_view text);
// TRUE or FALSE in any ASCII letter case, nothing else.
std::optional<bool> GetBoolFromString(const std::string& text);
// 15 significant digits.
std::string GetStringFromDouble(double value);

std::pair<double, FormulaErrorInfo> GetDoubleFromCellResult(const CalculateResultBase& result);
std::pair<std::string, FormulaErrorInfo> GetStringFromCellResult(const CalculateResultBase& result);
std::pair<bool, FormulaErrorInfo> GetBoolFromCellResult(const CalculateResultBase& result);
FormulaErrorInfo GetErrorFromCellResult(const CalculateResultBase& result);
// An empty pointer gives the default value and no error.
std::pair<double, FormulaErrorInfo> GetDoubleFromCellResult(
    const std::shared_ptr<CalculateResultBase>& result);
std::pair<std::string, FormulaErrorInfo> GetStringFromCellResult(
    const std::shared_ptr<CalculateResultBase>& result);
std::pair<bool, FormulaErrorInfo> GetBoolFromCellResult(
    const std::shared_ptr<CalculateResultBase>& result);
FormulaErrorInfo GetErrorFromCellResult(const std::shared_ptr<CalculateResultBase>& result);

// A literal node of the result's value, with the default format; 0 for an empty pointer.
std::shared_ptr<BaseNode> CellResultToBaseNode(const std::shared_ptr<CalculateResultBase>& result);
// The value of a literal node as text (numbers with 6 significant digits); "" for other nodes.
std::string GetStringFromAstNode(const BaseNode& node);
// Truncated toward zero; nothing for a NaN, an infinity or a value outside 32 bits.
std::optional<int32_t> ConvertDoubleToInt(double value);

}  // namespace brevane::docs::core::sheet::formula
