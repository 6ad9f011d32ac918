// The formatters of format sections. Each section has one, made for its kind, analysed once and
// then used for any number of values: it walks the section's tokens, renders those that carry the
// value and hands every other one to FormatIndependentToken. Formatters print magnitudes and write
// a minus only when asked to (`add_minus`). Format never changes a formatter, so one may serve
// several threads at once.
#pragma once

#include <climits>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "bedrock/error/error.h"
#include "collab/core/base/calendar/excel_date.h"
#include "collab/core/sheet/numberformat/culture.h"
#include "collab/core/sheet/numberformat/token.h"

namespace brevane::docs::core::sheet::numberformat {

using Tokens = std::vector<std::shared_ptr<Token>>;

// The kind of a section, and with 8 to 11 the kind of a whole built-in code.
enum class NumberFormatType : int32_t {
  kUnset = 0,  // Literal text only.
  kGeneral = 1,
  kNone = 2,  // A plain number.
  kFraction = 3,
  kScientific = 4,
  kTime = 5,  // Any date or time part.
  kText = 6,
  kEmpty = 7,  // Nothing between two separators.
  kPercentage = 8,
  kDate = 9,
  kDateTime = 10,
  kCurrency = 11,
};

// Error codes of a FormatResult.
inline constexpr ErrorConst kNoMatchingSectionError{1, "no matching section"};
inline constexpr ErrorConst kNonUtf8Error{3, "contains non-utf8 char"};
// The number prints as zero: the section hands it to the zero section.
inline constexpr ErrorConst kEqualsToZeroError{4, "equals to zero"};

struct FormatResult {
  std::string before_fill;  // The text before a fill token.
  std::string fill;         // The fill character.
  std::string text;         // The text after the fill token, or all of it: the display text.
  std::string color;        // The colour's name as written.
  ErrorRef error;           // On failure every text is empty.
};

class SectionFormatter {
 public:
  SectionFormatter(Tokens tokens, Culture culture)
      : culture_(culture), tokens_(std::move(tokens)) {}
  virtual ~SectionFormatter() = default;

  // Nothing for a section that shows no text.
  virtual FormatResult Format(const std::string& text) const;
  // `add_minus` asks for a leading "-"; without `no_zero_fallback` a section that prints the value
  // as zero answers kEqualsToZeroError instead.
  virtual FormatResult Format(double value, bool add_minus, bool no_zero_fallback) const;
  // Once, right after construction: records what Format needs, and may retype tokens.
  virtual void Analyze() {}

 protected:
  Culture culture_;
  Tokens tokens_;  // Shared with the section.
};

// Renders a token that carries no value: literals, spaces, padding, the colour and the fill.
void FormatIndependentToken(const std::shared_ptr<Token>& token, FormatResult& result);

// Lays the digits of one side of a number (integer part, decimals, exponent, numerator,
// denominator, milliseconds) into that side's digit placeholders, token by token.
class NumericalTokenFormatter {
 public:
  // `placeholder_count` placeholders of the side; a decimal side is laid from the left and padded
  // on the right, any other from the right, its surplus leading digits going to its first token.
  NumericalTokenFormatter(NumericalStyle style, std::string digits, int placeholder_count,
                          bool group_thousands, bool is_decimal);

  // The text of the next placeholder token of the side.
  std::string Format(const std::string& token_text);

 private:
  void PaddingNumber();
  void AppendDigit(std::string& out, char digit);

