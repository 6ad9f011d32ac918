#include "collab/core/sheet/formula/parser.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <optional>
#include <utility>

#include "bedrock/lexconv/number.h"
#include "bedrock/limits/limits.h"
#include "bedrock/logging/log.h"
#include "bedrock/strings/ascii.h"
#include "bedrock/strings/split.h"
#include "collab/core/sheet/formula/func_config.h"
#include "collab/core/sheet/formula/rpn.h"
#include "collab/core/sheet/formula/search_rewrite.h"
#include "collab/core/sheet/formula/wildcard.h"
#include "collab/core/sheet/grid/location.h"

namespace brevane::docs::core::sheet::formula {
namespace {

constexpr Logger kLogger{"rpn"};

constexpr int32_t kLastRow = kSheetRows - 1;
constexpr int32_t kLastCol = kSheetCols - 1;

bool IsSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
  return text;
}

// Every doubled `quote` made single, left to right.
std::string Undouble(std::string_view text, char quote) {
  if (text.find(quote) == std::string_view::npos) return std::string(text);
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    out += text[i];
    if (text[i] == quote && i + 1 < text.size() && text[i + 1] == quote) ++i;
  }
  return out;
}

struct CellText {
  int64_t row = 0;
  int64_t col = 0;
  bool row_relative = true;
  bool col_relative = true;
};

// A cell name; nothing when it does not read as one (a run too long to count, for one).
std::optional<CellText> ReadCell(std::string_view text) {
  ErrorOr<Location> location = ParseLocation(text);
  if (!location.ok()) return std::nullopt;
  CellText cell{.row = location->row, .col = location->col};
  cell.col_relative = !text.starts_with('$');
  const size_t row_start = text.find_first_of("$0123456789", cell.col_relative ? 0 : 1);
  cell.row_relative = row_start == std::string_view::npos || text[row_start] != '$';
  return cell;
}

std::pair<std::string_view, std::string_view> SplitPair(std::string_view text) {
  const size_t colon = text.find(':');
  return {text.substr(0, colon), text.substr(colon + 1)};
}

}  // namespace

bool IsFunctionNeedOptimize(std::string_view name) {
  static constexpr std::string_view kNotOptimizeFunction[] = {
      "@",           "OP_AT", "ROW",         "COLUMN",   "NOW",       "RAND",
      "RANDBETWEEN", "STOCK", "IMPORTRANGE", "INDIRECT", "TRANSLATE", "QRCODE"};
  return std::find(std::begin(kNotOptimizeFunction), std::end(kNotOptimizeFunction), name) ==
         std::end(kNotOptimizeFunction);
}

bool IsStaticNode(const BaseNode& node, const ParseOptimizeOption& options) {
  const auto fixed = [&options](bool row_relative, bool col_relative) {
    return !(row_relative && !options.relative_row_static) &&
           !(col_relative && !options.relative_col_static);
  };
  switch (node.type()) {
    case NodeType::kFunction:
      return static_cast<const FunctionNode&>(node).name == kHotCode;
    case NodeType::kOperatorLiteral:
      return false;
    case NodeType::kCell: {
      const auto& cell = static_cast<const CellNode&>(node);
      return fixed(cell.is_row_relative, cell.is_col_relative);
    }
    case NodeType::kCellRange: {
      const auto& range = static_cast<const CellRangeNode&>(node);
      return fixed(range.is_row_start_relative || range.is_row_end_relative,
                   range.is_col_start_relative || range.is_col_end_relative);
    }
    case NodeType::kArray: {
      const auto& span = static_cast<const ArrayNode&>(node);
      return span.items.empty() || IsStaticNode(*span.items.back(), options);
    }
    default:
      return true;
  }
}

std::string FixFormulaStr(const std::string& formula) {
  std::string_view text = formula;
  if (text.starts_with('=')) text.remove_prefix(1);
  return std::string(Trim(text));
}

RangePosition TransformCellPositionToRangePosition(const CellPosition& cell) {
  return {.row_start = cell.row,
          .row_end = cell.row,
          .col_start = cell.col,
          .col_end = cell.col,
          .sheet_id = cell.sheet_id,
          .is_row_start_relative = cell.is_row_relative,
          .is_row_end_relative = cell.is_row_relative,
          .is_col_start_relative = cell.is_col_relative,
          .is_col_end_relative = cell.is_col_relative};
}

