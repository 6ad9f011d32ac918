// The nodes of a parsed formula. The parser lists them in reverse-Polish order, every operator or
// function after its operands; TransformRpnNodesToAstNodes reorders them into prefix order. Inner
// nodes (functions and operators) carry their operand count, which gives the tree its shape, so no
// node points at another, apart from the elements of arrays.
//
// A node's concrete class follows from its `type`; code switches on it and casts. Nodes are used by
// one thread at a time.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "bedrock/limits/limits.h"
#include "collab/core/sheet/formula/error_code.h"
#include "collab/core/sheet/grid/location.h"
#include "collab/core/sheet/grid/range_rtree.h"

namespace brevane::docs::core::sheet::formula {

// Values 3 and 13 belong to no class.
enum class NodeType : int32_t {
  kFunction = 0,
  kCellRange = 1,
  kCell = 2,
  kStringLiteral = 4,
  kNumberLiteral = 5,
  kBoolLiteral = 6,
  kErrorLiteral = 7,
  kArrayLiteral = 8,
  kEmptyLiteral = 9,
  kOperatorLiteral = 10,
  kVariable = 11,
  kInvalidRef = 12,
  kArray = 14,
  kFunctionParams = 15,
};

// Bits, except that date and time together is the union of the two.
enum class FormulaNumberFormatType : int32_t {
  kFormatGeneral = 1,
  kFormatText = 2,
  kFormatNumber = 4,
  kFormatPercent = 8,
  kFormatCurrency = 16,
  kFormatDate = 32,
  kFormatTime = 64,
  kFormatDateTime = 96,
  kFormatScientific = 128,
};

// The number format that a value computed from a node is shown in.
struct CalculateFormat {
  FormulaNumberFormatType type = FormulaNumberFormatType::kFormatGeneral;
  std::string format_code;  // UTF-8, as written; may be empty
};

// The longest valid text of a string literal, in code points.
inline constexpr size_t kMaxStringLiteralLength = limits::kMaxFormulaStringLength;

class BaseNode {
 public:
  virtual ~BaseNode() = default;

  NodeType type() const { return type_; }
  void SetFormat(const CalculateFormat& format) { format_ = format; }
  const CalculateFormat& GetFormat() const { return format_; }

  // A compact text for debugging and tests, such as "cell:s1-0-0" or "f:SUM|2".
  virtual std::string ToString() const = 0;
  // Value equality with a node of the same kind; false for another kind. Functions, references,
  // arrays and argument markers are never equal, not even to themselves. Formats are not compared.
  virtual bool Equals(const BaseNode& other) const;

 protected:
  explicit BaseNode(NodeType type) : type_(type) {}
  BaseNode(const BaseNode&) = default;
  BaseNode& operator=(const BaseNode&) = default;

 private:
  NodeType type_;
  CalculateFormat format_;
};

using BaseNodePtr = std::shared_ptr<BaseNode>;

// The base of the kinds that carry three fields for the formula engine's own use; copies carry
// them.
class ExtendableNode : public BaseNode {
 public:
  std::optional<std::string> ext_opt_text;
  int32_t ext_int = 0;
  std::string ext_text;

 protected:
  using BaseNode::BaseNode;
};

// A function call; `name` is upper case, or "HOTCODE" for the marker of a static expression.
class FunctionNode : public BaseNode {
 public:
  FunctionNode(std::string name_in, int32_t count_in)
      : BaseNode(NodeType::kFunction), name(std::move(name_in)), count(count_in) {}
  std::string ToString() const override;

  std::string name;
  int32_t count = 0;  // the number of arguments
};

enum class RawRangeType : int32_t { kArea = 0, kRows = 1, kCols = 2 };

// A range of one sheet. Whole columns store rows 0 to 1048576 and whole rows columns 0 to 16384,
// one past the last index. A flag is true where the coordinate was written without "$".
class CellRangeNode : public BaseNode {
 public:
  CellRangeNode() : BaseNode(NodeType::kCellRange) {}
  std::string ToString() const override;

