/*
 * Writes a reverse-Polish node list back as formula text. Writer::Write walks the list once with a
 * stack of finished texts: a leaf pushes its own text, while an operator or function takes its
 * operands' texts off the top and pushes the combined one. Adjoining texts can merge when scanned
 * again, so the range operator and the binary signs run the scanner over their result and put in a
 * space where it would misread them. The sheet prefix and number helpers need no Writer and can be
 * called on their own.
 */
#include "collab/core/sheet/formula/formula_text.h"

#include <charconv>
#include <span>
#include <string_view>

#include "bedrock/strings/ascii.h"
#include "collab/core/sheet/formula/func_config.h"
#include "collab/core/sheet/formula/rpn.h"
#include "collab/core/sheet/formula/scanner.h"
#include "collab/core/sheet/grid/location.h"

namespace brevane::docs::core::sheet::formula {
namespace {

// The quote character is doubled inside the text, so that it does not end the literal early: a"b
// in double quotes becomes "a""b".
std::string Quoted(std::string_view text, char quote) {
  std::string out(1, quote);
  for (char c : text) {
    out += c;
    if (c == quote) out += quote;
  }
  out += quote;
  return out;
}

// Nodes count columns and rows from 0, the text from 1: column 1 gives B when relative and $B when
// not.
std::string ColumnText(int64_t col, bool relative) {
  return (relative ? "" : "$") + GenerateColName(col + 1);
}
std::string RowText(int64_t row, bool relative) {
  return (relative ? "" : "$") + std::to_string(row + 1);
}

class Writer {
 public:
  explicit Writer(SupportedParseDataSource& source) : source_(source) {}

  std::string SheetName(const std::string& id) {
    // An id the source has no name for is written as it stands, so the reference keeps its prefix.
    std::optional<std::string> name = source_.GetSheetNameBySheetId(id);
    return name.value_or(id);
  }

  std::string Prefix(const std::string& first_id, const std::string& last_id) {
    const std::string first = SheetName(first_id);
    if (last_id == first_id) return QuoteSheetName(first) + "!";
    return SheetRunPrefix(first, SheetName(last_id));
  }

  // The reference without its prefix.
  static std::string RefText(const BaseNode& node) {
    // The node must be a cell or a range: another type would be cast to CellRangeNode unchecked.
    if (node.type() == NodeType::kCell) {
      const auto& cell = static_cast<const CellNode&>(node);
      return ColumnText(cell.col, cell.is_col_relative) + RowText(cell.row, cell.is_row_relative);
    }
    const auto& range = static_cast<const CellRangeNode&>(node);
    switch (range.range_type) {
      case RawRangeType::kCols:
        return ColumnText(range.col_start, range.is_col_start_relative) + ":" +
               ColumnText(range.col_end, range.is_col_end_relative);
      case RawRangeType::kRows:
        return RowText(range.row_start, range.is_row_start_relative) + ":" +
               RowText(range.row_end, range.is_row_end_relative);
      // An area writes both corners even when they are equal, so a one-cell range stays a range:
      // A1:A1.
      case RawRangeType::kArea:
        break;
    }
    return ColumnText(range.col_start, range.is_col_start_relative) +
           RowText(range.row_start, range.is_row_start_relative) + ":" +
           ColumnText(range.col_end, range.is_col_end_relative) +
           RowText(range.row_end, range.is_row_end_relative);
  }

  static std::string LiteralText(const BaseNode& node) {
    switch (node.type()) {
      case NodeType::kStringLiteral:
        return Quoted(static_cast<const StringLiteralNode&>(node).value, '"');
      case NodeType::kNumberLiteral:
        return FormulaNumberText(static_cast<const NumberLiteralNode&>(node).value);
      case NodeType::kBoolLiteral:
        return static_cast<const BoolLiteralNode&>(node).value ? "TRUE" : "FALSE";
      case NodeType::kErrorLiteral:
        return GetErrorStr(static_cast<const ErrorLiteralNode&>(node).error);
      default:
        return {};
    }
  }

