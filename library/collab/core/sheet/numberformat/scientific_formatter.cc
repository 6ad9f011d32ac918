/*
 * Writes a value in scientific notation by a section's tokens. Analyze counts the digit
 * placeholders before the point, after it and after the exponent; Format splits the value by the
 * decimal count, then walks the same tokens and fills each placeholder from the digits of its
 * side. Analyze has to run before Format, and only once, because its counts add up.
 */
#include <cmath>

#include "collab/core/sheet/numberformat/number_text.h"
#include "collab/core/sheet/numberformat/section_formatter.h"

namespace brevane::docs::core::sheet::numberformat {

void ScientificFormatter::Analyze() {
  for (size_t i = 0; i < tokens_.size(); ++i) {
    const Token& token = *tokens_[i];
    const int index = static_cast<int>(i);
    switch (token.type) {
      case TokenType::kDecimalPoint:
        decimal_point_index_ = index;
        break;
      case TokenType::kThousandsSeparator:
        group_thousands_ = true;
        break;
      case TokenType::kExponent:
        exponent_index_ = index;
        exponent_text_ = token.text;
        break;
      case TokenType::kDigitPlaceholder: {
        const int length = static_cast<int>(token.text.size());
        // The exponent is tested first because its placeholders also follow the point. "0.00E+00"
        // counts 1 integer, 2 decimal and 2 exponent digits.
        if (exponent_index_ < index) {
          exponent_digits_ += length;
        } else if (decimal_point_index_ < index) {
          decimal_digits_ += length;
        } else {
          integer_digits_ += length;
        }
        break;
      }
      default:
        // A percent sign is written, but does not scale the value.
        break;
    }
  }
}

FormatResult ScientificFormatter::Format(double value, bool add_minus,
                                         bool /*no_zero_fallback*/) const {
  constexpr uint64_t kPlaces = 15;
  FormatResult result;
  // Without integer and exponent placeholders the tokens are passed over, and the fixed form,
  // which brings its own sign, is the whole text.
  if (integer_digits_ == 0 && exponent_digits_ == 0) {
    result.text = DoubleToString(value, kPlaces);
    return result;
  }
  if (add_minus) result.text = "-";
  // The minus is already written where the caller wants one, so only the magnitude is split.
  auto [integer, decimals, exponent, marker] =
      DoubleToScientific(std::fabs(value), decimal_digits_, exponent_text_);
  // Zero fills every integer placeholder.
  if (integer == "0" && integer_digits_ > 1) integer.insert(0, integer_digits_ - 1, '0');

  const NumericalStyle style = culture_.numerical_style;
  // Made once ahead of the loop, so that placeholders split by a literal go on in the same
  // formatter.
  NumericalTokenFormatter exponent_side(style, std::move(exponent), exponent_digits_,
                                        /*group_thousands=*/false, /*is_decimal=*/false);
  NumericalTokenFormatter decimal_side(style, std::move(decimals), decimal_digits_,
                                       /*group_thousands=*/false, /*is_decimal=*/true);
  NumericalTokenFormatter integer_side(style, std::move(integer), integer_digits_, group_thousands_,
                                       /*is_decimal=*/false);
  for (size_t i = 0; i < tokens_.size(); ++i) {
    const std::shared_ptr<Token>& token = tokens_[i];
    const int index = static_cast<int>(i);
    if (token->type == TokenType::kExponent) {
      // `marker` follows the value's exponent, not the token alone: "E+" becomes "E-" for 0.00015.
      result.text += marker;
    } else if (token->type == TokenType::kDigitPlaceholder) {
      NumericalTokenFormatter& side = exponent_index_ < index        ? exponent_side
                                      : decimal_point_index_ < index ? decimal_side
                                                                     : integer_side;
      result.text += side.Format(token->text);
    } else {
      FormatIndependentToken(token, result);
    }
  }
  return result;
}

}  // namespace brevane::docs::core::sheet::numberformat