SheetSection GetSheetSection(const std::string& prefix) {
  if (prefix.empty() || prefix.back() != '!') return {};
  std::string_view names = std::string_view(prefix).substr(0, prefix.size() - 1);
  if (names.starts_with('\'') && names.size() >= 2) names = names.substr(1, names.size() - 2);
  const std::string unquoted = Undouble(names, '\'');
  const std::vector<std::string_view> pieces = BasicStrSplit(unquoted, ":");
  if (pieces.empty()) return {};
  if (pieces.size() == 1) return {std::string(pieces[0]), std::string(pieces[0])};
  return {std::string(pieces[0]), std::string(pieces[1])};
}

// The grammar over the scanner's tokens, and the builders that its rules call. Each rule puts its
// node after those of its operands, so the list comes out in reverse-Polish order.
class Grammar {
 public:
  Grammar(Parser& parser, std::string_view text) : parser_(parser), tokens_(ScanTokens(text)) {
    // Room for the rules of a common formula, so that the stack grows at most rarely.
    stack_.reserve(8);
  }

  // True when the whole text is one formula.
  bool Run() {
    Expression();
    if (failed_ || PeekCode() != kEndOfInput) return false;
    // The whole formula is one value, as the one argument of ABS takes it.
    VerticalLogic("ABS", 1);
    return true;
  }

  std::vector<BaseNodePtr> TakeNodes() {
    std::vector<BaseNodePtr> nodes;
    nodes.reserve(nodes_.size());
    for (BaseNodePtr& node : nodes_) nodes.push_back(std::move(node));
    nodes_.clear();
    return nodes;
  }

 private:
  // What a rule hands the rule around it: how many operands it stands for when it is a reference
  // that became several (a wildcard prefix that matches several runs of sheets), and whether it is
  // a reference, which intersections and unions require.
  struct Value {
    int32_t operands = 1;
    bool is_ref = false;
  };

  struct Operator {
    int32_t code;
    int level;
    bool postfix;
    std::string_view text;
  };

  // Lowest first. Prefix "+", "-" and "@" stand between "%" and ":".
  static constexpr Operator kOperators[] = {
      {'=', 1, false, kOPEqual},       {'<', 1, false, kOPLess},
      {'>', 1, false, kOPGreater},     {T_GTE, 1, false, kOPGreaterEqual},
      {T_LTE, 1, false, kOPLessEqual}, {T_NEQ, 1, false, kOPNotEqual},
      {'&', 2, false, kOPConcat},      {'+', 3, false, kOPAdd},
      {'-', 3, false, kOPSub},         {'*', 4, false, kOPMul},
      {'/', 4, false, kOPDiv},         {'^', 5, false, kOPPow},
      {'%', 6, true, kOPPercent},      {':', 8, false, kOPColon},
      {'#', 9, true, kOPHashtag},
  };
  static constexpr int kPrefixLevel = 7;

  static const Operator* FindOperator(int32_t code) {
    for (const Operator& op : kOperators) {
      if (op.code == code) return &op;
    }
    return nullptr;
  }

  int32_t PeekCode() const { return next_ < tokens_.size() ? tokens_[next_].code : kEndOfInput; }
  ScannedToken Next() { return next_ < tokens_.size() ? tokens_[next_++] : ScannedToken{}; }
  static bool IsReferenceToken(int32_t code) {
    return code >= T_CELL_RANGE && code <= T_CELL_SINGLE;
  }

  Value Fail() {
    failed_ = true;
    return {};
  }

  template <typename Node, typename... Args>
  Node* Put(Args&&... args) {
    auto node = std::make_shared<Node>(std::forward<Args>(args)...);
    Node* raw = node.get();
    nodes_.push_back(std::move(node));
    return raw;
  }

  // The rules that wait for an operand: an operator expression, a prefix operator, parentheses
  // and a call. They live on a stack of their own, so that the nesting of a formula costs heap
  // entries rather than frames of the machine stack.
  struct Frame {
    enum class Kind : uint8_t { kExpression, kPrefix, kParentheses, kCall };
    Kind kind;
    // kExpression: only operators above this level bind to its operand.
    int min_level = 0;
    // kExpression: the infix operator whose right operand is being read.
    const Operator* pending = nullptr;
    // kPrefix: the operator.
    std::string_view prefix_op;
    // kParentheses: the references so far; kCall: the arguments so far.
    int32_t count = 0;
    // kParentheses: the first element is still being read.
    bool first = true;
    // kCall: the function's name.
    std::string name;
  };