  std::string LeafText(const BaseNode& node) {
    switch (node.type()) {
      case NodeType::kCell:
      case NodeType::kCellRange: {
        const bool has_sheet = node.type() == NodeType::kCell
                                   ? static_cast<const CellNode&>(node).has_sheet
                                   : static_cast<const CellRangeNode&>(node).has_sheet;
        const std::string& id = node.type() == NodeType::kCell
                                    ? static_cast<const CellNode&>(node).sheet_id
                                    : static_cast<const CellRangeNode&>(node).sheet_id;
        return (has_sheet ? Prefix(id, id) : std::string()) + RefText(node);
      }
      case NodeType::kArray: {
        const auto& span = static_cast<const ArrayNode&>(node);
        // The items stand for one reference on a run of sheets: the first and last give the sheet
        // names, the first alone the cells. An empty list has neither, and front() and back() need
        // at least one item.
        if (span.items.empty()) return {};
        const BaseNode& first = *span.items.front();
        const BaseNode& last = *span.items.back();
        return Prefix(SheetIdOf(first), SheetIdOf(last)) + RefText(first);
      }
      case NodeType::kInvalidRef: {
        const auto& invalid = static_cast<const InvalidRefNode&>(node);
        return invalid.sheet_text + invalid.ref_text;
      }
      case NodeType::kVariable:
        return static_cast<const VariableNode&>(node).name;
      case NodeType::kArrayLiteral:
        return ArrayText(static_cast<const ArrayLiteralNode&>(node));
      default:
        return LiteralText(node);
    }
  }

  static const std::string& SheetIdOf(const BaseNode& node) {
    return node.type() == NodeType::kCell ? static_cast<const CellNode&>(node).sheet_id
                                          : static_cast<const CellRangeNode&>(node).sheet_id;
  }

  // Each row as it was written, one entry a row: a short row stays short.
  static std::string ArrayText(const ArrayLiteralNode& array) {
    std::string text = "{";
    bool first_row = true;
    for (const std::shared_ptr<CompressedValue>& row : array.GetAllNodesAsCompressed()) {
      if (!first_row) text += ";";
      first_row = false;
      for (size_t c = 0; c < row->nodes.size(); ++c) {
        if (c > 0) text += ",";
        // A null entry writes nothing but keeps its comma, so later entries hold their places: 1,
        // null, 3 gives {1,,3}.
        text += row->nodes[c] != nullptr ? LiteralText(*row->nodes[c]) : std::string();
      }
    }
    return text + "}";
  }

  static std::string Join(std::span<const std::string> parts, std::string_view separator) {
    std::string text;
    for (size_t i = 0; i < parts.size(); ++i) {
      if (i > 0) text += separator;
      text += parts[i];
    }
    return text;
  }

  // "left:right" for the range operator. Where the scanner would read a token across the colon
  // (a name before a cell, "SW:C1" as the columns SW:C and the number 1, or "x:Sheet2!A1" as a
  // span of sheets), a space after the colon keeps the operands apart; the operator absorbs it.
  static std::string RangeOperatorText(const std::string& left, const std::string& right) {
    // The scanner decides: an unquoted sheet name may hold bytes of any kind ("x:\x04!A1").
    std::string text = left + ":" + right;
    if (left.empty() || right.empty()) return text;
    // Tokens are views into text, so the pointer distance is their offset. The first one that
    // starts at or after the end of left decides. With SW and C1 the token SW:C swallows the colon
    // and the next starts at 4, not 2, so the result is SW: C1.
    for (const ScannedToken& token : ScanTokens(text)) {
      const size_t start = static_cast<size_t>(token.text.data() - text.data());
      if (start < left.size()) continue;
      if (start == left.size() && token.text == ":") return text;
      break;
    }
    return left + ": " + right;
  }

  // "left+right" for a binary sign. Where the scanner would read the sign into the token before it
  // (a name that ends in an exponent, "8e+0.8"), a space before the sign keeps them apart.
  static std::string SignOperatorText(const std::string& left, const std::string& op,
                                      const std::string& right) {
    std::string text = left + op + right;
    // Only a token that ends in an exponent letter reads on into a sign.
    if (left.back() != 'e' && left.back() != 'E') return text;
    for (const ScannedToken& token : ScanTokens(text)) {
      const size_t start = static_cast<size_t>(token.text.data() - text.data());
      // Tokens that end within left are passed over; one that crosses its end stops the loop. For
      // 8e plus 0.8 the token starts at 0 and runs beyond offset 2, which gives 8e +0.8.
      if (start < left.size() && start + token.text.size() <= left.size()) continue;
      if (start == left.size()) return text;
      break;
    }
    return left + " " + op + right;
  }

  static std::string OperatorText(const std::string& op, std::span<const std::string> operands) {
    if (op == kOPColon && operands.size() == 2) return RangeOperatorText(operands[0], operands[1]);
    // SignOperatorText reads the last character of the left operand, so an empty one must not
    // reach it.
    if ((op == kOPAdd || op == kOPSub) && operands.size() == 2 && !operands[0].empty()) {
      return SignOperatorText(operands[0], op, operands[1]);
    }
    if (op == kOPBrackets) return "(" + Join(operands, "") + ")";
    // Without parentheses a union inside a call would read as separate arguments: SUM((A1,B2)) has
    // one, SUM(A1,B2) two.
    if (op == kOPCombineRef) return "(" + Join(operands, ",") + ")";
    if (operands.size() == 1) {
      if (op == kOPNeg) return "-" + operands[0];
      if (op == kOPPositive) return "+" + operands[0];
      if (op == kOPAt) return "@" + operands[0];
      return operands[0] + op;  // "%" and "#"
    }
    return Join(operands, op);
  }