  std::string sheet_id;
  RawRangeType range_type = RawRangeType::kArea;
  int32_t row_start = 0;
  int32_t row_end = 0;
  int32_t col_start = 0;
  int32_t col_end = 0;
  bool is_row_start_relative = true;
  bool is_row_end_relative = true;
  bool is_col_start_relative = true;
  bool is_col_end_relative = true;
  bool has_sheet = false;  // the reference text named its sheet
};

class CellNode : public ExtendableNode {
 public:
  CellNode(int row_in, int col_in, bool row_relative, bool col_relative,
           const std::string& sheet_id_in, bool has_sheet_in)
      : ExtendableNode(NodeType::kCell),
        row(row_in),
        col(col_in),
        is_row_relative(row_relative),
        is_col_relative(col_relative),
        sheet_id(sheet_id_in),
        has_sheet(has_sheet_in) {}
  std::string ToString() const override;

  int32_t row = 0;
  int32_t col = 0;
  bool is_row_relative = true;
  bool is_col_relative = true;
  std::string sheet_id;
  bool has_sheet = false;
};

// Literals. A value of kind T compares with `==` of T: a NaN equals nothing, 0.0 equals -0.0.
template <NodeType kKind, typename T, typename Base>
class LiteralNode : public Base {
 public:
  explicit LiteralNode(T value_in = T()) : Base(kKind), value(std::move(value_in)) {}
  std::string ToString() const override;
  bool Equals(const BaseNode& other) const override {
    return other.type() == kKind && static_cast<const LiteralNode&>(other).value == value;
  }

  T value;
};

using StringLiteralNode = LiteralNode<NodeType::kStringLiteral, std::string, ExtendableNode>;
using NumberLiteralNode = LiteralNode<NodeType::kNumberLiteral, double, ExtendableNode>;
using BoolLiteralNode = LiteralNode<NodeType::kBoolLiteral, bool, ExtendableNode>;
// An omitted argument, or a position of an array that holds nothing. Its value is always 0.
using EmptyLiteralNode = LiteralNode<NodeType::kEmptyLiteral, int32_t, BaseNode>;

class ErrorLiteralNode : public BaseNode {
 public:
  explicit ErrorLiteralNode(FormulaError error_in, std::vector<std::string> args_in = {})
      : BaseNode(NodeType::kErrorLiteral), error(error_in), args(std::move(args_in)) {}
  std::string ToString() const override;
  // `args` are not compared.
  bool Equals(const BaseNode& other) const override;

  FormulaError error;
  std::vector<std::string> args;  // the texts that fill the error's message
};

// An operator: "+", "--" (negation), "++", "()" (parentheses), "@", " " (intersection), ",,"
// (union) and the others. Equal when the texts are; `count` is not compared.
class OperatorLiteralNode : public BaseNode {
 public:
  OperatorLiteralNode(std::string name_in, int32_t count_in)
      : BaseNode(NodeType::kOperatorLiteral), name(std::move(name_in)), count(count_in) {}
  std::string ToString() const override;
  bool Equals(const BaseNode& other) const override;

  std::string name;
  int32_t count = 0;  // the number of operands
};

// A name; `is_undefined` when the workbook has no defined name of that text, and such a name is
// written back as plain text.
class VariableNode : public ExtendableNode {
 public:
  VariableNode(const std::string& name_in, const std::string& defined_name_id_in, bool undefined)
      : ExtendableNode(NodeType::kVariable),
        name(name_in),
        defined_name_id(defined_name_id_in),
        is_undefined(undefined) {}
  std::string ToString() const override;
  bool Equals(const BaseNode& other) const override;

  std::string name;
  std::string defined_name_id;
  bool is_undefined = false;
};

// A reference whose sheet prefix names no sheet; both texts are kept as written.
class InvalidRefNode : public BaseNode {
 public:
  InvalidRefNode(std::string sheet, std::string ref)
      : BaseNode(NodeType::kInvalidRef), sheet_text(std::move(sheet)), ref_text(std::move(ref)) {}
  std::string ToString() const override;