  // What one step of the parse leaves: either a new expression opened on top of the stack, whose
  // first operand comes next, or the value that completes the rule on top of the stack.
  struct Step {
    bool opened = false;
    Value value;
  };

  // The formula's one expression, read rule by rule over the stack until its root completes.
  void Expression() {
    Step step = OpenExpression(0);
    while (!failed_ && !stack_.empty()) step = step.opened ? Primary() : Complete(step.value);
  }

  Step OpenExpression(int min_level) {
    if (++depth_ > limits::kMaxFormulaNesting) return FailStep();
    stack_.push_back({.kind = Frame::Kind::kExpression, .min_level = min_level});
    return {.opened = true};
  }

  Step FailStep() {
    Fail();
    return {};
  }

  // Hands `value` to the rule on top of the stack, which either reads on or completes in turn.
  Step Complete(Value value) {
    Frame& top = stack_.back();
    switch (top.kind) {
      case Frame::Kind::kExpression:
        return Operators(value);
      case Frame::Kind::kPrefix: {
        const std::string_view op = top.prefix_op;
        stack_.pop_back();
        if (value.operands > 1) return FailStep();
        PutOperator(op, 1);
        return {};
      }
      case Frame::Kind::kParentheses:
        return ParenthesesElement(value);
      case Frame::Kind::kCall:
        top.count += value.operands;
        return AfterArgument();
    }
    return FailStep();
  }

  // The operators after an operand of the expression on top of the stack, as long as they bind
  // tighter than the expression's level.
  Step Operators(Value value) {
    Frame& top = stack_.back();
    if (top.pending != nullptr) {
      if (value.operands > 1) return FailStep();
      PutOperator(top.pending->text, 2);
      top.pending = nullptr;
      value = {};
    }
    while (true) {
      const Operator* op = FindOperator(PeekCode());
      if (op == nullptr || op->level <= top.min_level) {
        stack_.pop_back();
        --depth_;
        return {.value = value};
      }
      Next();
      // References that a wildcard prefix made several are arguments each; no operator takes
      // them all as one operand.
      if (value.operands > 1) return FailStep();
      if (op->postfix) {
        PutOperator(op->text, 1);
        value = {};
        continue;
      }
      top.pending = op;
      return OpenExpression(op->level);
    }
  }

  Step Primary() {
    const ScannedToken token = Next();
    switch (token.code) {
      case '(':
        // "(" expression ")", or "(" references separated by "," ")", their union.
        if (PeekCode() == ')') return FailStep();
        stack_.push_back({.kind = Frame::Kind::kParentheses});
        return OpenExpression(0);
      case '+':
      case '-':
      case '@':
        stack_.push_back({.kind = Frame::Kind::kPrefix,
                          .prefix_op = token.code == '+'   ? kOPPositive
                                       : token.code == '-' ? kOPNeg
                                                           : kOPAt});
        return OpenExpression(kPrefixLevel);
      case '{':
        return {.value = ArrayConstant()};
      case T_FUNCTION:
        return Call(token.text);
      case T_VARIABLE:
        NewVariable(token.text);
        return {};
      case T_SHEET:
        if (PeekCode() == T_ERROR) {
          Put<ErrorLiteralNode>(ErrorValueOf(Next().text));
          return {};
        }
        return {.value = References(token)};
      case T_CELL_RANGE:
      case T_CELL_COL:
      case T_CELL_LINE:
      case T_CELL_SINGLE:
        if (token.code == T_CELL_SINGLE && IsNameShaped(token.text)) {
          NewVariable(token.text);
          return {};
        }
        return {.value = References(token)};
      default:
        break;
    }
    BaseNodePtr constant = Constant(token);
    if (constant == nullptr) return FailStep();
    nodes_.push_back(std::move(constant));
    return {};
  }

  // A string, boolean, number or error constant; null for any other token.
  static BaseNodePtr Constant(const ScannedToken& token) {
    switch (token.code) {
      case T_STRING: {
        const std::string_view text = Trim(token.text);
        return std::make_shared<StringLiteralNode>(Undouble(text.substr(1, text.size() - 2), '"'));
      }
      case T_BOOL:
        return std::make_shared<BoolLiteralNode>(
            lexconv::FromBasicString<bool>(Trim(token.text)).GetOr(false));
      case T_NUMBER: {
        const std::optional<double> number = NumberOf(token.text);
        if (!number) return nullptr;
        return std::make_shared<NumberLiteralNode>(*number);
      }
      case T_ERROR:
        return std::make_shared<ErrorLiteralNode>(ErrorValueOf(token.text));
      default:
        return nullptr;
    }
  }

