#include "collab/core/sheet/formula/scanner.h"

#include <absl/container/inlined_vector.h>

#include <algorithm>
#include <array>
#include <span>
#include <vector>

namespace brevane::docs::core::sheet::formula {
namespace {

constexpr std::string_view kNotNameBytes = "!#$%&()*+,-/:<=>@[\\]^{|}";
constexpr std::string_view kOperatorChars = "%&)*,@^{}(+-/=:;<>#.";
constexpr std::string_view kBoolTexts[] = {"TRUE", "FALSE", "true", "false"};
constexpr std::string_view kErrorTexts[] = {
    "#DIV/0!", "#ERROR!", "#GETTING_DATA", "#N/A", "#NAME?", "#NULL!", "#NUM!", "#REF!", "#VALUE!"};

// Whether each byte may stand in a name: all but NUL, the space, the two quotes and kNotNameBytes.
constexpr std::array<bool, 256> kNameBytes = [] {
  std::array<bool, 256> table{};
  table.fill(true);
  for (char c : kNotNameBytes) table[static_cast<unsigned char>(c)] = false;
  for (char c : {'\0', ' ', '"', '\''}) table[static_cast<unsigned char>(c)] = false;
  return table;
}();

// Matchers take the text and a start and answer the length of their longest match, 0 for none.
class Matcher {
 public:
  // Finds the end of every run of name bytes once, so that a sheet prefix, which must end a run,
  // is matched in constant time wherever a token starts.
  explicit Matcher(std::string_view text) : text_(text), run_end_(text.size() + 1) {
    run_end_[text.size()] = text.size();
    for (size_t i = text.size(); i-- > 0;) run_end_[i] = IsNameByte(i) ? run_end_[i + 1] : i;
  }

  char At(size_t i) const { return i < text_.size() ? text_[i] : '\0'; }
  bool Has(size_t i) const { return i < text_.size(); }

  static bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
  static bool IsDigit(char c) { return c >= '0' && c <= '9'; }
  bool IsNameByte(size_t i) const {
    return Has(i) && kNameBytes[static_cast<unsigned char>(text_[i])];
  }

  size_t Spaces(size_t i) const {
    size_t n = 0;
    while (At(i + n) == ' ' && Has(i + n)) ++n;
    return n;
  }
  size_t Digits(size_t i) const {
    size_t n = 0;
    while (Has(i + n) && IsDigit(text_[i + n])) ++n;
    return n;
  }
  size_t Letters(size_t i) const {
    size_t n = 0;
    while (Has(i + n) && IsLetter(text_[i + n])) ++n;
    return n;
  }

  // SP*, the token, SP*: the length, or 0 when `inner` matches nothing.
  template <typename Inner>
  size_t Spaced(size_t i, Inner inner) const {
    const size_t lead = Spaces(i);
    const size_t body = inner(i + lead);
    if (body == 0) return 0;
    return lead + body + Spaces(i + lead + body);
  }

  size_t Literal(size_t i, std::string_view word) const {
    if (!Has(i) || text_[i] != word[0]) return 0;
    return text_.substr(i).starts_with(word) ? word.size() : 0;
  }

  // Digits, digits "." digits, or "." digits; then an optional exponent.
  size_t Num(size_t i) const {
    size_t n = Digits(i);
    if (At(i + n) == '.' && Has(i + n) && Digits(i + n + 1) > 0) {
      n += 1 + Digits(i + n + 1);
    }
    if (n == 0) return 0;
    const char e = At(i + n);
    if ((e == 'e' || e == 'E') && Has(i + n)) {
      size_t sign = (At(i + n + 1) == '+' || At(i + n + 1) == '-') ? 1 : 0;
      const size_t exponent = Digits(i + n + 1 + sign);
      if (exponent > 0) n += 1 + sign + exponent;
    }
    return n;
  }

  // An optional "$" and `part` after it; 0 when `part` matches nothing.
  template <typename Part>
  size_t Dollar(size_t i, Part part) const {
    const size_t dollar = At(i) == '$' && Has(i) ? 1 : 0;
    const size_t n = part(i + dollar);
    return n == 0 ? 0 : dollar + n;
  }

  // A row number without leading zero.
  size_t RowNumber(size_t i) const {
    if (!Has(i) || text_[i] < '1' || text_[i] > '9') return 0;
    return 1 + Digits(i + 1);
  }

  size_t Cell(size_t i) const {
    const size_t col = Dollar(i, [this](size_t j) { return Letters(j); });
    if (col == 0) return 0;
    const size_t row = Dollar(i + col, [this](size_t j) { return RowNumber(j); });
    return row == 0 ? 0 : col + row;
  }

  template <typename Part>
  size_t Pair(size_t i, Part part) const {
    const size_t first = part(i);
    if (first == 0 || At(i + first) != ':' || !Has(i + first)) return 0;
    const size_t second = part(i + first + 1);
    return second == 0 ? 0 : first + 1 + second;
  }

