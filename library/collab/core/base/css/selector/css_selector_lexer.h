// The tokens of a style sheet's text, as the selector parser needs them. The lexer works on bytes:
// every byte of 0x80 and above is a name character, so UTF-8 passes through names unchanged.
// Declaration blocks come whole, as one token after "{".
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace selector {

class Lex {
 public:
  enum CSSTokenType {
    INCLUDES = 0,        // "~="
    DASHMATCH = 1,       // "|="
    PREFIXMATCH = 2,     // "^="
    SUFFIXMATCH = 3,     // "$="
    SUBSTRINGMATCH = 4,  // "*="
    IDENT = 5,
    STRING = 6,    // With both delimiters.
    FUNCTION = 7,  // An identifier directly followed by "(", which is consumed.
    NUMBER = 8,
    HASH = 9,  // "#" and an identifier.
    PLUS = 10,
    GREATER = 11,
    COMMA = 12,
    TILDE = 13,
    ATKEYWORD = 14,  // "@" and an identifier.
    STAR = 15,
    WHITESPACE = 20,  // A run of white space; one before "+", ",", ">" or "~" joins that token.
    DOT = 21,
    INVALID = 22,  // One byte, or a string or block that the text ends inside.
    LBRACE = 23,
    DECLARATIONS = 24,  // The text of a block, without its braces; nested blocks stay inside.
    COLON = 25,
    LBRACKET = 26,
    RBRACKET = 27,
    EQUALS = 28,
    COMMENT = 29,
    SEMICOLON = 30,
    RPAREN = 31,
    MINUS = 32,
    END_OF_INPUT = 33,
  };

  struct CSSToken {
    CSSTokenType type = END_OF_INPUT;
    std::string_view text;  // A view into the buffer.
  };

  // The text must outlive the lexer and every token.
  void SetBufferString(std::string_view text);
  // The next token; END_OF_INPUT from the end of the text on.
  CSSToken GetToken();

 private:
  CSSToken Make(CSSTokenType type, size_t start) const {
    return {type, text_.substr(start, position_ - start)};
  }
  bool AtEnd() const { return position_ >= text_.size(); }
  char Peek() const { return AtEnd() ? '\0' : text_[position_]; }
  // Reads an identifier from the position on; false when none starts there.
  bool ReadIdent();
  CSSToken ReadBlock();
  CSSToken ReadString(char delimiter);

  std::string_view text_;
  size_t position_ = 0;
  bool block_follows_ = false;
};

}  // namespace selector