  // Nothing for a number past the range of a double (1E400), so that the formula fails to parse
  // and is kept as written; one too small for a double (1E-400) reads as 0.
  static std::optional<double> NumberOf(std::string_view text) {
    const ErrorOr<double> number = lexconv::ParseStrIntoNearestDouble(Trim(text));
    if (!number.ok()) return std::nullopt;
    return *number;
  }

  static FormulaError ErrorValueOf(std::string_view text) {
    return GetFormulaError(std::string(Trim(text)));
  }

  // The parentheses on top of the stack take one more element.
  Step ParenthesesElement(Value value) {
    Frame& top = stack_.back();
    if (top.first) {
      if (PeekCode() == ')') {
        if (value.operands > 1) return FailStep();
        Next();
        stack_.pop_back();
        PutOperator(kOPBrackets, 1);
        return {.value = {.is_ref = value.is_ref}};
      }
      if (PeekCode() != ',' || !value.is_ref) return FailStep();
      top.first = false;
    } else if (!value.is_ref) {
      return FailStep();
    }
    top.count += value.operands;
    if (PeekCode() == ',') {
      Next();
      return OpenExpression(0);
    }
    if (Next().code != ')') return FailStep();
    const int32_t count = top.count;
    stack_.pop_back();
    Put<OperatorLiteralNode>(std::string(kOPCombineRef), count);
    return {.value = {.is_ref = true}};
  }

  Step Call(std::string_view token) {
    std::string name(Trim(token));
    name.pop_back();  // the "("
    name = ToUpperAscii(name);
    if (!parser_.allow_internal_function_ && IsInternalFunction(name)) {
      name = kFunctionalIllegalFunction;
    }
    stack_.push_back({.kind = Frame::Kind::kCall, .name = std::move(name)});
    if (PeekCode() == ')') {
      Next();
      return EndCall();
    }
    return NextArgument();
  }

  // The call on top of the stack reads its next argument; an empty one stands for itself.
  Step NextArgument() {
    if (PeekCode() != ',' && PeekCode() != ')') return OpenExpression(0);
    Put<EmptyLiteralNode>();
    ++stack_.back().count;
    return AfterArgument();
  }

  Step AfterArgument() {
    const int32_t separator = Next().code;
    if (separator == ')') return EndCall();
    if (separator != ',') return FailStep();
    return NextArgument();
  }

  Step EndCall() {
    std::string name = std::move(stack_.back().name);
    const int32_t count = stack_.back().count;
    stack_.pop_back();
    VerticalLogic(name, count);
    const bool marked = IsFunctionNeedOptimize(name) && MarkStatic(count, true);
    Put<FunctionNode>(std::move(name), count);
    if (marked) Put<FunctionNode>(std::string(kHotCode), 1);
    return {};
  }

  // "{" rows separated by ";", of constants separated by "," "}". A short row leaves gaps.
  Value ArrayConstant() {
    auto array = std::make_shared<ArrayLiteralNode>(0, 0);
    std::vector<BaseNodePtr> row;
    while (true) {
      ScannedToken token = Next();
      double sign = 0;
      if (token.code == '-' || token.code == '+') {
        sign = token.code == '-' ? -1 : 1;
        token = Next();
        if (token.code != T_NUMBER) return Fail();
      } else if (token.code == T_SHEET) {
        token = Next();
        if (token.code != T_ERROR) return Fail();
      }
      BaseNodePtr element = Constant(token);
      if (element == nullptr) return Fail();
      if (sign != 0) {
        auto& number = static_cast<NumberLiteralNode&>(*element);
        number.value = sign < 0 ? -number.value : number.value;
      }
      row.push_back(std::move(element));
      const int32_t separator = Next().code;
      if (separator == ',') continue;
      if (separator != ';' && separator != '}') return Fail();
      array->PushBackRow(row);
      row.clear();
      if (separator == '}') break;
    }
    nodes_.push_back(std::move(array));
    return {};
  }