  std::string sheet_text;  // quotes and "!" included
  std::string ref_text;
};

// A reference over a span of sheets (one reference node per sheet, in span order), or a row of an
// array constant while it is read.
class ArrayNode : public BaseNode {
 public:
  explicit ArrayNode(bool three_dimension)
      : BaseNode(NodeType::kArray), is_three_dimension(three_dimension) {}
  std::string ToString() const override;
  void PushBack(BaseNodePtr node) { items.push_back(std::move(node)); }

  bool is_three_dimension = false;
  std::vector<BaseNodePtr> items;
};

// The number of arguments gathered so far; never on a node list.
class FunctionParamsNode : public BaseNode {
 public:
  explicit FunctionParamsNode(int32_t count_in)
      : BaseNode(NodeType::kFunctionParams), count(count_in) {}
  std::string ToString() const override;

  int32_t count = 0;
};

// One entry of an array literal: a rectangle of positions with one element each, in row-major
// order (a shorter list leaves gaps at the end), or one element for all of them.
struct CompressedValue {
  enum Type : int32_t { kDifferentNodes = 0, kSameNode = 1 };
  Type type = kDifferentNodes;
  Rect rect;
  std::vector<BaseNodePtr> nodes;
};

// What a gap or a null element reads as: an empty element, the number 0 or the empty text.
enum class DefaultNodeType : int32_t { kEmpty = 0, kNumber = 1, kString = 2 };

// The element of one position of an entry as stored: null for a gap.
BaseNodePtr GetNodeFromCompressedValue(const std::shared_ptr<CompressedValue>& value, int row,
                                       int col);

// An array of literal elements, stored as entries that each cover a rectangle, found through an
// R-tree. An array constant of n rows costs n entries. Copies share the entries and elements,
// which are never changed once added. Reading a position outside the array aborts.
class ArrayLiteralNode : public BaseNode {
 public:
  ArrayLiteralNode(int rows, int cols)
      : BaseNode(NodeType::kArrayLiteral), row_count_(rows), col_count_(cols) {}
  // One entry over the whole array holding `nodes` in row-major order.
  ArrayLiteralNode(int rows, int cols, const std::vector<BaseNodePtr>& nodes);

  // Appends a row (a longer row widens the array) or a column (a longer one deepens it).
  void PushBackRow(const std::vector<BaseNodePtr>& row);
  void PushBackCol(const std::vector<BaseNodePtr>& col);
  // Appends a row of one element, a copy of `node` (CreateASTNodePtr).
  void PushBackItem(const BaseNode* node);
  // Grows the array without entries, so the new positions are gaps.
  void ExpandSizeTo(int rows, int cols);
  // Entries over a rectangle inside the array, which is not tested for overlap; aborts outside it.
  void AddSameNode(Rect rect, BaseNodePtr node);
  void AddDifferentNode(Rect rect, const std::vector<BaseNodePtr>& nodes);

  void set_default_node_type(DefaultNodeType type) { default_node_type_ = type; }
  // A new default element on every call.
  BaseNodePtr GetDefaultNode() const;

  std::pair<int, int> GetDimensions() const { return {row_count_, col_count_}; }
  bool IsRow() const { return row_count_ == 1; }
  bool IsCol() const { return col_count_ == 1; }
  bool IsUnit() const { return IsRow() && IsCol(); }

  // The element at a position, never null: a gap reads as the default element.
  BaseNodePtr GetNode(int row_index, int col_index) const;
  bool IsNumeric(int row, int col, bool if_empty) const;
  bool IsString(int row, int col, bool if_empty) const;
  bool IsEmpty(int row, int col) const;
  bool GetBool(int row, int col) const;
  double GetDouble(int row, int col) const;  // a boolean as 1 or 0
  std::string GetString(int row, int col) const;
  int32_t GetError(int row, int col) const;  // 0 for no error

  // For arrays used as vectors: position (index, 0) of a column, (0, index) otherwise.
  BaseNodePtr GetNode(int index) const;
  bool IsNumeric(int index, bool if_empty) const;
  bool IsString(int index, bool if_empty) const;
  bool IsEmpty(int index) const;
  double GetDouble(int index) const;
  std::string GetString(int index) const;

