/*
 * Turns a number or a text into display text by walking a section's tokens in order. General and
 * text sections first write the number as a string and put it where their value token stands.
 * Numerical sections count placeholders and gather a scale in Analyze, then split each magnitude
 * into integer and decimal digits and deal these out through two NumericalTokenFormatter cursors.
 * FormatIndependentToken appends the other tokens to the same result. GetSectionFormatter picks
 * the formatter, and Analyze has to run before the first Format, since the counts start at zero.
 */
#include "collab/core/sheet/numberformat/section_formatter.h"

#include <algorithm>
#include <cmath>

#include "bedrock/strings/ascii.h"
#include "collab/core/sheet/numberformat/number_text.h"

namespace brevane::docs::core::sheet::numberformat {
namespace {

constexpr uint64_t kPlaces = 15;

// The General text of |value| through `formatter`'s text rendering, then the requested minus,
// at the front of what comes before a fill when there is such text.
FormatResult FormatAsText(const SectionFormatter& formatter, Culture culture, double value,
                          bool add_minus) {
  FormatResult result = formatter.Format(DoubleToGeneralFormat(value, culture.numerical_style));
  if (add_minus) (result.before_fill.empty() ? result.text : result.before_fill).insert(0, "-");
  return result;
}

// Every token of `tokens`, the value token `kind` standing for `text`.
FormatResult RenderText(const Tokens& tokens, TokenType kind, const std::string& text) {
  FormatResult result;
  for (const std::shared_ptr<Token>& token : tokens) {
    // Each token of the kind takes the whole text, so "@@" shows it twice.
    if (token->type == kind) {
      result.text += text;
    } else {
      FormatIndependentToken(token, result);
    }
  }
  return result;
}

}  // namespace

FormatResult SectionFormatter::Format(const std::string& /*text*/) const { return {}; }

FormatResult SectionFormatter::Format(double /*value*/, bool /*add_minus*/,
                                      bool /*no_zero_fallback*/) const {
  return {};
}

// Colour and fill are overwritten, so the last one wins, while text accumulates. Types that reach
// the default, such as thousands separators, scaling commas and locale tokens, print nothing.
void FormatIndependentToken(const std::shared_ptr<Token>& token, FormatResult& result) {
  switch (token->type) {
    case TokenType::kColor:
      result.color = token->text;
      break;
    case TokenType::kWhitespace:
    case TokenType::kLiteral:
    case TokenType::kDecimalPoint:
    case TokenType::kComma:
    case TokenType::kNumberLiteral:
    case TokenType::kSlash:
    case TokenType::kPercent:
    case TokenType::kQuotedText:
    case TokenType::kEscapedChar:
      result.text += token->text;
      break;
    case TokenType::kPadding:
      result.text += ' ';
      break;
    // Appending to before_fill keeps earlier text when a section has two fills: a, fill, b, fill,
    // c ends with "ab" before the second fill and "c" after it.
    case TokenType::kFill:
      result.before_fill += result.text;
      result.fill = token->text;
      result.text.clear();
      break;
    default:
      break;
  }
}

// A negative count becomes 0 before the cast, which would otherwise wrap to a huge size_t.
NumericalTokenFormatter::NumericalTokenFormatter(NumericalStyle style, std::string digits,
                                                 int placeholder_count, bool group_thousands,
                                                 bool is_decimal)
    : style_(style),
      digits_(std::move(digits)),
      placeholder_count_(static_cast<size_t>(std::max(placeholder_count, 0))),
      group_thousands_(group_thousands),
      is_decimal_(is_decimal) {
  PaddingNumber();
}

// Afterwards digits_ has at least one entry per placeholder: "5" becomes "--5" for three integer
// placeholders and "5--" for three decimal ones. The early return also keeps the unsigned
// subtraction from wrapping.
void NumericalTokenFormatter::PaddingNumber() {
  if (placeholder_count_ <= digits_.size()) return;
  const size_t marks = placeholder_count_ - digits_.size();
  if (is_decimal_) {
    digits_.append(marks, '-');
  } else {
    digits_.insert(0, marks, '-');
  }
}

// Calls must follow the order of the side's tokens, because position_ carries over from one call
// to the next.
std::string NumericalTokenFormatter::Format(const std::string& token_text) {
  std::string out;
  if (position_ >= digits_.size()) return std::string(token_text.size(), '0');
  // With digits "12345" and two one-character tokens, the first call emits 1, 2 and 3 here and
  // then 4 for its own placeholder. The second call starts at position 4, skips the loop and
  // prints 5.
  if (!is_decimal_) {
    // The surplus leading digits of a number wider than its placeholders.
    while (position_ + placeholder_count_ < digits_.size()) AppendDigit(out, digits_[position_]);
  }
  for (const char placeholder : token_text) {
    const char c = position_ < digits_.size() ? digits_[position_] : '-';
    if (c != '-') {
      AppendDigit(out, c);
    } else if (placeholder == '0') {
      AppendDigit(out, '0');
    } else {
      // Even a placeholder that has no digit goes through AppendDigit, since position_ must
      // advance for the next placeholder to meet its own digit.
      AppendDigit(out, placeholder == '?' ? ' ' : '\0');
    }
  }
  return out;
}

// Grouping looks at the positions still to come. "1234567" under four placeholders has width 7, so
// commas follow 1 (6 left) and 4 (3 left). Blank positions get no comma: 12 has none under "#,##0"
// but prints as 0,012 under "0,000".
void NumericalTokenFormatter::AppendDigit(std::string& out, char digit) {
  out += FormatDigit(digit, style_);
  ++position_;
  if (!group_thousands_ || is_decimal_ || !IsAsciiDigit(digit)) return;
  const size_t width = std::max(placeholder_count_, digits_.size());
  if (width > position_ && (width - position_) % 3 == 0) out += ',';
}

FormatResult GeneralFormatter::Format(const std::string& text) const {
  return RenderText(tokens_, TokenType::kGeneral, text);
}

// A zero is printed here and not handed on, so no_zero_fallback has no effect.
FormatResult GeneralFormatter::Format(double value, bool add_minus,
                                      bool /*no_zero_fallback*/) const {
  return FormatAsText(*this, culture_, value, add_minus);
}

FormatResult TextFormatter::Format(const std::string& text) const {
  return RenderText(tokens_, TokenType::kText, text);
}

// In a section of literals only, no token takes the number's text, so just the literals show,
// after the minus if one was asked for.
FormatResult TextFormatter::Format(double value, bool add_minus, bool /*no_zero_fallback*/) const {
  return FormatAsText(*this, culture_, value, add_minus);
}

// The cases accumulate into members, so a second run would count the placeholders twice and apply
// the scale twice.
void NumericalFormatter::Analyze() {
  constexpr double kThousand = 1000;
  constexpr double kPercent = 100;
  for (size_t i = 0; i < tokens_.size(); ++i) {
    const Token& token = *tokens_[i];
    switch (token.type) {
      case TokenType::kDecimalPoint:
        if (decimal_point_index_ == INT_MAX) decimal_point_index_ = static_cast<int>(i);
        break;
      // The run's length is the power: "0,," divides by 1000 squared and shows 12000000 as 12.
      case TokenType::kScalingComma:
        scale_ /= std::pow(kThousand, static_cast<double>(token.text.size()));
        break;
      case TokenType::kDecimalShift:
        decimal_shift_ = true;
        break;
      case TokenType::kPercent:
        scale_ *= kPercent;
        break;
      case TokenType::kThousandsSeparator:
        group_thousands_ = true;
        break;
      case TokenType::kDigitPlaceholder: {
        const int length = static_cast<int>(token.text.size());
        (decimal_point_index_ == INT_MAX ? integer_digits_ : decimal_digits_) += length;
        // The count above must already include this token: "0!.0" gives a scale of 0.1, so 12345
        // prints as 1234.5. Ahead of the decimal point the count is 0 and the division is by 1.
        if (decimal_shift_) scale_ /= std::pow(10.0, decimal_digits_);
        break;
      }
      default:
        break;
    }
  }
}

FormatResult NumericalFormatter::Format(double value, bool add_minus, bool no_zero_fallback) const {
  FormatResult result;
  if (integer_digits_ == 0 && decimal_digits_ == 0) {
    result.text = DoubleToString(value, kPlaces);
    return result;
  }
  auto [integer, decimals] =
      DoubleToStringNumber(std::fabs(value * scale_), static_cast<uint64_t>(decimal_digits_));
  const auto is_zero = [](const std::string& text) { return text.empty() || text == "0"; };
  // The test is on the digits at this section's precision, not on the value, so a small non-zero
  // number can be handed on too. It runs before any token is rendered, which keeps the texts empty
  // on error.
  if (!no_zero_fallback && is_zero(integer) && is_zero(decimals)) {
    result.error = kEqualsToZeroError();
    return result;
  }
  // A zero side is emptied so that its placeholders decide what shows: '0' still prints a zero,
  // the others do not.
  if (integer == "0") integer.clear();
  if (decimals == "0") decimals.clear();
  // Written ahead of the tokens, the minus precedes any literal prefix, and a later fill moves it
  // to before_fill with the rest. It is dropped when no digit is left, so "-0" does not appear.
  if (add_minus && (!integer.empty() || !decimals.empty())) result.text = "-";

  // The cursors are locals because they change while digits are laid out; the formatter itself
  // stays untouched.
  NumericalTokenFormatter integer_side(culture_.numerical_style, std::move(integer),
                                       integer_digits_, group_thousands_, /*is_decimal=*/false);
  NumericalTokenFormatter decimal_side(culture_.numerical_style, std::move(decimals),
                                       decimal_digits_, /*group_thousands=*/false,
                                       /*is_decimal=*/true);
  for (size_t i = 0; i < tokens_.size(); ++i) {
    const std::shared_ptr<Token>& token = tokens_[i];
    // Literals may split a side: 5551234 under "000-0000" prints 555, the hyphen, then 1234.
    if (token->type != TokenType::kDigitPlaceholder) {
      FormatIndependentToken(token, result);
      continue;
    }
    // Without a decimal point the index is INT_MAX, so every placeholder belongs to the integer
    // side.
    NumericalTokenFormatter& side =
        decimal_point_index_ < static_cast<int>(i) ? decimal_side : integer_side;
    result.text += side.Format(token->text);
  }
  return result;
}

std::shared_ptr<SectionFormatter> GetSectionFormatter(NumberFormatType type, const Tokens& tokens,
                                                      Culture culture, Language language,
                                                      calendar::ExcelDateSystem date_system) {
  switch (type) {
    case NumberFormatType::kGeneral:
      return std::make_shared<GeneralFormatter>(tokens, culture);
    case NumberFormatType::kNone:
      // If Format ran before Analyze, both digit counts would still be 0 and the number would come
      // out plain, its tokens ignored.
      return std::make_shared<NumericalFormatter>(tokens, culture);
    case NumberFormatType::kFraction:
      return std::make_shared<FractionFormatter>(tokens, culture);
    case NumberFormatType::kScientific:
      return std::make_shared<ScientificFormatter>(tokens, culture);
    case NumberFormatType::kTime:
      return std::make_shared<DateFormatter>(tokens, culture, date_system, language);
    case NumberFormatType::kEmpty:
      return std::make_shared<ClearFormatter>(tokens, culture);
    // kDate and kDateTime land here as well, so a section with date parts has to arrive as kTime
    // to get a DateFormatter.
    default:
      return std::make_shared<TextFormatter>(tokens, culture);
  }
}

}  // namespace brevane::docs::core::sheet::numberformat