  // A token shaped like a cell but past the edge of the sheet (XFE1, A1048577): a defined name
  // may be spelled so.
  static bool IsNameShaped(std::string_view token) {
    token = Trim(token);
    if (token.find('$') != std::string_view::npos) return false;
    const std::optional<CellText> cell = ReadCell(token);
    return !cell || cell->row > kLastRow || cell->col > kLastCol;
  }

  void NewVariable(std::string_view token) {
    const std::string text(token);
    std::shared_ptr<const DefinedName> defined = parser_.data_source_->GetDefinedNameByName(text);
    const bool known =
        defined != nullptr && !defined->id.empty() && defined->defined_name != nullptr &&
        defined->defined_name->has_character_data() && defined->defined_name->has_name();
    Put<VariableNode>(std::string(Trim(token)), known ? defined->id : std::string(), !known);
  }

  // A reference, then any references that spaces join to it: their intersection, grouped from
  // the right.
  Value References(const ScannedToken& first) {
    Value value = BaseCell(first);
    int32_t joined = 1;
    bool many = value.operands > 1;
    while (!failed_ && PeekCode() == T_SPACE) {
      Next();
      many = BaseCell(Next()).operands > 1 || many;
      ++joined;
    }
    if (failed_) return {};
    if (many && joined > 1) return Fail();
    for (int32_t i = 1; i < joined; ++i) PutOperator(kOPJoinRef, 2);
    if (joined > 1) value.operands = 1;
    value.is_ref = true;
    return value;
  }

  // One reference token, after its sheet prefix when `token` is one.
  Value BaseCell(ScannedToken token) {
    std::string_view prefix;
    if (token.code == T_SHEET) {
      prefix = token.text;
      token = Next();
    }
    if (!IsReferenceToken(token.code)) return Fail();
    const std::string sheet(prefix);
    const std::string ref(token.text);
    std::vector<std::vector<std::string>> sections = SheetIdSections(sheet);
    const bool unknown =
        sections.empty() ||
        std::any_of(sections.begin(), sections.end(), [](const auto& ids) { return ids.empty(); });
    if (unknown) {
      kLogger.E("无法从 sheet_name 获取到正确的 sheet_id 信息, sheet_name=\"{}\"", sheet);
      Put<InvalidRefNode>(sheet, ref);
      return {.is_ref = true};
    }
    for (const std::vector<std::string>& ids : sections) {
      BaseNodePtr node;
      if (ids.size() == 1) {
        node = SingleSheet(token.code, ref, ids[0], !ids[0].empty());
      } else {
        node = SheetSpan(token.code, ref, ids);
      }
      nodes_.push_back(std::move(node));
    }
    return {.operands = static_cast<int32_t>(sections.size()), .is_ref = true};
  }

  // The reference on one sheet, or the "#NAME?" error when it lies past the edge of the sheet.
  BaseNodePtr SingleSheet(int32_t code, std::string_view ref, const std::string& sheet_id,
                          bool has_sheet) {
    const std::string& sheet = has_sheet ? sheet_id : parser_.sheet_id_;
    if (code == T_CELL_SINGLE) {
      const std::optional<CellText> cell = ReadCell(ref);
      if (!cell || cell->row > kLastRow || cell->col > kLastCol) return NameError();
      return std::make_shared<CellNode>(cell->row, cell->col, cell->row_relative,
                                        cell->col_relative, sheet, has_sheet);
    }
    auto range = std::make_shared<CellRangeNode>();
    range->sheet_id = sheet;
    range->has_sheet = has_sheet;
    const auto [first, second] = SplitPair(ref);
    if (code == T_CELL_RANGE) {
      const std::optional<CellText> a = ReadCell(first);
      const std::optional<CellText> b = ReadCell(second);
      if (!a || !b || std::max(a->row, b->row) > kLastRow || std::max(a->col, b->col) > kLastCol) {
        return NameError();
      }
      range->range_type = RawRangeType::kArea;
      const bool rows_swapped = b->row < a->row;
      const bool cols_swapped = b->col < a->col;
      const CellText& top = rows_swapped ? *b : *a;
      const CellText& bottom = rows_swapped ? *a : *b;
      const CellText& left = cols_swapped ? *b : *a;
      const CellText& right = cols_swapped ? *a : *b;
      SetRows(*range, top.row, bottom.row, top.row_relative, bottom.row_relative);
      SetCols(*range, left.col, right.col, left.col_relative, right.col_relative);
      return range;
    }
    const bool is_cols = code == T_CELL_COL;
    ErrorOr<int64_t> a = is_cols ? ParseCol(first) : ParseRow(first);
    ErrorOr<int64_t> b = is_cols ? ParseCol(second) : ParseRow(second);
    if (!a.ok() || !b.ok() || std::max(*a, *b) > (is_cols ? kLastCol : kLastRow)) {
      return NameError();
    }
    const bool a_relative = !first.starts_with('$');
    const bool b_relative = !second.starts_with('$');
    const bool swapped = *b < *a;
    const int64_t low = swapped ? *b : *a;
    const int64_t high = swapped ? *a : *b;
    const bool low_relative = swapped ? b_relative : a_relative;
    const bool high_relative = swapped ? a_relative : b_relative;
    if (is_cols) {
      range->range_type = RawRangeType::kCols;
      SetRows(*range, 0, kSheetRows, false, false);
      SetCols(*range, low, high, low_relative, high_relative);
    } else {
      range->range_type = RawRangeType::kRows;
      SetRows(*range, low, high, low_relative, high_relative);
      SetCols(*range, 0, kSheetCols, false, false);
    }
    return range;
  }

