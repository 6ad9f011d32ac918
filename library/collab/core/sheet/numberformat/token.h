// The tokens of a number-format code such as "#,##0.00;[Red]-#,##0.00;0;@". Cutting a code into
// tokens is purely lexical and never fails: a byte that no rule takes becomes a one-byte literal,
// so the texts of a code's tokens, joined in order, give back the code.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace brevane::docs::core::sheet::numberformat {

enum class TokenType : int32_t {
  kText = 0,        // "@": the text value itself.
  kColor = 1,       // A colour in brackets.
  kWhitespace = 2,  // Shown unchanged.
  kPadding = 3,     // "_" and one character: shown as one space.
  kLiteral = 4,     // Literal signs or an unknown byte; quoted and escaped text once parsed.
  kGeneral = 5,     // The General format.
  kDecimalPoint = 6,
  kDbNum = 7,  // "[DBNumN]": native numerals.
  kComma = 8,  // A comma run that does not follow digit placeholders.
  kExclamation = 9,
  kCondition = 10,      // "[>=100]".
  kFill = 11,           // "*" and the character that fills the cell's width.
  kLocale = 12,         // "[$...]" or "[$...-XXXX]": currency text and locale code.
  kNumberLiteral = 13,  // Digits that are no placeholders, such as a fixed denominator.
  kSlash = 14,
  kScalingComma = 15,  // A comma run right after digit placeholders (set by section parsing).
  kDecimalShift = 16,  // "!" before a decimal point and digit placeholders (section parsing).
  kPercent = 17,
  kSectionSeparator = 18,
  kThousandsSeparator = 19,  // A comma run between digit placeholders (section parsing).
  kQuotedText = 20,
  kEscapedChar = 21,
  kExponent = 22,          // "E", "E+" or "E-".
  kDigitPlaceholder = 23,  // A run of "#", "?" and "0".
  kYear = 24,
  kMonth = 25,  // Until the date formatter decides that it means minutes.
  kDay = 26,
  kWeekday = 27,       // "ddd" and longer.
  kLocalWeekday = 28,  // "aaa" and longer.
  kHour = 29,
  kMinute = 30,  // Set by the date formatter.
  kSecond = 31,
  kElapsedHours = 32,
  kElapsedMinutes = 33,
  kElapsedSeconds = 34,
  kAmPm = 35,        // "AM/PM", "A/P" or "上午/下午".
  kSystemTime = 36,  // "[$-F400]": the system's long time pattern.
  kSystemDate = 37,  // "[$-F800]": the system's long date pattern.
};

// One token. Tokens are shared between a section and its formatter, which may retype or trim them
// in place while they are analysed.
struct Token {
  std::string text;  // As read, markers included ("[Red]").
  TokenType type = TokenType::kLiteral;
};

// How one kind of token is matched at the reader's position.
enum class TokenMatch : uint8_t {
  kWord,          // `text`.
  kRun,           // A run of the bytes of `text`, of `min_run` bytes at least.
  kBracketedRun,  // "[", a run of `text`, "]".
  kEscaped,       // A backslash and the character after it.
  kQuoted,        // Text between double quotes.
  kCondition,     // "[" comparison, white space, number "]".
  kColorName,     // "[" colour name or "color N" "]".
  kChineseColorName,
  kNumberLiteral,   // [1-9]+\d*(\.\d+)*
  kCharacterAfter,  // `text`, then a word character, white space or one of %|()-+*.
  kDbNum,           // "[DBNum" digit "]".
  kLocale,          // "[$" text without "-" or "]", optionally "-" hexadecimal digits, "]".
};

struct TokenRule {
  TokenMatch match;
  std::string_view text;
  TokenType type;
  bool ignore_case = false;  // ASCII letters only.
  size_t min_run = 1;
  size_t max_run = SIZE_MAX;
};

// The rules in the order tried; the first that matches decides, even where a later one would
// take more. The order carries meaning: "ddd" before "dd", the system patterns before the general
// locale token, conditions before colours.
std::span<const TokenRule> GetTokenRules();

// The bytes at the start of `rest` that `rule` takes; 0 when it does not match.
size_t MatchTokenRule(const TokenRule& rule, std::string_view rest);

// A cursor over one code; successive section parses continue where the previous one stopped.
class TokenReader {
 public:
  explicit TokenReader(const std::string& code) : code_(code) {}

  bool AtEnd() const { return position_ >= code_.size(); }

  // The next token, or null at the end. Every token advances the reader by one byte at least.
  std::shared_ptr<Token> ReadNext();

 private:
  std::string code_;
  size_t position_ = 0;
  // Where the currency text of a locale token at or after the position ends; 0 before the first
  // search, npos when the code holds no further "-" or "]".
  size_t locale_stop_ = 0;
};

// Year, month, day, weekday, hour, minute, second, elapsed time and AM/PM tokens; not the system
// date and time patterns.
bool IsDateTimeToken(TokenType type);

}  // namespace brevane::docs::core::sheet::numberformat
