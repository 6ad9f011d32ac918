/*
 * Sorts number format codes into types such as date, percent or currency, and counts the decimals
 * a code shows. A whole code is split at its semicolons, each section is classified by a fixed
 * order of tests, and sections that disagree make the code a plain number. The tests mostly run on
 * a cleared copy of the section, without quoted text and, where asked, without escapes and
 * brackets, so that literal characters are not taken for format letters. The patterns are matched
 * by hand, byte by byte. Types of whole codes are kept in a least recently used cache for each
 * thread.
 */
#include "collab/core/sheet/formula/calculate/number_format_type.h"

#include <absl/container/flat_hash_set.h>

#include <algorithm>
#include <array>
#include <memory>
#include <mutex>
#include <vector>

#include "bedrock/strings/split.h"
#include "collab/core/sheet/formula/calculate/lru_cache.h"

namespace brevane::docs::core::sheet::formula {
namespace {

using Type = FormulaNumberFormatType;

// Counted for each thread, as the cache is thread_local.
constexpr size_t kCachedCodes = 1000;

// The symbols that mark a currency section: the full-width yen, the yen, HK$ and $.
constexpr std::array<std::string_view, 4> kCurrencySymbolVec = {"\xEF\xBF\xA5", "\xC2\xA5", "HK$",
                                                                "$"};

// The colour names of a bracketed section, English and Chinese.
const absl::flat_hash_set<std::string>& ColorNames() {
  // Built once, on the first call, and shared by later calls. Names are matched exactly, so "red"
  // is not one of them.
  static const absl::flat_hash_set<std::string> names = [] {
    absl::flat_hash_set<std::string> all = {
        "Black", "Blue", "Cyan", "Green", "Magenta", "Red", "White", "Yellow",
        // 黑色 蓝色 蓝绿色 绿色 洋红色 红色 白色 黄色
        "\xE9\xBB\x91\xE8\x89\xB2", "\xE8\x93\x9D\xE8\x89\xB2",
        "\xE8\x93\x9D\xE7\xBB\xBF\xE8\x89\xB2", "\xE7\xBB\xBF\xE8\x89\xB2",
        "\xE6\xB4\x8B\xE7\xBA\xA2\xE8\x89\xB2", "\xE7\xBA\xA2\xE8\x89\xB2",
        "\xE7\x99\xBD\xE8\x89\xB2", "\xE9\xBB\x84\xE8\x89\xB2"};
    // Adds the numbered names 0 to 63 in both languages; "Color64" is not a colour name.
    for (int i = 0; i < 64; ++i) {
      all.insert("\xE9\xA2\x9C\xE8\x89\xB2" + std::to_string(i));  // 颜色N
      all.insert("Color" + std::to_string(i));
    }
    return all;
  }();
  return names;
}

// The characters of ECMAScript's \s on bytes, and '.', which matches all but line ends.
bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}
// Bytes of multi-byte UTF-8 characters are 0x80 or above, so they match none of these tests and
// the text can be read byte by byte.
bool IsLineEnd(char c) { return c == '\n' || c == '\r'; }
bool IsPlaceholder(char c) { return c == '0' || c == '#' || c == '?'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsHourOrSecond(char c) { return c == 'h' || c == 'H' || c == 's' || c == 'S'; }
bool IsMinuteOrMonth(char c) { return c == 'm' || c == 'M'; }
bool Contains(std::string_view text, std::string_view piece) {
  return text.find(piece) != std::string_view::npos;
}

// [0#?]+(\.[0#?]?)?[Ee][+-]?[0#?]+, searched.
bool HasExponent(std::string_view text) {
  const size_t n = text.size();
  const auto exponent_at = [&](size_t at) {
    if (at >= n || (text[at] != 'E' && text[at] != 'e')) return false;
    ++at;
    if (at < n && (text[at] == '+' || text[at] == '-')) ++at;
    return at < n && IsPlaceholder(text[at]);
  };
  // Tries each placeholder as the last one before the point or the exponent, which is why one
  // optional decimal is enough. In "0.00E+00" the second decimal is directly followed by "E+0", so
  // it matches whatever the number of decimals.
  for (size_t k = 0; k < n; ++k) {
    if (!IsPlaceholder(text[k])) continue;
    const size_t next = k + 1;
    if (exponent_at(next)) return true;
    if (next < n && text[next] == '.') {
      if (exponent_at(next + 1)) return true;
      if (next + 1 < n && IsPlaceholder(text[next + 1]) && exponent_at(next + 2)) return true;
    }
  }
  return false;
}

// Reads a run of at least one byte of `accept` from `at`; false when there is none.
template <typename Accept>
bool ReadRun(std::string_view text, size_t& at, Accept accept) {
  const size_t start = at;
  while (at < text.size() && accept(text[at])) ++at;
  return at > start;
}

bool IsDigitPlaceholderOrComma(char c) { return IsPlaceholder(c) || c == ','; }

// ^[-]?[0#?,]+(\.[0#?]+)?(_ )?$ and ^\([0#?,]+(\.[0#?]+)?\)$.
bool IsPlainNumber(std::string_view text) {
  // A point needs at least one placeholder after it: "#,##0.0" is a plain number and "#,##0." is
  // not. An opening parenthesis rules out the minus sign and requires the closing one at the very
  // end.
  size_t at = 0;
  const bool parenthesised = !text.empty() && text[0] == '(';
  if (parenthesised) {
    ++at;
  } else if (!text.empty() && text[0] == '-') {
    ++at;
  }
  if (!ReadRun(text, at, IsDigitPlaceholderOrComma)) return false;
  if (at < text.size() && text[at] == '.') {
    ++at;
    if (!ReadRun(text, at, IsPlaceholder)) return false;
  }
  if (parenthesised) return text.substr(at) == ")";
  return at == text.size() || text.substr(at) == "_ ";
}

// ^#,##0(\.0+)?;\[<red>\]-#,##0(\.0+)?$ and ^#,##0(\.0+)?$.
bool IsThousands(std::string_view text, size_t& at) {
  // Matches from `at` and moves it past what was read, so that the caller can go on from there;
  // after a failure its position has no meaning.
  if (text.substr(at, 5) != "#,##0") return false;
  at += 5;
  if (at < text.size() && text[at] == '.') {
    ++at;
    if (!ReadRun(text, at, [](char c) { return c == '0'; })) return false;
  }
  return true;
}
// An empty `red` accepts the single section and nothing else; a colour name accepts the pair and
// nothing else. Each half reads its own decimals, so "#,##0.0;[Red]-#,##0.00" is a pair too.
bool IsThousandsPair(std::string_view text, std::string_view red) {
  size_t at = 0;
  if (!IsThousands(text, at)) return false;
  if (at == text.size()) return red.empty();
  if (red.empty()) return false;
  const std::string middle = ";[" + std::string(red) + "]-";
  if (text.substr(at, middle.size()) != middle) return false;
  at += middle.size();
  return IsThousands(text, at) && at == text.size();
}

// The first match of \[\$(.+)-(.+)\] from `from`: its start and end, and the first group.
struct TagMatch {
  size_t start;
  size_t end;  // one past the closing bracket
  // Points into the searched text, which must outlive the match.
  std::string_view symbol;
};
std::optional<TagMatch> FindCurrencyTag(std::string_view text, size_t from) {
  while (from < text.size()) {
    const size_t start = text.find("[$", from);
    if (start == std::string_view::npos) return std::nullopt;
    // '.' stops at a line end: the match lies within the line.
    size_t line_end = start + 2;
    while (line_end < text.size() && !IsLineEnd(text[line_end])) ++line_end;
    const std::string_view line = text.substr(0, line_end);
    // Greedy groups: the last ']' of the line closes, and the last '-' with a byte on each side
    // splits. A later start in the line would only leave less room, so the first decides.
    const size_t close = line.rfind(']');
    // The shortest tag, "[$x-y]", has its closing bracket 5 bytes after the opening one.
    if (close != std::string_view::npos && close >= start + 5) {
      // Searching up to close - 1 keeps one byte free between the dash and the bracket, and start
      // + 3 keeps one for the symbol. In "[$HK$-x]" the dash is at 5 and the bracket at 7, so the
      // symbol is the 3 bytes from 2 on, "HK$".
      const size_t dash = line.substr(0, close - 1).rfind('-');
      if (dash != std::string_view::npos && dash >= start + 3) {
        return TagMatch{start, close + 1, line.substr(start + 2, dash - start - 2)};
      }
    }
    // The rest of this line cannot match, so the search goes on after the line end.
    from = line_end + 1;
  }
  return std::nullopt;
}

// Removes every match of \[\$.+-.+\], left to right.
std::string RemoveCurrencyTags(std::string_view text) {
  std::string out;
  size_t at = 0;
  while (const std::optional<TagMatch> match = FindCurrencyTag(text, at)) {
    out.append(text.substr(at, match->start - at));
    // Goes on behind the removed tag, so text that closes up around it is not read as a new tag.
    at = match->end;
  }
  out.append(text.substr(at));
  return out;
}

// Removes every match of \[.*\], left to right: each from a '[' to the last ']' of its line.
std::string RemoveBracketed(std::string_view text) {
  std::string out;
  size_t at = 0;
  while (at < text.size()) {
    const size_t open = text.find('[', at);
    if (open == std::string_view::npos) break;
    size_t line_end = open + 1;
    while (line_end < text.size() && !IsLineEnd(text[line_end])) ++line_end;
    // The last bracket of the line closes, so what stands between two bracketed parts goes as
    // well: "a[b]c[d]e" becomes "ae".
    const size_t close = text.substr(0, line_end).rfind(']');
    if (close == std::string_view::npos || close < open) {
      // No '[' of the rest of the line is closed either.
      out.append(text.substr(at, line_end - at));
      at = line_end;
      continue;
    }
    out.append(text.substr(at, open - at));
    at = close + 1;
  }
  out.append(text.substr(std::min(at, text.size())));
  return out;
}

// [0#]*\s*\?+\/([\d]+|[?]+), searched: some '?' right before a '/' with a digit or '?' after it.
bool HasFraction(std::string_view text) {
  // The pattern's parts before the last '?' are optional, so looking at the two neighbours of each
  // slash is enough. "# ?/?" matches, while a date such as "m/d" has no '?' before its slash.
  for (size_t slash = text.find('/'); slash != std::string_view::npos;
       slash = text.find('/', slash + 1)) {
    if (slash == 0 || text[slash - 1] != '?' || slash + 1 >= text.size()) continue;
    const char after = text[slash + 1];
    if (IsDigit(after) || after == '?') return true;
  }
  return false;
}

// month_re: an m or M with no hour or second letter beside it.
bool HasMonth(std::string_view text) {
  // Expects the text without colons and white space and with runs of m shortened, so that a minute
  // touches its hour or second letter. "h:mm" arrives as "hm" and is no month; "mmmm" arrives as
  // "m" and is one.
  for (size_t i = 0; i < text.size(); ++i) {
    if (!IsMinuteOrMonth(text[i])) continue;
    const bool before = i == 0 || !IsHourOrSecond(text[i - 1]);
    const bool after = i + 1 == text.size() || !IsHourOrSecond(text[i + 1]);
    if (before && after) return true;
  }
  return false;
}

// minute_re on a text without quotes: an hour or second letter and an m or M with only ':' and
// white space between them, in either order.
bool HasMinute(std::string_view text) {
  for (size_t i = 0; i < text.size(); ++i) {
    if (!IsMinuteOrMonth(text[i]) && !IsHourOrSecond(text[i])) continue;
    const bool minute = IsMinuteOrMonth(text[i]);
    size_t j = i + 1;
    while (j < text.size() && (text[j] == ':' || IsSpace(text[j]))) ++j;
    if (j < text.size() && (minute ? IsHourOrSecond(text[j]) : IsMinuteOrMonth(text[j]))) {
      return true;
    }
  }
  return false;
}

// Removes every occurrence, left to right, in one pass.
std::string RemoveAll(std::string_view text, std::string_view piece) {
  // What is already copied is not searched again: taking "AM" out of "AAMM" leaves "AM". The piece
  // must not be empty, or the loop would not move on.
  std::string out;
  for (size_t at = 0; at < text.size();) {
    if (text.substr(at, piece.size()) == piece) {
      at += piece.size();
    } else {
      out += text[at++];
    }
  }
  return out;
}

}  // namespace

// ---- Presets ----

CalculateFormat GetDefaultFormat() { return {Type::kFormatGeneral, ""}; }
CalculateFormat GetDateFormat() { return {Type::kFormatDate, "yyyy/m/d"}; }
// The second section, "@", is for text; ParseFullFormatCodeToNumberFormatType keeps such a pair
// together and finds the time in it.
CalculateFormat GetTimeFormat() { return {Type::kFormatTime, "h:mm:ss;@"}; }
CalculateFormat GetTimeWithAmPmFormat() { return {Type::kFormatTime, "h:mm AM/PM"}; }
CalculateFormat GetDateTimeFormat() { return {Type::kFormatDateTime, "yyyy/m/d h:mm:ss"}; }
CalculateFormat GetCurrencyFormat() {
  return {Type::kFormatCurrency, "\"\xC2\xA5\"#,##0.00_);[Red]\\\\(\"\xC2\xA5\"#,##0.00\\\\)"};
}
CalculateFormat GetCurrencyFormat(const std::string& code) { return {Type::kFormatCurrency, code}; }
CalculateFormat GetPercentFormat() { return {Type::kFormatPercent, "0%"}; }

// ---- Clearing ----

std::string ClearFormatCodeQuotationMask(const std::string& code, bool keep_escapes) {
  // One pass with two states. Quoted text is dropped in both modes, and bracketed text is gathered
  // in `bracket` until its ']' decides about it. With keep_escapes false, "0.00_)" becomes "0.00";
  // with true it stays as it is.
  std::string out;
  std::string bracket;
  bool quoted = false;
  bool bracketed = false;
  for (size_t i = 0; i < code.size(); ++i) {
    const char c = code[i];
    if (quoted) {
      if (c == '"') quoted = false;
    } else if (c == '"') {
      quoted = true;
    } else if (c == '[') {
      bracketed = true;
    } else if (c == ']') {
      // A colour goes in both modes. Other brackets are put back when escapes are kept, because
      // the currency test has to see its "[$...]" tag.
      if (!ColorNames().contains(bracket) && keep_escapes) out += "[" + bracket + "]";
      bracket.clear();
      bracketed = false;
    } else if (c == '\\' || c == '_' || c == '*') {
      if (bracketed) continue;
      if (keep_escapes) {
        out += c;
      } else {
        ++i;  // the escaped, reserved or fill character goes too
      }
    } else if (bracketed) {
      bracket += c;
    } else {
      out += c;
    }
  }
  return out;
}

// ---- Sections ----

bool IsTextFormatCode(const std::string& section) {
  // The semicolon test keeps a time code with a text section, "h:mm:ss;@", from being taken for
  // text when it is classified as one piece.
  return section == "@" || (Contains(section, "@") && !Contains(section, ";"));
}

bool IsExponentialFormatCode(const std::string& section) {
  return HasExponent(ClearFormatCodeQuotationMask(section, false));
}

bool IsPercentageFormatCode(const std::string_view& section) {
  // Cleared first, so a quoted or escaped percent sign does not count.
  return Contains(ClearFormatCodeQuotationMask(std::string(section), false), "%");
}

bool IsNumberFormatCode(const std::string_view& section) {
  // These must be refused before clearing: the first one, stripped of its reserved and fill
  // characters, would be "#,##0.00" and pass as a plain number.
  static constexpr std::array<std::string_view, 4> kAccounting = {
      "_ * #,##0.00_ ", "_ * -#,##0.00_ ", "_ * \" - \"??_ ", "_ @_\xC2\xA0"};
  for (std::string_view accounting : kAccounting) {
    if (section == accounting) return false;
  }
  return IsPlainNumber(ClearFormatCodeQuotationMask(std::string(section), false));
}

bool IsCurrencyFormatCode(const std::string& section) {
  // Keeps escapes and brackets, since the tag that names the currency is itself a bracket.
  const std::string cleared = ClearFormatCodeQuotationMask(section, true);
  if (const std::optional<TagMatch> tag = FindCurrencyTag(cleared, 0)) {
    bool known = false;
    for (std::string_view symbol : kCurrencySymbolVec) known = known || tag->symbol == symbol;
    // With a tag, the tag decides alone: its symbol must be one of the four and the rest a plain
    // number. "[$HK$-x]0.00" is a currency; with an unlisted symbol in the tag it is not.
    return known && IsNumberFormatCode(RemoveCurrencyTags(cleared));
  }
  // Brackets go first, so that the '$' of a locale such as "[$-804]" is not read as a dollar sign.
  const std::string rest = RemoveBracketed(cleared);
  for (std::string_view symbol : kCurrencySymbolVec) {
    // The raw section is searched too, because clearing has dropped quoted text and with it the
    // symbol of "$" written in quotes.
    if (Contains(rest, symbol) || Contains(section, "\"" + std::string(symbol) + "\"")) return true;
  }
  return false;
}

bool IsFractionFormatCode(const std::string& section) {
  std::string cleared = ClearFormatCodeQuotationMask(section, false);
  while (!cleared.empty() && IsSpace(cleared.back())) cleared.pop_back();
  return !cleared.empty() && HasFraction(cleared);
}

bool IsSpecialFormatCode(const std::string& section) {
  // Compared whole: the two bracketed codes clear to "General", which no other number test takes.
  return section == "000000" || section == "[DBNum1][$-804]General" ||
         section == "[DBNum2][$-804]General";
}

std::optional<FormulaNumberFormatType> GetDateTimeFormatType(const std::string& section) {
  // Without quotes and escapes, letters in literal text cannot pass for date or time letters.
  const std::string cleared = RemoveBracketed(ClearFormatCodeQuotationMask(section, false));
  bool date = Contains(cleared, "y") || Contains(cleared, "Y");
  if (Contains(cleared, "m") || Contains(cleared, "M")) {
    std::string letters;
    // White space and colons go, so that an hour or second letter ends up right beside its
    // minutes.
    for (char c : cleared) {
      if (!IsSpace(c) && c != ':') letters += c;
    }
    // The M of these markers would count as a month. "h:mm AM/PM" shrinks to "hmm/" here and to
    // "hm/" below, so it stays a time.
    for (std::string_view marker : {"AM", "PM", "am", "pm"}) letters = RemoveAll(letters, marker);
    // Each run of lower-case m counts once, so that minutes beside an hour or second letter
    // ("h:mm") are told from a month ("mmmm").
    std::string runs;
    for (char c : letters) {
      if (c != 'm' || runs.empty() || runs.back() != 'm') runs += c;
    }
    date = date || HasMonth(runs);
  }
  date = date || Contains(cleared, "d") || Contains(cleared, "D");
  const bool time = Contains(cleared, "h") || Contains(cleared, "H") || HasMinute(cleared) ||
                    Contains(cleared, "s") || Contains(cleared, "S");
  const bool weekday = Contains(cleared, "aaa");
  // A time letter along with a date or weekday makes a date and time: "yyyy/m/d h:mm:ss" has both,
  // "h:mm:ss" just the time.
  if (time) return date || weekday ? Type::kFormatDateTime : Type::kFormatTime;
  if (date || weekday) return Type::kFormatDate;
  return std::nullopt;
}

// The first test that matches wins, so the order matters. Currency must come before number: a
// section with "$" in quotes and then #,##0.00 loses the symbol in clearing and would pass as a
// plain number. Dates come last, and what nothing recognizes is general.
FormulaNumberFormatType GetNumberFormatType(const std::string& section) {
  if (section == "General") return Type::kFormatGeneral;
  if (IsTextFormatCode(section)) return Type::kFormatText;
  if (IsExponentialFormatCode(section)) return Type::kFormatScientific;
  if (IsPercentageFormatCode(section)) return Type::kFormatPercent;
  if (IsCurrencyFormatCode(section)) return Type::kFormatCurrency;
  if (IsFractionFormatCode(section) || IsSpecialFormatCode(section)) return Type::kFormatNumber;
  if (IsNumberFormatCode(section)) return Type::kFormatNumber;
  return GetDateTimeFormatType(section).value_or(Type::kFormatGeneral);
}

// ---- Whole codes ----

bool IsBuildInNoSymbolCurrencyType(const std::string& code) {
  // The last call takes a lone section, so "#,##0" as a whole code is a currency although the same
  // text as one section of a longer code is a number.
  return IsThousandsPair(code, "Red") ||
         IsThousandsPair(code, "\xE7\xBA\xA2\xE8\x89\xB2") ||  // 红色
         IsThousandsPair(code, "");
}

FormulaNumberFormatType ParseFullFormatCodeToNumberFormatType(const std::string& code) {
  if (code.empty()) return Type::kFormatGeneral;
  std::vector<std::string> sections;
  for (std::string_view section : BasicStrSplit(code, ";")) sections.emplace_back(section);
  if (sections.size() > 4) return Type::kFormatNumber;
  // Has to precede the tests by section, which would call these codes numbers.
  if (IsBuildInNoSymbolCurrencyType(code)) return Type::kFormatCurrency;
  Type fallback = Type::kFormatGeneral;
  if (sections.size() == 2 && sections[1] == "@") {
    // Kept as one piece, so that the "@" neither makes the code text nor disagrees with the first
    // section: "h:mm:ss;@" is a time.
    sections = {code};
  } else if (ClearFormatCodeQuotationMask(sections.back(), false) == "@") {
    // A closing text section has no say in the type of the others. When it is the sole section,
    // nothing is left and the code is text.
    sections.pop_back();
    fallback = Type::kFormatText;
  }
  if (sections.empty()) return fallback;
  const Type last = GetNumberFormatType(sections.back());
  // Compares each earlier section with the last one: "0%;-0%" is a percentage, while "0%;0.00"
  // mixes two types and is a number.
  for (size_t i = sections.size() - 1; i-- > 0;) {
    if (GetNumberFormatType(sections[i]) != last) return Type::kFormatNumber;
  }
  return last;
}

FormulaNumberFormatType GetNumberFormatTypeByFullFormatCode(const std::string& code) {
  using Cache = api::cache::lru::LRUCache<std::string, std::shared_ptr<FormulaNumberFormatType>>;
  if (code.empty()) return Type::kFormatGeneral;
  thread_local Cache cache(kCachedCodes);
  // An empty pointer means a miss, which is why the types are stored behind pointers.
  if (const std::shared_ptr<FormulaNumberFormatType> hit = cache.GetOrNull(code)) return *hit;
  const Type type = ParseFullFormatCodeToNumberFormatType(code);
  // UnsafePut expects its caller to hold the mutex. GetOrNull takes the same mutex and has
  // released it by now; locking before that call would block the thread on itself.
  std::unique_lock lock(cache.mutex);
  cache.UnsafePut(code, std::make_shared<FormulaNumberFormatType>(type), false);
  return type;
}

// Counts the decimal placeholders of the first section. "0.00" gives 2, "0." gives 0 and "0",
// which has no point, gives nothing.
std::optional<int32_t> GetDotLen(const std::string& code) {
  if (code.empty()) return std::nullopt;
  std::string first = ClearFormatCodeQuotationMask(code.substr(0, code.find(';')), false);
  for (char& c : first) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  // Cuts the exponent off; the upper case above lets one search find both 'e' and 'E'. "0.00E+00"
  // is cut to "0.00" and gives 2.
  first = first.substr(0, first.find('E'));
  // ([0#?,]*)[.]([0#?]+)? finds the first point.
  const size_t point = first.find('.');
  if (point == std::string::npos) return std::nullopt;
  size_t at = point + 1;
  (void)ReadRun(first, at, IsPlaceholder);
  // The run may be empty, so the result of ReadRun does not matter; `at` then still stands right
  // after the point.
  return static_cast<int32_t>(at - point - 1);
}

bool IsDateType(const CalculateFormat& format) {
  // Tests bits instead of equality, so another type whose number shares a bit with kFormatDate
  // counts as a date as well.
  return (static_cast<int32_t>(format.type) & static_cast<int32_t>(Type::kFormatDate)) != 0;
}

bool IsEqualNumFormat(const CalculateFormat& format, FormulaNumberFormatType type) {
  return format.type == type;
}

}  // namespace brevane::docs::core::sheet::formula