  static void SetRows(CellRangeNode& range, int64_t start, int64_t end, bool start_relative,
                      bool end_relative) {
    range.row_start = static_cast<int32_t>(start);
    range.row_end = static_cast<int32_t>(end);
    range.is_row_start_relative = start_relative;
    range.is_row_end_relative = end_relative;
  }
  static void SetCols(CellRangeNode& range, int64_t start, int64_t end, bool start_relative,
                      bool end_relative) {
    range.col_start = static_cast<int32_t>(start);
    range.col_end = static_cast<int32_t>(end);
    range.is_col_start_relative = start_relative;
    range.is_col_end_relative = end_relative;
  }

  static BaseNodePtr NameError() {
    return std::make_shared<ErrorLiteralNode>(GetFormulaError("#NAME?"));
  }

  // One reference node per sheet of the span, in span order; one "#NAME?" for all of them when
  // the reference lies past the edge of the sheet.
  BaseNodePtr SheetSpan(int32_t code, std::string_view ref, const std::vector<std::string>& ids) {
    auto span = std::make_shared<ArrayNode>(true);
    for (const std::string& id : ids) {
      BaseNodePtr node = SingleSheet(code, ref, id, true);
      if (node->type() == NodeType::kErrorLiteral) return node;
      parser_.three_dimension_sheet_ids_.insert(id);
      span->PushBack(std::move(node));
    }
    return span;
  }

  // The sheet ids of a prefix: one list per section, a plain sheet or a span in workbook order;
  // one empty id for no prefix; no list when a sheet is unknown.
  std::vector<std::vector<std::string>> SheetIdSections(const std::string& prefix) {
    SupportedParseDataSource& source = *parser_.data_source_;
    if (prefix.find_first_of("*?") != std::string::npos) return WildcardSections(prefix);
    const SheetSection names = GetSheetSection(prefix);
    if (names.start_sheet.empty() && names.end_sheet.empty()) return {{std::string()}};
    std::optional<std::string> start = source.GetSheetIdBySheetName(names.start_sheet);
    std::optional<std::string> end = source.GetSheetIdBySheetName(names.end_sheet);
    if (!start || !end) return {};
    return SectionIds({{*start, *end}});
  }

  std::vector<std::vector<std::string>> SectionIds(const std::vector<SheetSection>& sections) {
    std::vector<std::vector<std::string>> ids;
    for (const SheetSection& section : sections) {
      if (section.start_sheet == section.end_sheet) {
        ids.push_back({section.start_sheet});
      } else {
        ids.push_back(parser_.data_source_->GetSheetIdsAmongTwoSheets(section.start_sheet,
                                                                      section.end_sheet));
      }
    }
    return ids;
  }