  size_t String(size_t i) const {
    return Spaced(i, [this](size_t j) -> size_t {
      if (At(j) != '"' || !Has(j)) return 0;
      size_t longest = 0;
      for (size_t k = j + 1; Has(k); ++k) {
        if (text_[k] != '"') continue;
        longest = k + 1 - j;  // closing here
        if (At(k + 1) != '"' || !Has(k + 1)) break;
        ++k;  // or a doubled quote inside
      }
      return longest;
    });
  }

  size_t Function(size_t i) const {
    return Spaced(i, [this](size_t j) -> size_t {
      const char first = At(j);
      if (!Has(j) || (!IsLetter(first) && first != '_')) return 0;
      size_t n = 1;
      while (Has(j + n) && (IsLetter(text_[j + n]) || IsDigit(text_[j + n]) ||
                            text_[j + n] == '_' || text_[j + n] == '.')) {
        ++n;
      }
      return At(j + n) == '(' && Has(j + n) ? n + 1 : 0;
    });
  }

  // Where a sheet part starting at `i` may end, longest last.
  using Ends = absl::InlinedVector<size_t, 4>;
  void SheetPartEnds(size_t i, Ends& ends) const {
    ends.clear();
    const bool quote = At(i) == '\'' && Has(i);
    // An optional apostrophe, name bytes or ":", an optional apostrophe.
    const size_t open = quote ? 1 : 0;
    size_t body = i + open < text_.size() ? run_end_[i + open] - (i + open) : 0;
    if (body == 0 && At(i + open) == ':' && Has(i + open)) body = 1;
    if (body > 0) {
      const size_t end = i + open + body;
      ends.push_back(end);
      if (At(end) == '\'' && Has(end)) ends.push_back(end + 1);
    }
    // Or quoted, apostrophes inside doubled.
    if (quote) {
      for (size_t k = i + 1; Has(k); ++k) {
        if (text_[k] != '\'') continue;
        ends.push_back(k + 1);
        if (At(k + 1) != '\'' || !Has(k + 1)) break;
        ++k;
      }
    }
  }

  size_t Sheet(size_t i) const {
    size_t longest = 0;
    Ends first;
    Ends second;
    SheetPartEnds(i, first);
    for (size_t end : first) {
      if (At(end) == '!' && Has(end)) longest = std::max(longest, end + 1 - i);
      if (At(end) == ':' && Has(end)) {
        SheetPartEnds(end + 1, second);
        for (size_t end2 : second) {
          if (At(end2) == '!' && Has(end2)) longest = std::max(longest, end2 + 1 - i);
        }
      }
    }
    return longest;
  }

  size_t OneOf(size_t i, std::span<const std::string_view> words) const {
    return Spaced(i, [this, words](size_t j) -> size_t {
      size_t longest = 0;
      for (std::string_view word : words) longest = std::max(longest, Literal(j, word));
      return longest;
    });
  }

  // Bytes C2-DF with one continuation, E0-EF with two, F0-F4 with three.
  size_t Utf8Char(size_t i) const {
    const auto lead = static_cast<unsigned char>(At(i));
    size_t follow = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
      follow = 1;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      follow = 2;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      follow = 3;
    } else {
      return 0;
    }
    for (size_t k = 1; k <= follow; ++k) {
      const auto c = static_cast<unsigned char>(At(i + k));
      if (!Has(i + k) || c < 0x80 || c > 0xBF) return 0;
    }
    return follow + 1;
  }

  // Letters, "_", UTF-8 characters and numbers, one after another, as long as they go. Read piece
  // by piece, a number would take the longest exponent it can ("1e51" of "1e51E+3") and end the
  // name at the sign that a shorter one ("1e5", then "1E+3") lets it keep. So the name is read by
  // byte instead: a digit always continues it, a "." when a digit follows, and a sign when it
  // stands in an exponent, between "e" or "E" after a digit and a digit. The first digit of a
  // signed exponent ends no number, so no exponent follows it ("1e+5e+3" ends before "+3").
  size_t Variable(size_t i) const {
    size_t n = 0;
    while (Has(i + n)) {
      const size_t at = i + n;
      const char c = text_[at];
      size_t step = 0;
      if (IsLetter(c) || c == '_' || IsDigit(c)) {
        step = 1;
      } else if (c == '.') {
        step = IsDigit(At(at + 1)) && Has(at + 1) ? 1 : 0;
      } else if (c == '+' || c == '-') {
        const bool exponent = n >= 2 && (text_[at - 1] == 'e' || text_[at - 1] == 'E') &&
                              IsDigit(text_[at - 2]) &&
                              !(n >= 3 && (text_[at - 3] == '+' || text_[at - 3] == '-')) &&
                              Has(at + 1) && IsDigit(At(at + 1));
        step = exponent ? 1 : 0;
      } else {
        step = Utf8Char(at);
      }
      if (step == 0) break;
      n += step;
    }
    return n;
  }

