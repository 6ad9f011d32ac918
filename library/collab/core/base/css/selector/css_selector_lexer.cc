/*
 * Cuts style-sheet text into tokens, one per GetToken call, handed out as views into the caller's
 * buffer. The first byte at position_ picks the kind of token, and ReadIdent, ReadString or
 * ReadBlock carry on where more than punctuation is needed. A "{" sets block_follows_, so that the
 * next call takes the whole block as one token instead of splitting it. A byte that starts no
 * token comes out as INVALID, and reading goes on behind it.
 */
#include "collab/core/base/css/selector/css_selector_lexer.h"

namespace selector {
namespace {

constexpr bool IsWhite(char c) {
  return c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' ';
}
constexpr bool IsDigit(char c) { return c >= '0' && c <= '9'; }
constexpr bool IsHex(char c) {
  return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
// The cast matters where char is signed: bytes from 0x80 up would be negative there and fail the
// comparison.
constexpr bool IsNameStart(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' ||
         static_cast<unsigned char>(c) >= 0x80;
}
constexpr bool IsName(char c) { return IsNameStart(c) || IsDigit(c) || c == '-'; }

}  // namespace

void Lex::SetBufferString(std::string_view text) {
  text_ = text;
  position_ = 0;
  // A text that ended right after "{" leaves the flag set, and the new text would then be read as
  // a block.
  block_follows_ = false;
}

bool Lex::ReadIdent() {
  const size_t start = position_;
  if (Peek() == '-') ++position_;
  bool body = false;
  while (!AtEnd()) {
    const char c = text_[position_];
    if (c == '\\' && position_ + 1 < text_.size()) {
      // An escape: up to six hexadecimal digits, or any one other character.
      ++position_;
      size_t digits = 0;
      while (digits < 6 && !AtEnd() && IsHex(text_[position_])) ++position_, ++digits;
      if (digits == 0) ++position_;
      body = true;
    } else if (body ? IsName(c) : IsNameStart(c)) {
      ++position_;
      body = true;
    } else {
      break;
    }
  }
  // A lone "-" or a "-" before a digit is no identifier. Stepping back lets callers report only
  // the byte they consumed: "#1" gives INVALID for "#" and then NUMBER for "1".
  if (!body) position_ = start;
  return body;
}

Lex::CSSToken Lex::ReadString(char delimiter) {
  const size_t start = position_++;
  while (!AtEnd()) {
    const char c = text_[position_++];
    if (c == '\\' && !AtEnd()) {
      ++position_;
    } else if (c == delimiter) {
      return Make(STRING, start);
    } else if (c == '\n' || c == '\r' || c == '\f') {
      break;  // CSS ends an unclosed string at the line's end.
    }
  }
  return Make(INVALID, start);
}

Lex::CSSToken Lex::ReadBlock() {
  const size_t start = position_;
  size_t depth = 0;
  char quote = 0;
  while (!AtEnd()) {
    const char c = text_[position_++];
    if (c == '\\') {
      ++position_;
    } else if (quote != 0) {
      if (c == quote) quote = 0;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == '{') {
      ++depth;
    } else if (c == '}') {
      // Only a "}" outside quotes and nested braces ends the block, and it is consumed but left
      // out of the text.
      if (depth == 0) return {DECLARATIONS, text_.substr(start, position_ - 1 - start)};
      --depth;
    }
  }
  // An escape as the last byte moves the position one past the end, so it is set back before the
  // view is cut.
  position_ = text_.size();
  return Make(INVALID, start);
}

Lex::CSSToken Lex::GetToken() {
  if (block_follows_) {
    block_follows_ = false;
    return ReadBlock();
  }
  if (AtEnd()) return {END_OF_INPUT, {}};
  const size_t start = position_;
  const char c = text_[position_++];
  const auto followed_by = [&](char next) {
    if (Peek() != next) return false;
    ++position_;
    return true;
  };
  if (IsWhite(c)) {
    while (!AtEnd() && IsWhite(text_[position_])) ++position_;
    switch (Peek()) {
      case '+':
        return ++position_, Make(PLUS, start);
      case ',':
        return ++position_, Make(COMMA, start);
      case '>':
        return ++position_, Make(GREATER, start);
      case '~':
        // "~=" is left for the next call, which returns it as INCLUDES; this call gives only the
        // white space.
        if (position_ + 1 < text_.size() && text_[position_ + 1] == '=') break;
        return ++position_, Make(TILDE, start);
      default:
        break;
    }
    // White space at the very end is dropped, so no descendant combinator is reported with nothing
    // on its right.
    return AtEnd() ? CSSToken{END_OF_INPUT, {}} : Make(WHITESPACE, start);
  }
  switch (c) {
    case '"':
    case '\'':
      position_ = start;
      return ReadString(c);
    case '#':
      return ReadIdent() ? Make(HASH, start) : Make(INVALID, start);
    case '@':
      return ReadIdent() ? Make(ATKEYWORD, start) : Make(INVALID, start);
    case '$':
      return followed_by('=') ? Make(SUFFIXMATCH, start) : Make(INVALID, start);
    case '^':
      return followed_by('=') ? Make(PREFIXMATCH, start) : Make(INVALID, start);
    case '|':
      return followed_by('=') ? Make(DASHMATCH, start) : Make(INVALID, start);
    case '*':
      return followed_by('=') ? Make(SUBSTRINGMATCH, start) : Make(STAR, start);
    case '~':
      return followed_by('=') ? Make(INCLUDES, start) : Make(TILDE, start);
    case '/':
      if (!followed_by('*')) return Make(INVALID, start);
      if (const size_t end = text_.find("*/", position_); end != std::string_view::npos) {
        position_ = end + 2;
        return Make(COMMENT, start);
      }
      position_ = text_.size();
      return {END_OF_INPUT, {}};
    case '{':
      block_follows_ = true;
      return Make(LBRACE, start);
    case '}':
      return {DECLARATIONS, {}};
    case '+':
      return Make(PLUS, start);
    case ',':
      return Make(COMMA, start);
    case '>':
      return Make(GREATER, start);
    case '.':
      return Make(DOT, start);
    case ':':
      return Make(COLON, start);
    case ';':
      return Make(SEMICOLON, start);
    case '=':
      return Make(EQUALS, start);
    case '[':
      return Make(LBRACKET, start);
    case ']':
      return Make(RBRACKET, start);
    case ')':
      return Make(RPAREN, start);
    default:
      break;
  }
  if (IsDigit(c)) {
    while (IsDigit(Peek())) ++position_;
    if (Peek() == '.') {
      ++position_;
      while (IsDigit(Peek())) ++position_;
    }
    return Make(NUMBER, start);
  }
  position_ = start;
  // A "-" is MINUS unless a name can start behind it: "-2" gives MINUS and NUMBER, "-n" a single
  // IDENT. Inside a name it is an ordinary character, so "n-1" is one IDENT too.
  if (c == '-' && !(position_ + 1 < text_.size() &&
                    (IsNameStart(text_[position_ + 1]) || text_[position_ + 1] == '\\'))) {
    ++position_;
    return Make(MINUS, start);
  }
  if (!ReadIdent()) {
    ++position_;
    return Make(INVALID, start);
  }
  // Taken before the "(" is consumed, so that a FUNCTION token holds just the name.
  const CSSToken ident = Make(IDENT, start);
  if (followed_by('(')) return {FUNCTION, ident.text};
  return ident;
}

}  // namespace selector