  // The sheets whose names match a prefix with "*" or "?", other than the formula's own sheet, in
  // runs of neighbouring sheets. The prefix is unquoted as a plain one is.
  std::vector<std::vector<std::string>> WildcardSections(const std::string& prefix) {
    SupportedParseDataSource& source = *parser_.data_source_;
    const SheetSection names = GetSheetSection(prefix);
    if (names.start_sheet.empty() || names.start_sheet != names.end_sheet) return {};
    const std::optional<WildcardPattern> pattern =
        WildcardPattern::Compile(names.start_sheet, /*case_sensitive=*/true,
                                 /*tilde_escapes=*/false);
    if (!pattern) return {};
    const std::optional<std::string> current = source.GetSheetNameBySheetId(parser_.sheet_id_);
    if (!current) return {};
    std::vector<SheetSection> sections;
    SheetSection open;
    auto close = [&] {
      if (!open.start_sheet.empty() && !open.end_sheet.empty()) sections.push_back(open);
      open = {};
    };
    for (const std::string& name : source.GetSheetNames()) {
      if (name == *current || !pattern->Matches(Decode(name))) {
        close();
        continue;
      }
      const std::optional<std::string> id = source.GetSheetIdBySheetName(name);
      if (!id) {
        kLogger.E("无法从 sheet_name 获取到正确的 sheet_id 信息, sheet_name=\"{}\"", name);
        open = {};
        break;
      }
      if (open.start_sheet.empty()) open.start_sheet = *id;
      open.end_sheet = *id;
    }
    close();
    return SectionIds(sections);
  }

  // An operator node, after the implicit intersections that its operands need, and its marker
  // when it is static. A prefix "@" is never marked; parentheses keep the marker inside them.
  void PutOperator(std::string_view op, int32_t count) {
    const std::string name = GetOperateFunctionName(op);
    if (!name.empty()) VerticalLogic(name, count);
    if (op == kOPDiv && count == 2 && parser_.enable_template_replace_ &&
        DealWithTemplateReplace(nodes_)) {
      return;
    }
    const bool prefix =
        count == 1 && (op == kOPBrackets || op == kOPNeg || op == kOPPositive || op == kOPAt);
    const bool fold = !(prefix && op == kOPBrackets);
    const bool marked = (!prefix || IsFunctionNeedOptimize(op)) && MarkStatic(count, fold);
    Put<OperatorLiteralNode>(std::string(op), count);
    if (marked) Put<FunctionNode>(std::string(kHotCode), 1);
  }

  // Whether the expression whose `count` operands end the list is static; folds the markers of
  // the operands into the one that the expression is to get when `fold`.
  bool MarkStatic(int count, bool fold) {
    const ParseOptimizeOption& options = parser_.optimize_option_;
    if (!options.enabled) return false;
    if (count < 1) return true;
    bool is_static = true;
    std::vector<int> markers;  // highest index first
    int root = static_cast<int>(nodes_.size()) - 1;
    for (int i = 0; i < count && root >= 0; ++i) {
      const BaseNode& node = *nodes_[root];
      const bool operand_static = IsStaticNode(node, options);
      if (operand_static && node.type() == NodeType::kFunction) markers.push_back(root);
      is_static = is_static && operand_static;
      root = GetNextRpnNodeIdx(nodes_, root);
    }
    if (is_static && fold) {
      for (int index : markers) nodes_.erase(nodes_.begin() + index);
    }
    return is_static;
  }

  // The kind of argument `position` of a row.
  static ParamType ParamKind(const FunctionConfigData& row, int position) {
    return GetFunctionParamConfig(row, position) & 0xFFFF;
  }
  static bool ReturnsArrayOrReference(const std::optional<FunctionConfigData>& row) {
    return row && (row->return_type & (kParamArray | kParamReference)) != 0;
  }
  static bool ReturnsReference(const std::optional<FunctionConfigData>& row) {
    return row && (row->return_type & kParamReference) != 0;
  }

