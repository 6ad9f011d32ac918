/*
 * Writes a number as a fraction under one section of a format code, such as "# ?/?". Analyze walks
 * the tokens and records where the slash, the numerator and the denominator stand, how wide the
 * whole number is and which scale applies. Format reads these fields, so Analyze has to run first.
 * Format splits the scaled magnitude through DoubleToFraction, then walks the same tokens and
 * writes each part at its recorded index.
 */
#include <cmath>

#include "bedrock/lexconv/number.h"
#include "collab/core/sheet/numberformat/number_text.h"
#include "collab/core/sheet/numberformat/section_formatter.h"

namespace brevane::docs::core::sheet::numberformat {
namespace {

// Truncated input has no decimals to cut, so in WholeText this limit changes nothing; it matters
// to the plain-number fallback in Format.
constexpr uint64_t kPlaces = 15;

// The whole digits of a whole number.
std::string WholeText(double value) {
  return DoubleToStringNumber(std::trunc(value), kPlaces).first;
}

}  // namespace

void FractionFormatter::Analyze() {
  constexpr double kPercent = 100;
  // Stays 0 when no placeholder precedes the slash, the same index that the numerator has in
  // "?/?"; either way no whole number is collected below.
  int last_digits = 0;
  for (size_t i = 0; i < tokens_.size(); ++i) {
    const int index = static_cast<int>(i);
    switch (tokens_[i]->type) {
      case TokenType::kNumberLiteral:
        // The first number or placeholder after the slash wins. Index 0 can stand for "none yet"
        // because the slash itself comes earlier.
        if (slash_index_ != 0 && denominator_index_ == 0) denominator_index_ = index;
        break;
      case TokenType::kSlash:
        slash_index_ = index;
        numerator_index_ = last_digits;
        break;
      case TokenType::kPercent:
        scale_ *= kPercent;
        break;
      case TokenType::kThousandsSeparator:
        group_thousands_ = true;
        break;
      case TokenType::kDigitPlaceholder:
        if (slash_index_ != 0 && denominator_index_ == 0) denominator_index_ = index;
        last_digits = index;
        break;
      default:
        break;
    }
  }
  // The denominator: a fixed number, or the width of its placeholders.
  if (denominator_index_ > 0 && denominator_index_ < static_cast<int>(tokens_.size())) {
    const Token& denominator = *tokens_[denominator_index_];
    if (denominator.type == TokenType::kNumberLiteral) {
      const ErrorOr<int> fixed = lexconv::FromBasicString<int>(denominator.text);
      if (fixed.ok()) fixed_denominator_ = *fixed;
    } else if (denominator.type == TokenType::kDigitPlaceholder) {
      denominator_digits_ = static_cast<int>(denominator.text.size());
    }
  }
  // The whole number: every digit run before the numerator.
  if (numerator_index_ > 0 && numerator_index_ < static_cast<int>(tokens_.size())) {
    for (int i = 0; i < numerator_index_; ++i) {
      if (tokens_[i]->type != TokenType::kDigitPlaceholder) continue;
      integer_digits_ += static_cast<int>(tokens_[i]->text.size());
      last_integer_index_ = i;
    }
  }
}

FractionFormatter::Parts FractionFormatter::DoubleToFraction(double magnitude,
                                                             bool show_integer) const {
  Fraction fraction;
  if (fixed_denominator_ != 0) {
    fraction = Dec2FractionFixedDen(magnitude, fixed_denominator_);
  } else {
    fraction = Dec2FractionFixedDenLength(magnitude, denominator_digits_);
    // The approximation can round up to a whole: 0.99 with one digit comes back as 1/1 and becomes
    // 1 and 0/1. Dec2FractionFixedDen makes this carry itself.
    if (fraction.numerator == fraction.denominator) {
      fraction.integer = 1;
      fraction.numerator = 0;
    }
  }
  // Both helpers drop the whole part of the magnitude, so it is added to the carry here.
  Parts parts{.integer = fraction.integer + std::trunc(magnitude),
              .numerator = fraction.numerator,
              .denominator = fraction.denominator};
  // With no place for a whole number, it moves into the numerator: 1.5 is 1 and 1/2, then 1 + 1 *
  // 2 = 3, shown as "3/2".
  if (!show_integer) {
    parts.numerator += parts.integer * parts.denominator;
    parts.integer = 0;
  }
  return parts;
}

bool FractionFormatter::IfDisplayFraction(const Parts& fraction) const {
  return integer_digits_ == 0 || fraction.numerator != 0 || numerator_index_ < 0 ||
         tokens_[numerator_index_]->text.find('0') != std::string::npos;
}

// True tells Format to skip the token, and that covers the digits and slash of a hidden fraction
// as well as spaces.
bool FractionFormatter::IfToDisplaySpace(bool fraction_shown, int index, TokenType type) const {
  if (fraction_shown) return false;
  // The space between the whole number and a hidden fraction goes with it.
  if (last_integer_index_ < index && index < numerator_index_) {
    return type == TokenType::kWhitespace;
  }
  return index == denominator_index_ || index == numerator_index_ || type == TokenType::kSlash;
}

FormatResult FractionFormatter::Format(double value, bool add_minus,
                                       bool /*no_zero_fallback*/) const {
  FormatResult result;
  if (slash_index_ == 0 || (fixed_denominator_ == 0 && denominator_digits_ == 0)) {
    result.text = DoubleToString(value, kPlaces);
    return result;
  }
  const Parts fraction = DoubleToFraction(std::fabs(value * scale_), integer_digits_ != 0);
  if (add_minus) result.text = "-";
  const bool shown = IfDisplayFraction(fraction);
  // A zero before a visible fraction is left blank, so 0.5 under "# ?/8" gives " 4/8"; with the
  // fraction hidden the 0 must stay, or nothing would show.
  std::string integer = fraction.integer == 0 && shown ? "" : WholeText(fraction.integer);

  const NumericalStyle style = culture_.numerical_style;
  NumericalTokenFormatter integer_side(style, std::move(integer), integer_digits_, group_thousands_,
                                       /*is_decimal=*/false);
  for (size_t i = 0; i < tokens_.size(); ++i) {
    const std::shared_ptr<Token>& token = tokens_[i];
    const int index = static_cast<int>(i);
    if (IfToDisplaySpace(shown, index, token->type)) continue;
    // A fixed denominator is a number literal and is written here from the code's own text, so 2.5
    // under "# ?/4" stays "2 2/4", unreduced.
    if (token->type != TokenType::kDigitPlaceholder) {
      FormatIndependentToken(token, result);
      continue;
    }
    const int width = static_cast<int>(token->text.size());
    if (index == denominator_index_) {
      // Aligned left, padded on the right.
      NumericalTokenFormatter side(style, WholeText(fraction.denominator), width,
                                   /*group_thousands=*/false, /*is_decimal=*/true);
      result.text += side.Format(token->text);
    } else if (index == numerator_index_) {
      NumericalTokenFormatter side(style, WholeText(fraction.numerator), width,
                                   /*group_thousands=*/false, /*is_decimal=*/false);
      result.text += side.Format(token->text);
    } else {
      result.text += integer_side.Format(token->text);
    }
  }
  return result;
}

}  // namespace brevane::docs::core::sheet::numberformat