  size_t OperatorChar(size_t i) const {
    return Spaced(i, [this](size_t j) -> size_t {
      return Has(j) && kOperatorChars.find(text_[j]) != std::string_view::npos ? 1 : 0;
    });
  }

  size_t SkippedSpace(size_t i) const {
    size_t n = 0;
    while (Has(i + n)) {
      const char c = text_[i + n];
      if (c != ' ' && c != '\t' && c != '\r' && c != '\n') break;
      ++n;
    }
    return n;
  }

 private:
  std::string_view text_;
  std::vector<size_t> run_end_;
};

constexpr int32_t kSkip = -1;

// The next token at or after `pos`; advances `pos` past it.
ScannedToken ScanToken(const Matcher& m, std::string_view formula, size_t& pos) {
  while (pos < formula.size()) {
    const size_t i = pos;
    int32_t code = 0;
    size_t length = 0;
    auto take = [&](int32_t rule_code, size_t n) {
      if (n > length) {
        code = rule_code;
        length = n;
      }
    };
    // Each rule is tried only where its first byte (after the spaces it takes) can begin it; a
    // rule skipped so would have matched nothing.
    const char first = m.At(i);
    const char lead = m.At(i + m.Spaces(i));
    const bool cell_start = first == '$' || Matcher::IsLetter(first);
    if (lead == '"') take(T_STRING, m.String(i));
    if (Matcher::IsLetter(lead) || lead == '_') take(T_FUNCTION, m.Function(i));
    take(T_SHEET, m.Sheet(i));
    if (cell_start) {
      take(T_CELL_RANGE, m.Pair(i, [&m](size_t j) { return m.Cell(j); }));
      take(T_CELL_COL, m.Pair(i, [&m](size_t j) {
        return m.Dollar(j, [&m](size_t k) { return m.Letters(k); });
      }));
    }
    if (first == '$' || Matcher::IsDigit(first)) {
      take(T_CELL_LINE, m.Pair(i, [&m](size_t j) {
        return m.Dollar(j, [&m](size_t k) { return m.RowNumber(k); });
      }));
    }
    if (cell_start) take(T_CELL_SINGLE, m.Cell(i));
    if (Matcher::IsDigit(lead) || lead == '.') {
      take(T_NUMBER, m.Spaced(i, [&m](size_t j) { return m.Num(j); }));
    }
    if (lead == 'T' || lead == 'F' || lead == 't' || lead == 'f')
      take(T_BOOL, m.OneOf(i, kBoolTexts));
    if (lead == '#') take(T_ERROR, m.OneOf(i, kErrorTexts));
    take(T_VARIABLE, m.Variable(i));
    take(T_SPACE, m.Spaces(i));
    if (lead == '>' || lead == '<') {
      take(T_GTE, m.Spaced(i, [&m](size_t j) { return m.Literal(j, ">="); }));
      take(T_LTE, m.Spaced(i, [&m](size_t j) { return m.Literal(j, "<="); }));
      take(T_NEQ, m.Spaced(i, [&m](size_t j) { return m.Literal(j, "<>"); }));
    }
    const size_t op = m.OperatorChar(i);
    if (op > length) {
      code = formula[i + m.Spaces(i)];
      length = op;
    }
    take(kSkip, m.SkippedSpace(i));
    if (length == 0) {
      // Any byte but a line feed, which the white-space rule always takes.
      code = T_FLEX_ERROR_UNKNOWN_CHAR;
      length = 1;
    }
    pos += length;
    if (code != kSkip) return {code, formula.substr(i, length)};
  }
  return {kEndOfInput, formula.substr(formula.size())};
}

}  // namespace

std::vector<ScannedToken> ScanTokens(std::string_view formula) {
  const Matcher matcher(formula);
  std::vector<ScannedToken> tokens;
  size_t pos = 0;
  for (ScannedToken token = ScanToken(matcher, formula, pos); token.code != kEndOfInput;
       token = ScanToken(matcher, formula, pos)) {
    tokens.push_back(token);
  }
  return tokens;
}

TokenType GetTokenType(int32_t code) {
  if (code >= T_STRING && code <= T_SPACE) {
    return static_cast<TokenType>(code - T_STRING + 1);
  }
  if (code == T_GTE || code == T_LTE || code == T_NEQ) return TokenType::kTokenOperator;
  if (code > 0 && code < 128 && code != '#' && code != '.' &&
      kOperatorChars.find(static_cast<char>(code)) != std::string_view::npos) {
    return TokenType::kTokenOperator;
  }
  return TokenType::kTokenUnknown;
}

}  // namespace brevane::docs::core::sheet::formula
