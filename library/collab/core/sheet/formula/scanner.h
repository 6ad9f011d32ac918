// The formula scanner: splits formula text (UTF-8 bytes) into tokens by longest match, the earlier
// rule winning a tie. Spaces next to most tokens belong to them; a run of spaces between two
// references is a token of its own, the intersection operator. The scanner never fails: a byte that
// no rule takes is a token of its own kind, which the grammar refuses.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace brevane::docs::core::sheet::formula {

// The grammar's token codes. Operator characters ("+", "(", ...) are their own character code.
enum TokenCode : int32_t {
  kEndOfInput = 0,
  T_STRING = 258,
  T_FUNCTION = 259,
  T_SHEET = 260,
  T_CELL_RANGE = 261,
  T_CELL_COL = 262,
  T_CELL_LINE = 263,
  T_CELL_SINGLE = 264,
  T_NUMBER = 265,
  T_BOOL = 266,
  T_ERROR = 267,
  T_VARIABLE = 268,
  T_SPACE = 269,
  T_FLEX_ERROR_UNKNOWN_CHAR = 270,
  T_GTE = 271,
  T_LTE = 272,
  T_NEQ = 273,
};

enum class TokenType : int32_t {
  kTokenUnknown = 0,  // also the characters "#" and "."
  kTokenString = 1,
  kTokenFunction = 2,
  kTokenSheet = 3,
  kTokenCellRange = 4,
  kTokenCellCol = 5,
  kTokenCellLine = 6,
  kTokenCellSingle = 7,
  kTokenNumber = 8,
  kTokenBool = 9,
  kTokenError = 10,
  kTokenVariable = 11,
  kTokenSpace = 12,
  kTokenOperator = 13,
};

// One scanned token: its code and the bytes it matched, spaces it absorbed included.
struct ScannedToken {
  int32_t code = kEndOfInput;
  std::string_view text;
};

// Every token of `formula`, in order; runs of white space that hold a tab, carriage return or line
// feed are skipped. Linear in the length of the text but for quoted texts left open.
std::vector<ScannedToken> ScanTokens(std::string_view formula);

// The kind of a token code, kTokenUnknown for codes without one.
TokenType GetTokenType(int32_t code);

struct Token {
  TokenType type = TokenType::kTokenUnknown;
  std::string text;
};

}  // namespace brevane::docs::core::sheet::formula