  // For A1, 2, * and a SUM of one argument the stack goes A1; A1 and 2; A1*2; SUM(A1*2). No
  // parentheses are worked out from precedence here; grouping rests on the bracket nodes in the
  // list.
  std::string Write(const std::vector<BaseNodePtr>& rpn) {
    std::vector<std::string> stack;
    for (const BaseNodePtr& node : rpn) {
      // The count is capped at the stack's size, so a list with too few operands does not reach
      // below the bottom.
      const int count = std::min<int>(OperandCount(*node), static_cast<int>(stack.size()));
      if (node->type() != NodeType::kFunction && node->type() != NodeType::kOperatorLiteral) {
        stack.push_back(LeafText(*node));
        continue;
      }
      // The operands keep the order in which they were pushed, the left one first. Their strings
      // are moved out, and the resize below drops the emptied slots.
      std::vector<std::string> operands(std::make_move_iterator(stack.end() - count),
                                        std::make_move_iterator(stack.end()));
      stack.resize(stack.size() - count);
      if (node->type() == NodeType::kOperatorLiteral) {
        stack.push_back(
            OperatorText(static_cast<const OperatorLiteralNode&>(*node).name, operands));
        continue;
      }
      const std::string& name = static_cast<const FunctionNode&>(*node).name;
      // The marker of a static expression writes nothing of its own.
      if (name == kHotCode && operands.size() == 1) {
        stack.push_back(std::move(operands[0]));
      } else {
        stack.push_back(name + "(" + Join(operands, ",") + ")");
      }
    }
    // A complete formula leaves one text; an empty list gives an empty one, and several left over
    // are run together.
    return Join(stack, "");
  }

 private:
  // Held by reference, so the source must outlive the Writer.
  SupportedParseDataSource& source_;
};

// One to three letters, then digits to the end: ABC12 does, ABCD1 and A1B do not. The size of the
// sheet is not asked, so ZZZ99999999 counts too.
bool ReadsAsCell(std::string_view name) {
  size_t letters = 0;
  while (letters < name.size() && IsAsciiAlpha(name[letters])) ++letters;
  size_t digits = letters;
  while (digits < name.size() && IsAsciiDigit(name[digits])) ++digits;
  return letters > 0 && letters <= 3 && digits > letters && digits == name.size();
}

}  // namespace

bool IsSheetNameNeedAddSingleQuote(std::string_view name) {
  if (name.empty()) return false;
  if (IsAsciiDigit(name[0]) || name[0] == '.') return true;
  // U+FF08 and U+FF09, the full-width parentheses.
  if (name.find("\xEF\xBC\x88") != std::string_view::npos ||
      name.find("\xEF\xBC\x89") != std::string_view::npos) {
    return true;
  }
  for (const char c : name) {
    // Bytes of 0x80 and up, which make up non-ASCII characters in UTF-8, pass here, so the
    // full-width parentheses need their own search above. The cast matters where char is signed:
    // such bytes would be negative and compare below 0x80.
    if (!IsAsciiAlnum(c) && c != '_' && c != '.' && static_cast<unsigned char>(c) < 0x80) {
      return true;
    }
  }
  return ReadsAsCell(name);
}

std::string QuoteSheetName(std::string_view name) {
  // The empty name needs its own test, since IsSheetNameNeedAddSingleQuote answers false for it;
  // it is written as ''.
  if (!name.empty() && !IsSheetNameNeedAddSingleQuote(name)) return std::string(name);
  return Quoted(name, '\'');
}

std::string SheetRunPrefix(std::string_view first, std::string_view last) {
  // One pair of quotes encloses both names and the colon, so a single name that needs quoting
  // decides for the two.
  const bool plain = QuoteSheetName(first) == first && QuoteSheetName(last) == last;
  const std::string names = std::string(first) + ":" + std::string(last);
  return (plain ? names : Quoted(names, '\'')) + "!";
}

std::string FormulaNumberText(double value) {
  // The shortest form of a double takes at most 24 characters, so the buffer suffices and the
  // error code is not read. to_chars writes no terminating zero, hence the length taken from
  // result.ptr.
  char buffer[32];
  const std::to_chars_result result = std::to_chars(buffer, buffer + sizeof buffer, value);
  std::string text(buffer, result.ptr);
  for (char& c : text) c = c == 'e' ? 'E' : c;
  return text;
}

std::string FormulaText(const std::vector<BaseNodePtr>& rpn, SupportedParseDataSource& source) {
  return Writer(source).Write(rpn);
}

}  // namespace brevane::docs::core::sheet::formula