  // Every stored element is a number or a boolean (or empty); gaps are not looked at.
  bool IsNumeric() const;
  bool IsEmpty() const;

  // The elements of a row or a column, one per position; empty outside the array.
  std::vector<BaseNodePtr> CollectRow(int row) const;
  std::vector<BaseNodePtr> CollectCol(int col) const;
  // The stored elements of a row (column) in storage order, each with its first and last column
  // (row); positions that no entry covers are left out.
  std::vector<std::pair<std::pair<int, int>, BaseNodePtr>> GetRow(int row) const;
  std::vector<std::pair<std::pair<int, int>, BaseNodePtr>> GetCol(int col) const;
  // CollectRow and CollectCol kept for repeated reads, at most 10 of each (the lowest index goes
  // first). A reference stays valid until its row or column leaves the cache.
  const std::vector<BaseNodePtr>& GetRowUncompressed(int row);
  const std::vector<BaseNodePtr>& GetColUncompressed(int col);
  // `out` resized to every position in row-major order, null where no entry covers one.
  void GetAllNodes(std::vector<BaseNodePtr>& out) const;
  // Writes the positions of one entry into `out`, which holds every position already.
  void GetAllNodes(std::vector<BaseNodePtr>& out,
                   const std::shared_ptr<CompressedValue>& value) const;
  const std::vector<std::shared_ptr<CompressedValue>>& GetAllNodesAsCompressed() const {
    return values_;
  }

  // Visits every position in row-major order until `fn` answers false.
  void Every(const std::function<bool(BaseNodePtr, int, int)>& fn) const;
  // Visits every stored element once, in storage order, until `fn` answers false.
  void EveryValue(const std::function<bool(BaseNodePtr)>& fn) const;
  // Visits every position of every entry of one element per position, gaps included.
  void EveryUncompressedPosition(const std::function<void(int, int)>& fn) const;
  // A new array of the same shape with every stored element mapped; gaps stay gaps.
  std::shared_ptr<ArrayLiteralNode> MapValue(
      const std::function<BaseNodePtr(BaseNodePtr)>& fn) const;

  // "arr_liter:ROWS-COLS|" and each stored element's text followed by ",".
  std::string ToString() const override;
  // Equal dimensions and, position by position, equal elements.
  bool Equals(const BaseNode& other) const override;

 private:
  void Add(CompressedValue::Type type, Rect rect, std::vector<BaseNodePtr> nodes);
  BaseNodePtr OrDefault(BaseNodePtr node) const { return node ? node : GetDefaultNode(); }
  BaseNodePtr VectorNode(int index) const {
    return col_count_ == 1 ? GetNode(index, 0) : GetNode(0, index);
  }

  static constexpr size_t kCachedLines = 10;
  using LineCache = std::map<int, std::vector<BaseNodePtr>>;
  const std::vector<BaseNodePtr>& Cached(LineCache& cache, int index, bool row) const;

  RTree<std::shared_ptr<CompressedValue>, double> rtree_;
  std::vector<std::shared_ptr<CompressedValue>> values_;  // in the order added
  DefaultNodeType default_node_type_ = DefaultNodeType::kEmpty;
  int row_count_ = 0;
  int col_count_ = 0;
  LineCache row_cache_;
  LineCache col_cache_;
};

// A copy of a literal or reference node; an empty literal for null. Errors lose their arguments and
// format, empty literals their format. Aborts for the other kinds, which the grammar never puts
// into an array constant.
BaseNodePtr CreateASTNodePtr(const BaseNode* node);

// True for a string literal of more than 32767 code points. A text that is not valid UTF-8 counts
// as valid, whatever its length.
bool IsNodeInvalid(const std::shared_ptr<BaseNode>& node);
bool IsNodeInvalid(const std::shared_ptr<StringLiteralNode>& node);

}  // namespace brevane::docs::core::sheet::formula