  // Makes implicit intersection explicit in a cell formula: an argument that can yield a range or
  // an array, passed to a parameter that takes one value, gets an "@" after it; inside an argument
  // that takes arrays or references, the "@" that this inserted earlier go again (all of them for
  // a force-array function, otherwise those that do not apply to a reference). An "@" that the
  // text wrote stays, and so do the arguments of a function without a row (a user function): what
  // its parameters take is not known.
  void VerticalLogic(std::string_view name, int count) {
    if (parser_.parse_type_ != ParseType::kCell || static_cast<int>(nodes_.size()) < count) return;
    const std::optional<FunctionConfigData> row = GetFunctionConfig(name);
    if (!row) return;
    const bool force_array = IsForceArrayFunction(name);
    std::vector<std::pair<int, bool>> tasks;  // (index, insert) when true, (index, delete) when not
    int root = static_cast<int>(nodes_.size()) - 1;
    for (int position = count; position >= 1 && root >= 0; --position) {
      const int before = GetNextRpnNodeIdx(nodes_, root);
      const ParamType kind = ParamKind(*row, position);
      const BaseNode& node = *nodes_[root];
      bool yields_many =
          node.type() == NodeType::kCellRange || node.type() == NodeType::kArrayLiteral;
      if (node.type() == NodeType::kFunction) {
        yields_many =
            ReturnsArrayOrReference(GetFunctionConfig(static_cast<const FunctionNode&>(node).name));
      } else if (node.type() == NodeType::kOperatorLiteral) {
        const std::string& op = static_cast<const OperatorLiteralNode&>(node).name;
        yields_many = op == kOPColon || op == kOPJoinRef;
      }
      if (yields_many && kind == kParamValue) {
        tasks.emplace_back(root, true);
      } else if ((kind & (kParamArray | kParamReference)) != 0 && KeepsItsIntersections(node)) {
        PlanAtDeletions(before + 1, root, force_array, tasks);
      }
      root = before;
    }
    std::sort(tasks.begin(), tasks.end(), [](const auto& a, const auto& b) { return a > b; });
    for (const auto& [index, insert] : tasks) {
      if (insert) {
        auto at = std::make_shared<OperatorLiteralNode>(std::string(kOPAt), 1);
        inserted_at_.push_back(at.get());
        nodes_.insert(nodes_.begin() + index + 1, std::move(at));
        continue;
      }
      auto planned = std::find(inserted_at_.begin(), inserted_at_.end(), nodes_[index].get());
      if (planned == inserted_at_.end()) continue;
      inserted_at_.erase(planned);
      nodes_.erase(nodes_.begin() + index);
    }
  }

  // False for an argument whose "@" are left alone: a call of a function without a row, or of one
  // that is not lazy and yields a reference.
  static bool KeepsItsIntersections(const BaseNode& node) {
    if (node.type() != NodeType::kFunction) return true;
    const std::string& name = static_cast<const FunctionNode&>(node).name;
    const std::optional<FunctionConfigData> row = GetFunctionConfig(name);
    return row && (IsLazyFunction(name) || !ReturnsReference(row));
  }

  // Plans the deletion of the inserted "@" between two indices, both included.
  void PlanAtDeletions(int first, int last, bool force_array,
                       std::vector<std::pair<int, bool>>& tasks) const {
    for (BaseNode* at : inserted_at_) {
      int index = -1;
      for (int i = std::max(first, 0); i <= last; ++i) {
        if (nodes_[i].get() == at) {
          index = i;
          break;
        }
      }
      if (index < 1) continue;
      if (!force_array) {
        const BaseNode& operand = *nodes_[index - 1];
        if (operand.type() == NodeType::kCellRange) continue;
        if (operand.type() == NodeType::kFunction) {
          const std::optional<FunctionConfigData> row =
              GetFunctionConfig(static_cast<const FunctionNode&>(operand).name);
          if (!row || ReturnsReference(row)) continue;
        }
      }
      tasks.emplace_back(index, false);
    }
  }

  Parser& parser_;
  std::vector<BaseNode*> inserted_at_;  // the "@" that VerticalLogic put into nodes_
  std::vector<ScannedToken> tokens_;
  size_t next_ = 0;
  std::vector<BaseNodePtr> nodes_;
  std::vector<Frame> stack_;
  // The expressions open on the stack.
  int32_t depth_ = 0;
  bool failed_ = false;
};

ErrorOr<std::vector<BaseNodePtr>> Parser::Parse(const std::string& formula,
                                                const std::string& sheet_id, ParseType type) {
  const std::string text = FixFormulaStr(formula);
  if (limit_formula_length_ && (text.empty() || text.size() > kMaxFormulaLength)) {
    return kCannotParseFormula();
  }
  parse_type_ = type;
  sheet_id_ = sheet_id;
  three_dimension_sheet_ids_.clear();
  Grammar grammar(*this, text);
  if (!grammar.Run()) return kCannotParseFormula();
  return MakeOKWith(grammar.TakeNodes());
}

std::vector<Token> Parser::Tokenize(const std::string& formula) const {
  std::vector<Token> tokens;
  for (const ScannedToken& token : ScanTokens(formula)) {
    tokens.push_back({GetTokenType(token.code), std::string(token.text)});
  }
  return tokens;
}

}  // namespace brevane::docs::core::sheet::formula
