/*
 * Cuts a number-format code into typed tokens with an ordered rule table. TokenReader::ReadNext
 * tries the rules at its position, takes the first that matches and moves on by the matched
 * length. The matchers share one convention: they look only at the start of the remaining text and
 * return a length in bytes, with 0 for no match. A byte that every rule refuses becomes a literal,
 * so reading always advances. The reader also remembers where the next locale text ends, which
 * saves repeated searches.
 */
#include "collab/core/sheet/numberformat/token.h"

#include <algorithm>
#include <array>

#include "bedrock/strings/ascii.h"

namespace brevane::docs::core::sheet::numberformat {
namespace {

using M = TokenMatch;
using T = TokenType;

// A run of '0' is taken as placeholders before number literals are tried, so "100" is one number
// literal while "010" is the placeholder "0" and then the literal "10". "E" is matched in upper
// case only. A run of one or two "a" matches no rule here and falls to one-byte literals.
constexpr TokenRule kTokenRules[] = {
    {M::kWord, "G/\xE9\x80\x9A\xE7\x94\xA8\xE6\xA0\xBC\xE5\xBC\x8F", T::kGeneral,
     true},  // G/通用格式
    {M::kWord, "General", T::kGeneral, true},
    {M::kRun, "#?0", T::kDigitPlaceholder},
    {M::kEscaped, "", T::kEscapedChar},
    {M::kQuoted, "", T::kQuotedText},
    {M::kRun, "!", T::kExclamation},
    {M::kRun, "+-():^&'~{}<>=", T::kLiteral},
    {M::kCondition, "", T::kCondition},
    {M::kColorName, "", T::kColor, true},
    {M::kChineseColorName, "", T::kColor},
    {M::kNumberLiteral, "", T::kNumberLiteral},
    {M::kWord, "/", T::kSlash},
    {M::kRun, ".", T::kDecimalPoint},
    {M::kWord, "%", T::kPercent},
    {M::kWord, "E", T::kExponent},  // Its sign is taken below.
    {M::kWord, "@", T::kText},
    {M::kRun, ",", T::kComma},
    {M::kRun, " \t\n\v\f\r", T::kWhitespace},
    {M::kWord, ";", T::kSectionSeparator},
    {M::kCharacterAfter, "_", T::kPadding},
    {M::kCharacterAfter, "*", T::kFill},
    {M::kDbNum, "", T::kDbNum, true},
    {M::kWord, "AM/PM", T::kAmPm, true},
    {M::kWord, "A/P", T::kAmPm, true},
    {M::kWord, "\xE4\xB8\x8A\xE5\x8D\x88/\xE4\xB8\x8B\xE5\x8D\x88", T::kAmPm},  // 上午/下午
    {M::kRun, "y", T::kYear, true},
    {M::kRun, "m", T::kMonth, true},
    {M::kRun, "d", T::kWeekday, true, 3},
    {M::kRun, "a", T::kLocalWeekday, true, 3},
    {M::kRun, "d", T::kDay, true, 1, 2},
    {M::kRun, "h", T::kHour, true},
    {M::kRun, "s", T::kSecond, true},
    {M::kBracketedRun, "h", T::kElapsedHours, true},
    {M::kBracketedRun, "m", T::kElapsedMinutes, true},
    {M::kBracketedRun, "s", T::kElapsedSeconds, true},
    {M::kWord, "[$-F400]", T::kSystemTime, true},
    {M::kWord, "[$-F800]", T::kSystemDate, true},
    {M::kLocale, "", T::kLocale, true},
};

// Letter case is ignored for these names, but not for the Chinese ones below.
constexpr std::array<std::string_view, 8> kColorNames = {"black",   "blue", "cyan",  "green",
                                                         "magenta", "red",  "white", "yellow"};
constexpr std::array<std::string_view, 8> kChineseColorNames = {
    "\xE9\xBB\x91\xE8\x89\xB2",              // 黑色
    "\xE8\x93\x9D\xE8\x89\xB2",              // 蓝色
    "\xE8\x93\x9D\xE7\xBB\xBF\xE8\x89\xB2",  // 蓝绿色
    "\xE7\xBB\xBF\xE8\x89\xB2",              // 绿色
    "\xE6\xB4\x8B\xE7\xBA\xA2",              // 洋红
    "\xE7\xBA\xA2\xE8\x89\xB2",              // 红色
    "\xE7\x99\xBD\xE8\x89\xB2",              // 白色
    "\xE9\xBB\x84\xE8\x89\xB2",              // 黄色
};
constexpr std::string_view kColorWord = "color";
constexpr std::string_view kChineseColorWord = "\xE9\xA2\x9C\xE8\x89\xB2";  // 颜色

bool SameByte(char a, char b, bool ignore_case) {
  return ignore_case ? AsciiToLower(a) == AsciiToLower(b) : a == b;
}

bool StartsWith(std::string_view text, std::string_view word, bool ignore_case) {
  if (text.size() < word.size()) return false;
  for (size_t i = 0; i < word.size(); ++i) {
    if (!SameByte(text[i], word[i], ignore_case)) return false;
  }
  return true;
}

bool IsWhitespace(char c) { return IsAsciiWhitespace(c); }

bool IsHexDigit(char c) {
  return IsAsciiDigit(c) || (AsciiToLower(c) >= 'a' && AsciiToLower(c) <= 'f');
}

// `bytes` is a set, not a sequence, so "#0?" is a single run of "#?0". The result is a count from
// `from`, whereas the Skip functions below return a position.
size_t CountRun(std::string_view text, size_t from, std::string_view bytes, bool ignore_case) {
  size_t at = from;
  while (at < text.size()) {
    bool member = false;
    for (const char b : bytes) member = member || SameByte(text[at], b, ignore_case);
    if (!member) break;
    ++at;
  }
  return at - from;
}

// The result may equal the text's size, so callers must check it before indexing.
size_t SkipWhitespace(std::string_view text, size_t at) {
  while (at < text.size() && IsWhitespace(text[at])) ++at;
  return at;
}

size_t SkipDigits(std::string_view text, size_t at) {
  while (at < text.size() && IsAsciiDigit(text[at])) ++at;
  return at;
}

// The length of `text` when `at` is its closing "]", else 0.
size_t Closed(std::string_view text, size_t at) {
  // The bounds check makes an unclosed bracket a plain mismatch.
  return at < text.size() && text[at] == ']' ? at + 1 : 0;
}

// "[" one of `names`, or `word` with white space and digits, "]".
size_t MatchColor(std::string_view rest, std::span<const std::string_view> names,
                  std::string_view word, bool ignore_case) {
  if (!rest.starts_with('[')) return 0;
  const std::string_view inner = rest.substr(1);
  for (const std::string_view name : names) {
    // The "]" must follow the name at once, so "[Reds]" is no colour. "[" shifts the name by one:
    // for "[Red]" the bracket is at index 4 and the length is 5.
    if (StartsWith(inner, name, ignore_case) && Closed(rest, name.size() + 1) != 0) {
      return name.size() + 2;
    }
  }
  if (!StartsWith(inner, word, ignore_case)) return 0;
  // For "[color 12]" the digits start at 7 and end at 9, where the "]" makes the length 10.
  const size_t digits = SkipWhitespace(rest, word.size() + 1);
  const size_t end = SkipDigits(rest, digits);
  // At least one digit is required, so "[color]" does not match. The number's range is not
  // checked: "[color999]" is a token too.
  return end > digits ? Closed(rest, end) : 0;
}

// [<[=>]?|>=?|=] \s* -?[.\dE+-]+ ]
size_t MatchCondition(std::string_view rest) {
  // The size check covers the read of rest[1] below.
  if (rest.size() < 2 || rest[0] != '[') return 0;
  size_t at = 1;
  if (rest[at] == '<') {
    ++at;
    if (at < rest.size() && (rest[at] == '=' || rest[at] == '>')) ++at;
  } else if (rest[at] == '>') {
    ++at;
    if (at < rest.size() && rest[at] == '=') ++at;
  } else if (rest[at] == '=') {
    ++at;
  } else {
    return 0;
  }
  at = SkipWhitespace(rest, at);
  if (at < rest.size() && rest[at] == '-') ++at;
  const size_t number = at;
  while (at < rest.size() && (IsAsciiDigit(rest[at]) || rest[at] == '.' || rest[at] == 'E' ||
                              rest[at] == '+' || rest[at] == '-')) {
    ++at;
  }
  // "[>=100]" has its number from 3 to 6 and gives 7. Only the characters are checked, so
  // "[>1.2.3]" matches as well, and a match does not prove that the number parses. A lone "-"
  // leaves the number empty and fails.
  return at > number ? Closed(rest, at) : 0;
}

size_t MatchNumberLiteral(std::string_view rest) {
  size_t at = 0;
  while (at < rest.size() && rest[at] >= '1' && rest[at] <= '9') ++at;
  if (at == 0) return 0;
  at = SkipDigits(rest, at);
  // A point is taken only with a digit after it: "100.25." yields 6 bytes and leaves the last
  // point to the decimal point rule.
  while (at + 1 < rest.size() && rest[at] == '.' && IsAsciiDigit(rest[at + 1])) {
    at = SkipDigits(rest, at + 1);
  }
  return at;
}

// A word character, white space or one of %|()-+*.
bool IsPaddedCharacter(char c) {
  // Only one-byte characters pass, so the fixed two-byte length of padding and fill tokens cannot
  // cut a UTF-8 character in half.
  return IsAsciiAlnum(c) || c == '_' || IsWhitespace(c) ||
         std::string_view("%|()-+*").find(c) != std::string_view::npos;
}

// The length of the UTF-8 character that starts with `lead`; 1 for a byte that starts none.
size_t CharacterLength(std::string_view text, size_t at) {
  // Where char is signed, bytes from 0x80 up are negative and would all compare below 0xC0 without
  // the cast.
  const auto lead = static_cast<unsigned char>(text[at]);
  const size_t length = lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
  // A character cut off by the end of the text, or one with a wrong continuation byte below,
  // counts as a single byte, so the length never runs past the text.
  if (at + length > text.size()) return 1;
  for (size_t i = 1; i < length; ++i) {
    if ((static_cast<unsigned char>(text[at + i]) & 0xC0) != 0x80) return 1;
  }
  return length;
}

// "[$", anything but "-" and "]", then "-" and hexadecimal digits, "]". The currency text ends at
// the first "]", so that a token never reaches into the next section.
size_t MatchLocale(std::string_view rest, size_t stop) {
  if (!rest.starts_with("[$")) return 0;
  // `stop` is an index into `rest`, or npos when there is neither "-" nor "]"; npos is clamped to
  // the end, where Closed answers 0.
  size_t at = std::min(stop, rest.size());
  // The first "-" ends the currency text: "[$A-B-409]" fails, because after the hexadecimal digit
  // B comes another "-" and not "]".
  if (at < rest.size() && rest[at] == '-') {
    const size_t digits = ++at;
    while (at < rest.size() && IsHexDigit(rest[at])) ++at;
    if (at == digits) return 0;
  }
  return Closed(rest, at);
}

}  // namespace

// The span views a constant array with static lifetime, so it stays valid.
std::span<const TokenRule> GetTokenRules() { return kTokenRules; }

size_t MatchTokenRule(const TokenRule& rule, std::string_view rest) {
  switch (rule.match) {
    case M::kWord: {
      if (!StartsWith(rest, rule.text, rule.ignore_case)) return 0;
      // Without this the literal rule would take the sign as a token of its own.
      size_t length = rule.text.size();
      // The exponent takes its sign.
      if (rule.type == T::kExponent && length < rest.size() &&
          (rest[length] == '+' || rest[length] == '-')) {
        ++length;
      }
      return length;
    }
    case M::kRun: {
      // The whole run is counted before the limits apply: "dd" is 2, too short for the weekday
      // rule, and so falls to the day rule.
      const size_t run = CountRun(rest, 0, rule.text, rule.ignore_case);
      if (run < rule.min_run) return 0;
      return std::min(run, rule.max_run);
    }
    case M::kBracketedRun: {
      if (!rest.starts_with('[')) return 0;
      // "[hh]" has a run of 2, so the "]" is expected at index 3. Empty brackets do not match.
      const size_t run = CountRun(rest, 1, rule.text, rule.ignore_case);
      return run == 0 ? 0 : Closed(rest, run + 1);
    }
    case M::kEscaped:
      // A backslash at the end of the code or before a line break is no escape and becomes a
      // literal.
      if (rest.size() < 2 || rest[0] != '\\' || rest[1] == '\n' || rest[1] == '\r') return 0;
      return 1 + CharacterLength(rest, 1);
    case M::kQuoted: {
      if (!rest.starts_with('"')) return 0;
      // The next quote closes the text, with no escape inside. Without one the opening quote is a
      // mere literal and what follows is read as ordinary code.
      const size_t close = rest.find('"', 1);
      return close == std::string_view::npos ? 0 : close + 1;
    }
    case M::kCondition:
      return MatchCondition(rest);
    case M::kColorName:
      return MatchColor(rest, kColorNames, kColorWord, /*ignore_case=*/true);
    case M::kChineseColorName:
      return MatchColor(rest, kChineseColorNames, kChineseColorWord, /*ignore_case=*/false);
    case M::kNumberLiteral:
      return MatchNumberLiteral(rest);
    case M::kCharacterAfter:
      return rest.size() >= 2 && rest[0] == rule.text[0] && IsPaddedCharacter(rest[1]) ? 2 : 0;
    case M::kDbNum:
      // The prefix fills indices 0 to 5, hence the digit at 6 and the bracket at 7; the size is
      // tested before either is read.
      return StartsWith(rest, "[DBNum", /*ignore_case=*/true) && rest.size() >= 8 &&
                     IsAsciiDigit(rest[6]) && rest[7] == ']'
                 ? 8
                 : 0;
    case M::kLocale:
      return rest.starts_with("[$") ? MatchLocale(rest, rest.find_first_of("-]", 2)) : 0;
  }
  return 0;
}

std::shared_ptr<Token> TokenReader::ReadNext() {
  if (AtEnd()) return nullptr;
  const std::string_view rest = std::string_view(code_).substr(position_);
  auto token = std::make_shared<Token>();
  size_t length = 0;
  // "#,##0.00" comes out as "#", ",", "##0", "." and "00" over five calls, the comma still typed
  // kComma.
  for (const TokenRule& rule : kTokenRules) {
    if (rule.match == M::kLocale && rest.starts_with("[$")) {
      // The first "-" or "]" after the "[$"; kept, as the same search would follow each "[$" of a
      // code such as "[$[$[$" to its end.
      if (locale_stop_ != std::string::npos && locale_stop_ < position_ + 2) {
        locale_stop_ = code_.find_first_of("-]", position_ + 2);
      }
      // The remembered stop counts from the start of the code, while MatchLocale counts from the
      // current position.
      const size_t stop =
          locale_stop_ == std::string::npos ? std::string_view::npos : locale_stop_ - position_;
      length = MatchLocale(rest, stop);
    } else {
      length = MatchTokenRule(rule, rest);
    }
    if (length != 0) {
      token->type = rule.type;
      break;
    }
  }
  // Taking one byte keeps a caller's loop from stalling. An unknown multi-byte character therefore
  // arrives as several literals whose texts must be joined again.
  if (length == 0) {
    token->type = T::kLiteral;
    length = 1;
  }
  // The bytes are copied, so a token outlives the reader.
  token->text.assign(rest.substr(0, length));
  position_ += length;
  return token;
}

// This relies on the numbering of TokenType: a new date or time type has to lie between kYear and
// kAmPm, and nothing else may.
bool IsDateTimeToken(TokenType type) {
  return type >= TokenType::kYear && type <= TokenType::kAmPm;
}

}  // namespace brevane::docs::core::sheet::numberformat
