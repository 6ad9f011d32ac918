/*
 * Checks the conversions of calculate_result.h in two groups: typed texts to numbers first, then
 * results of each kind to the other kinds, to literal nodes and to 32-bit integers. The cases sit
 * on the borders of the rules, such as the byte limit, the count of significant digits, a NaN and
 * the ends of the int32_t range.
 */
#include "collab/core/sheet/formula/calculate/calculate_result.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace brevane::docs::core::sheet::formula {
namespace {

TEST(CalculateResult, TextsBecomeNumbersThroughTheRecognizers) {
  const struct {
    const char* text;
    double number;
  } numbers[] = {{"", 0}, {"50%", 0.5}, {"1,234", 1234}, {"-2.5e3", -2500}};
  for (const auto& c : numbers) {
    ErrorOr<double> number = ConvertStringToNumber(c.text);
    ASSERT_TRUE(number.ok()) << c.text;
    EXPECT_EQ(*number, c.number) << c.text;
  }
  EXPECT_FALSE(ConvertStringToNumber("TRUE").ok());
  // 255 bytes is the first length refused; 254 ones, about 1.1e253, still fit a double.
  EXPECT_EQ(ConvertStringToNumber(std::string(255, '1')).error.code(), 22);
  EXPECT_TRUE(ConvertStringToNumber(std::string(254, '1')).ok());

  const struct {
    std::string text;
    bool convert;
  } digits[] = {
      {"", true},
      {"1234567890123456", true},
      {"12345678901234567", false},
      {"1" + std::string(16, '0'), true},
      {"a" + std::string(17, '9'), false},
      {std::string(19, '0') + "1", true},
      {"1e345678901234567890", true},
  };
  // 17 significant digits are refused and 16 pass, but zeros at either end do not count, so a 1
  // with 16 zeros after it converts. The first character is not looked at: "a" before 17 nines is
  // refused like a number.
  for (const auto& c : digits) EXPECT_EQ(ShouldConvertStringToNumber(c.text), c.convert) << c.text;
}

TEST(CalculateResult, ResultsConvertByKind) {
  EXPECT_EQ(GetBoolFromString("true"), true);
  EXPECT_EQ(GetBoolFromString("False"), false);
  EXPECT_EQ(GetBoolFromString("TRUE "), std::nullopt);
  EXPECT_EQ(GetBoolFromString("1"), std::nullopt);

  const StringResult truth("TRUE");
  EXPECT_EQ(GetDoubleFromCellResult(truth).first, 0.0);
  EXPECT_EQ(GetDoubleFromCellResult(truth).second.error, FormulaError{47});
  EXPECT_EQ(GetBoolFromCellResult(StringResult("yes")).second.error, kValueError);
  // A NaN is not 0, so it counts as true.
  EXPECT_TRUE(GetBoolFromCellResult(NumberResult(std::nan(""))).first);
  EXPECT_EQ(GetStringFromCellResult(NumberResult(1.0 / 3)).first, "0.333333333333333");
  EXPECT_EQ(GetStringFromCellResult(BooleanResult(false)).first, "FALSE");
  EXPECT_EQ(GetErrorFromCellResult(StringResult("#DIV/0!")).error, kDivZeroError);
  const ErrorResult error(kRefError, {"A1"});
  EXPECT_EQ(GetStringFromCellResult(error).second.args, std::vector<std::string>{"A1"});
  EXPECT_EQ(GetDoubleFromCellResult(std::shared_ptr<CalculateResultBase>()).first, 0.0);

  EXPECT_FALSE(NumberResult(std::nan("")).Equals(NumberResult(std::nan(""))));
  EXPECT_TRUE(ErrorResult(kRefError, {}).Equals(error));
  EXPECT_EQ(error.ShortDebugString(), "Error:5");

  // The literal node's text has 6 significant digits, where the result's own text above has 15.
  EXPECT_EQ(GetStringFromAstNode(*CellResultToBaseNode(std::make_shared<NumberResult>(1.0 / 3))),
            "0.333333");
  EXPECT_EQ(CellResultToBaseNode(nullptr)->type(), NodeType::kNumberLiteral);
  EXPECT_EQ(GetStringFromAstNode(*CellResultToBaseNode(std::make_shared<ErrorResult>(error))),
            "#REF!");

  EXPECT_EQ(ConvertDoubleToInt(2.7), 2);
  EXPECT_EQ(ConvertDoubleToInt(-2.7), -2);
  EXPECT_EQ(ConvertDoubleToInt(-0.5), 0);
  EXPECT_EQ(ConvertDoubleToInt(std::numeric_limits<double>::infinity()), std::nullopt);
  EXPECT_EQ(ConvertDoubleToInt(3e9), std::nullopt);
  // The fraction is cut before the range matters, so this is the lowest int32_t. It is written as
  // a difference because 2147483648 does not fit an int.
  EXPECT_EQ(ConvertDoubleToInt(-2147483648.5), -2147483647 - 1);
}

}  // namespace
}  // namespace brevane::docs::core::sheet::formula