  NumericalStyle style_;
  std::string digits_;  // "-" where no digit stands.
  size_t position_ = 0;
  size_t placeholder_count_;
  bool group_thousands_;
  bool is_decimal_;
};

// An empty section: nothing for every value.
class ClearFormatter final : public SectionFormatter {
 public:
  using SectionFormatter::SectionFormatter;
};

// The General token: numbers in the General form, texts as they are.
class GeneralFormatter final : public SectionFormatter {
 public:
  using SectionFormatter::SectionFormatter;
  FormatResult Format(const std::string& text) const override;
  FormatResult Format(double value, bool add_minus, bool no_zero_fallback) const override;
};

// The text placeholder, and sections of literals only.
class TextFormatter final : public SectionFormatter {
 public:
  using SectionFormatter::SectionFormatter;
  FormatResult Format(const std::string& text) const override;
  FormatResult Format(double value, bool add_minus, bool no_zero_fallback) const override;
};

// Digit placeholders, decimal point, thousands separators, scaling commas, percent and decimal
// shift.
class NumericalFormatter final : public SectionFormatter {
 public:
  using SectionFormatter::Format;
  using SectionFormatter::SectionFormatter;
  FormatResult Format(double value, bool add_minus, bool no_zero_fallback) const override;
  void Analyze() override;

 private:
  int integer_digits_ = 0;
  int decimal_digits_ = 0;
  int decimal_point_index_ = INT_MAX;
  double scale_ = 1.0;
  bool group_thousands_ = false;
  bool decimal_shift_ = false;
};

// Mantissa and exponent: "0.00E+00", "##0.0E+0".
class ScientificFormatter final : public SectionFormatter {
 public:
  using SectionFormatter::Format;
  using SectionFormatter::SectionFormatter;
  FormatResult Format(double value, bool add_minus, bool no_zero_fallback) const override;
  void Analyze() override;

 private:
  int decimal_point_index_ = INT_MAX;
  int exponent_index_ = INT_MAX;
  int integer_digits_ = 0;
  int decimal_digits_ = 0;
  int exponent_digits_ = 0;
  bool group_thousands_ = false;
  std::string exponent_text_;
};

// A whole number and a fraction: "# ?/?", "# ??/??", "# ?/16", "?/?".
class FractionFormatter final : public SectionFormatter {
 public:
  using SectionFormatter::Format;
  using SectionFormatter::SectionFormatter;
  FormatResult Format(double value, bool add_minus, bool no_zero_fallback) const override;
  void Analyze() override;

 private:
  struct Parts {
    double integer = 0;
    double numerator = 0;
    double denominator = 1;
  };
  Parts DoubleToFraction(double magnitude, bool show_integer) const;
  bool IfDisplayFraction(const Parts& fraction) const;
  bool IfToDisplaySpace(bool fraction_shown, int index, TokenType type) const;

  int integer_digits_ = 0;
  int denominator_digits_ = 0;
  int fixed_denominator_ = 0;
  int last_integer_index_ = 0;
  int slash_index_ = 0;  // 0 for these three: none found.
  int denominator_index_ = 0;
  int numerator_index_ = 0;
  double scale_ = 1.0;
  bool group_thousands_ = false;
};

// Dates, times and elapsed times of a serial number in `date_system`.
class DateFormatter final : public SectionFormatter {
 public:
  // `language` names weekdays where the section has no locale of its own.
  DateFormatter(Tokens tokens, Culture culture, calendar::ExcelDateSystem date_system,
                Language language)
      : SectionFormatter(std::move(tokens), culture),
        date_system_(date_system),
        language_(language) {}
  using SectionFormatter::Format;
  FormatResult Format(double value, bool add_minus, bool no_zero_fallback) const override;
  // Decides which "m" runs are minutes and cuts millisecond placeholders to three.
  void Analyze() override;

 private:
  std::string FormatMilliseconds(int milliseconds, const std::string& text) const;

  calendar::ExcelDateSystem date_system_;
  Language language_;
  bool has_milliseconds_ = false;
  bool has_am_pm_ = false;
};

// The formatter of a section of kind `type`, not analysed yet; a TextFormatter for every kind
// without a formatter of its own.
std::shared_ptr<SectionFormatter> GetSectionFormatter(NumberFormatType type, const Tokens& tokens,
                                                      Culture culture, Language language,
                                                      calendar::ExcelDateSystem date_system);

}  // namespace brevane::docs::core::sheet::numberformat
