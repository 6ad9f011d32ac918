/*
 * Gives formula nodes their debug texts and value comparison, and implements array literals over
 * rectangular entries. Add puts an entry both into an R-tree, which answers reads of one position,
 * and into a list in the order added, which the walks over stored elements follow. Typed reads
 * such as GetDouble and IsString go through GetNode, which turns gaps into a default element, so
 * they need no null test. The dimensions are kept apart from the entries and are set or grown
 * before an entry is added, since the bounds checks rely on them.
 */
#include "collab/core/sheet/formula/ast_node.h"

#include <algorithm>
#include <string>

#include "bedrock/intrinsic/check.h"
#include "bedrock/lexconv/utf.h"
#include "bedrock/text/format.h"

namespace brevane::docs::core::sheet::formula {

bool BaseNode::Equals(const BaseNode&) const { return false; }

std::string FunctionNode::ToString() const { return Format("f:{}|{}", name, count); }

std::string CellRangeNode::ToString() const {
  return Format("range:{}-{}-{}:{}-{}-{}", sheet_id, row_start, col_start, sheet_id, row_end,
                col_end);
}

std::string CellNode::ToString() const { return Format("cell:{}-{}-{}", sheet_id, row, col); }

// LiteralNode declares ToString without a general body, so each literal kind needs its own
// specialization; a new kind without one fails to link.
template <>
std::string StringLiteralNode::ToString() const {
  return "str:" + value;
}
template <>
std::string NumberLiteralNode::ToString() const {
  // std::to_string writes six decimals, so 1.5 gives "num:1.500000", and numbers that differ
  // further down share one text.
  return "num:" + std::to_string(value);
}
template <>
std::string BoolLiteralNode::ToString() const {
  return value ? "bool:1" : "bool:0";
}
template <>
std::string EmptyLiteralNode::ToString() const {
  return "empty:";
}

std::string ErrorLiteralNode::ToString() const { return Format("err:{}", error); }

bool ErrorLiteralNode::Equals(const BaseNode& other) const {
  return other.type() == type() && static_cast<const ErrorLiteralNode&>(other).error == error;
}

std::string OperatorLiteralNode::ToString() const { return Format("o:{}|{}", name, count); }

bool OperatorLiteralNode::Equals(const BaseNode& other) const {
  return other.type() == type() && static_cast<const OperatorLiteralNode&>(other).name == name;
}

std::string VariableNode::ToString() const { return "var:" + name; }

bool VariableNode::Equals(const BaseNode& other) const {
  if (other.type() != type()) return false;
  const auto& that = static_cast<const VariableNode&>(other);
  return that.name == name && that.is_undefined == is_undefined &&
         that.defined_name_id == defined_name_id;
}

std::string InvalidRefNode::ToString() const {
  return Format("invalid_ref:{}-{}", sheet_text, ref_text);
}

std::string ArrayNode::ToString() const {
  std::string text = "arr:";
  // Items are dereferenced as they stand, so none may be null. Two cells give
  // "arr:cell:s1-0-0,cell:s2-0-0,", with a comma after the last one too.
  for (const BaseNodePtr& item : items) text += item->ToString() + ",";
  return text;
}

std::string FunctionParamsNode::ToString() const { return Format("f_param:{}", count); }

BaseNodePtr GetNodeFromCompressedValue(const std::shared_ptr<CompressedValue>& value, int row,
                                       int col) {
  if (value->type == CompressedValue::kSameNode) return value->nodes.front();
  const Rect& rect = value->rect;
  // Row-major offset inside the rectangle: for rows 2 to 3 and columns 1 to 3, position (3, 2)
  // gives (3 - 2) * 3 + (2 - 1) = 4, the fifth element. The position must lie in the rectangle,
  // since a column outside it could still give an index within the list.
  const int64_t index =
      (row - rect.start.row) * (rect.end.col - rect.start.col + 1) + (col - rect.start.col);
  // With just four elements stored, that index 4 is a gap and reads as null; GetNode then puts the
  // default in its place.
  if (index < 0 || index >= static_cast<int64_t>(value->nodes.size())) return nullptr;
  return value->nodes[index];
}

ArrayLiteralNode::ArrayLiteralNode(int rows, int cols, const std::vector<BaseNodePtr>& nodes)
    : ArrayLiteralNode(rows, cols) {
  Add(CompressedValue::kDifferentNodes, Rect({0, 0}, {rows - 1, cols - 1}), nodes);
}

void ArrayLiteralNode::Add(CompressedValue::Type type, Rect rect, std::vector<BaseNodePtr> nodes) {
  auto value = std::make_shared<CompressedValue>(
      CompressedValue{.type = type, .rect = rect, .nodes = std::move(nodes)});
  // Axis 0 is the column and axis 1 the row, both ends inclusive. GetNode must build its search
  // point in the same order, or it would read transposed positions.
  const double min[2] = {static_cast<double>(rect.start.col), static_cast<double>(rect.start.row)};
  const double max[2] = {static_cast<double>(rect.end.col), static_cast<double>(rect.end.row)};
  rtree_.Insert(min, max, value);
  values_.push_back(std::move(value));
}

void ArrayLiteralNode::PushBackRow(const std::vector<BaseNodePtr>& row) {
  // The old count is the new row's index. Adding four elements to a 2 by 3 array gives r = 2,
  // widens the array to four columns and covers (2, 0) to (2, 3); column 3 of the older rows has
  // no entry and reads as the default. A shorter row still spans the full width, with gaps at its
  // end.
  const int r = row_count_++;
  col_count_ = std::max(col_count_, static_cast<int>(row.size()));
  Add(CompressedValue::kDifferentNodes, Rect({r, 0}, {r, col_count_ - 1}), row);
}

void ArrayLiteralNode::PushBackCol(const std::vector<BaseNodePtr>& col) {
  const int c = col_count_++;
  row_count_ = std::max(row_count_, static_cast<int>(col.size()));
  Add(CompressedValue::kDifferentNodes, Rect({0, c}, {row_count_ - 1, c}), col);
}

void ArrayLiteralNode::PushBackItem(const BaseNode* node) {
  const int r = row_count_++;
  col_count_ = std::max(col_count_, 1);
  // The copy leaves the caller's node with its owner, and null becomes an empty literal. In a
  // wider array the entry covers column 0 alone.
  Add(CompressedValue::kDifferentNodes, Rect({r, 0}, {r, 0}), {CreateASTNodePtr(node)});
}

void ArrayLiteralNode::ExpandSizeTo(int rows, int cols) {
  // Each side grows on its own and never shrinks: a 2 by 5 array asked for 4 by 3 becomes 4 by 5.
  row_count_ = std::max(row_count_, rows);
  col_count_ = std::max(col_count_, cols);
}

void ArrayLiteralNode::AddSameNode(Rect rect, BaseNodePtr node) {
  // The dimensions must already hold the rectangle, since this method does not grow the array; the
  // constructor or ExpandSizeTo comes first.
  CHECK_NOT_FALSE(rect.start.row >= 0 && rect.start.col >= 0 && rect.end.row < row_count_ &&
                      rect.end.col < col_count_,
                  "Dimension error!");
  Add(CompressedValue::kSameNode, rect, {std::move(node)});
}

void ArrayLiteralNode::AddDifferentNode(Rect rect, const std::vector<BaseNodePtr>& nodes) {
  CHECK_NOT_FALSE(rect.start.row >= 0 && rect.start.col >= 0 && rect.end.row < row_count_ &&
                      rect.end.col < col_count_,
                  "Dimension error!");
  Add(CompressedValue::kDifferentNodes, rect, nodes);
}

// As gaps do not share a node, a format set on one default element does not show up in another.
BaseNodePtr ArrayLiteralNode::GetDefaultNode() const {
  switch (default_node_type_) {
    case DefaultNodeType::kNumber:
      return std::make_shared<NumberLiteralNode>(0);
    case DefaultNodeType::kString:
      return std::make_shared<StringLiteralNode>("");
    case DefaultNodeType::kEmpty:
      break;
  }
  return std::make_shared<EmptyLiteralNode>();
}

BaseNodePtr ArrayLiteralNode::GetNode(int row_index, int col_index) const {
  CHECK_NOT_FALSE(
      row_index >= 0 && col_index >= 0 && row_index < row_count_ && col_index < col_count_,
      "GetNode error!");
  const double point[2] = {static_cast<double>(col_index), static_cast<double>(row_index)};
  std::shared_ptr<CompressedValue> found;
  // Several entries may cover the point, as overlap is not tested; the null test keeps the first
  // one that the search reports.
  rtree_.Search(point, point, [&found](const auto&, const std::shared_ptr<CompressedValue>& value) {
    if (found == nullptr) found = value;
    return true;
  });
  if (found == nullptr) return GetDefaultNode();
  return OrDefault(GetNodeFromCompressedValue(found, row_index, col_index));
}

bool ArrayLiteralNode::IsNumeric(int row, int col, bool if_empty) const {
  // A gap is judged by the default element: with kNumber it counts as numeric, whatever `if_empty`
  // says.
  const NodeType type = GetNode(row, col)->type();
  if (type == NodeType::kEmptyLiteral) return if_empty;
  return type == NodeType::kNumberLiteral || type == NodeType::kBoolLiteral;
}

bool ArrayLiteralNode::IsString(int row, int col, bool if_empty) const {
  const NodeType type = GetNode(row, col)->type();
  if (type == NodeType::kEmptyLiteral) return if_empty;
  return type == NodeType::kStringLiteral;
}

bool ArrayLiteralNode::IsEmpty(int row, int col) const {
  return GetNode(row, col)->type() == NodeType::kEmptyLiteral;
}

bool ArrayLiteralNode::GetBool(int row, int col) const {
  const BaseNodePtr node = GetNode(row, col);
  return node->type() == NodeType::kBoolLiteral && static_cast<BoolLiteralNode&>(*node).value;
}

double ArrayLiteralNode::GetDouble(int row, int col) const {
  const BaseNodePtr node = GetNode(row, col);
  if (node->type() == NodeType::kNumberLiteral) return static_cast<NumberLiteralNode&>(*node).value;
  if (node->type() == NodeType::kBoolLiteral) {
    return static_cast<BoolLiteralNode&>(*node).value ? 1.0 : 0.0;
  }
  return 0.0;
}

std::string ArrayLiteralNode::GetString(int row, int col) const {
  const BaseNodePtr node = GetNode(row, col);
  return node->type() == NodeType::kStringLiteral ? static_cast<StringLiteralNode&>(*node).value
                                                  : std::string();
}

int32_t ArrayLiteralNode::GetError(int row, int col) const {
  const BaseNodePtr node = GetNode(row, col);
  return node->type() == NodeType::kErrorLiteral ? static_cast<ErrorLiteralNode&>(*node).error : 0;
}

BaseNodePtr ArrayLiteralNode::GetNode(int index) const { return VectorNode(index); }
bool ArrayLiteralNode::IsNumeric(int index, bool if_empty) const {
  // A 1 by 1 array takes the column branch, so its one valid index is 0. An array with several
  // rows and columns is read along row 0.
  return col_count_ == 1 ? IsNumeric(index, 0, if_empty) : IsNumeric(0, index, if_empty);
}
bool ArrayLiteralNode::IsString(int index, bool if_empty) const {
  return col_count_ == 1 ? IsString(index, 0, if_empty) : IsString(0, index, if_empty);
}
bool ArrayLiteralNode::IsEmpty(int index) const {
  return col_count_ == 1 ? IsEmpty(index, 0) : IsEmpty(0, index);
}
double ArrayLiteralNode::GetDouble(int index) const {
  return col_count_ == 1 ? GetDouble(index, 0) : GetDouble(0, index);
}
std::string ArrayLiteralNode::GetString(int index) const {
  return col_count_ == 1 ? GetString(index, 0) : GetString(0, index);
}

// Starts from true, so an array without entries counts as numeric; the walk stops at the first
// element that settles the answer.
bool ArrayLiteralNode::IsNumeric() const {
  bool numeric = true;
  EveryValue([&numeric](const BaseNodePtr& node) {
    numeric = node->type() == NodeType::kNumberLiteral || node->type() == NodeType::kBoolLiteral;
    return numeric;
  });
  return numeric;
}

bool ArrayLiteralNode::IsEmpty() const {
  if (values_.empty() || row_count_ == 0 || col_count_ == 0) return true;
  bool empty = true;
  EveryValue([&empty](const BaseNodePtr& node) {
    empty = node->type() == NodeType::kEmptyLiteral;
    return empty;
  });
  return empty;
}

std::vector<BaseNodePtr> ArrayLiteralNode::CollectRow(int row) const {
  std::vector<BaseNodePtr> nodes;
  if (row < 0 || row >= row_count_) return nodes;
  for (int c = 0; c < col_count_; ++c) nodes.push_back(GetNode(row, c));
  return nodes;
}

std::vector<BaseNodePtr> ArrayLiteralNode::CollectCol(int col) const {
  std::vector<BaseNodePtr> nodes;
  if (col < 0 || col >= col_count_) return nodes;
  for (int r = 0; r < row_count_; ++r) nodes.push_back(GetNode(r, col));
  return nodes;
}

std::vector<std::pair<std::pair<int, int>, BaseNodePtr>> ArrayLiteralNode::GetRow(int row) const {
  std::vector<std::pair<std::pair<int, int>, BaseNodePtr>> pairs;
  for (const std::shared_ptr<CompressedValue>& value : values_) {
    const Rect& rect = value->rect;
    if (row < rect.start.row || row > rect.end.row) continue;
    const int first = static_cast<int>(rect.start.col);
    const int last = static_cast<int>(rect.end.col);
    // A shared element gives one pair for its whole span: over columns 2 to 5 it adds {{2, 5},
    // node}, where separate elements add four pairs, from {2, 2} to {5, 5}.
    if (value->type == CompressedValue::kSameNode) {
      pairs.push_back({{first, last}, value->nodes.front()});
      continue;
    }
    for (int c = first; c <= last; ++c) {
      pairs.push_back({{c, c}, OrDefault(GetNodeFromCompressedValue(value, row, c))});
    }
  }
  return pairs;
}

std::vector<std::pair<std::pair<int, int>, BaseNodePtr>> ArrayLiteralNode::GetCol(int col) const {
  std::vector<std::pair<std::pair<int, int>, BaseNodePtr>> pairs;
  for (const std::shared_ptr<CompressedValue>& value : values_) {
    const Rect& rect = value->rect;
    if (col < rect.start.col || col > rect.end.col) continue;
    const int first = static_cast<int>(rect.start.row);
    const int last = static_cast<int>(rect.end.row);
    if (value->type == CompressedValue::kSameNode) {
      pairs.push_back({{first, last}, value->nodes.front()});
      continue;
    }
    for (int r = first; r <= last; ++r) {
      pairs.push_back({{r, r}, OrDefault(GetNodeFromCompressedValue(value, r, col))});
    }
  }
  return pairs;
}

const std::vector<BaseNodePtr>& ArrayLiteralNode::Cached(LineCache& cache, int index,
                                                         bool row) const {
  if (auto found = cache.find(index); found != cache.end()) return found->second;
  // Room is made before the insert, so the line about to be returned cannot be the one dropped.
  // With rows 0 to 9 held, asking for row 10 drops row 0; references to the others hold, since
  // std::map does not move its elements.
  if (cache.size() >= kCachedLines) cache.erase(cache.begin());
  return cache.emplace(index, row ? CollectRow(index) : CollectCol(index)).first->second;
}

const std::vector<BaseNodePtr>& ArrayLiteralNode::GetRowUncompressed(int row) {
  return Cached(row_cache_, row, true);
}

const std::vector<BaseNodePtr>& ArrayLiteralNode::GetColUncompressed(int col) {
  return Cached(col_cache_, col, false);
}

void ArrayLiteralNode::GetAllNodes(std::vector<BaseNodePtr>& out,
                                   const std::shared_ptr<CompressedValue>& value) const {
  for (int64_t r = value->rect.start.row; r <= value->rect.end.row; ++r) {
    for (int64_t c = value->rect.start.col; c <= value->rect.end.col; ++c) {
      // The index counts over the whole array, not the rectangle: with 4 columns, (2, 1) goes to 1
      // + 2 * 4 = 9. A gap is written as null, and where entries overlap the one written later
      // wins.
      out[c + r * col_count_] =
          GetNodeFromCompressedValue(value, static_cast<int>(r), static_cast<int>(c));
    }
  }
}

void ArrayLiteralNode::GetAllNodes(std::vector<BaseNodePtr>& out) const {
  // Widened before multiplying, so that a product beyond the range of int is not cut off.
  out.resize(static_cast<size_t>(row_count_) * col_count_);
  for (const std::shared_ptr<CompressedValue>& value : values_) GetAllNodes(out, value);
}

void ArrayLiteralNode::EveryUncompressedPosition(const std::function<void(int, int)>& fn) const {
  for (const std::shared_ptr<CompressedValue>& value : values_) {
    if (value->type == CompressedValue::kSameNode) continue;
    for (int64_t r = value->rect.start.row; r <= value->rect.end.row; ++r) {
      for (int64_t c = value->rect.start.col; c <= value->rect.end.col; ++c) {
        fn(static_cast<int>(r), static_cast<int>(c));
      }
    }
  }
}

void ArrayLiteralNode::Every(const std::function<bool(BaseNodePtr, int, int)>& fn) const {
  std::vector<BaseNodePtr> all;
  GetAllNodes(all);
  for (size_t i = 0; i < all.size(); ++i) {
    // Nulls from GetAllNodes reach `fn` as the default element. Index 9 in a 4-column array gives
    // row 2, column 1; with no columns the list is empty and the division never runs.
    if (!fn(OrDefault(all[i]), static_cast<int>(i / col_count_),
            static_cast<int>(i % col_count_))) {
      return;
    }
  }
}

void ArrayLiteralNode::EveryValue(const std::function<bool(BaseNodePtr)>& fn) const {
  for (const std::shared_ptr<CompressedValue>& value : values_) {
    for (const BaseNodePtr& node : value->nodes) {
      if (!fn(OrDefault(node))) return;
    }
  }
}

std::shared_ptr<ArrayLiteralNode> ArrayLiteralNode::MapValue(
    const std::function<BaseNodePtr(BaseNodePtr)>& fn) const {
  auto mapped = std::make_shared<ArrayLiteralNode>(row_count_, col_count_);
  for (const std::shared_ptr<CompressedValue>& value : values_) {
    if (value->type == CompressedValue::kSameNode) {
      // `fn` runs once for a shared element, and its result serves the entire rectangle.
      mapped->Add(CompressedValue::kSameNode, value->rect, {fn(value->nodes.front())});
      continue;
    }
    std::vector<BaseNodePtr> nodes;
    nodes.reserve(value->nodes.size());
    // The mapped list keeps its length, so a list shorter than its rectangle leaves the same gaps
    // at the end.
    for (const BaseNodePtr& node : value->nodes) nodes.push_back(fn(OrDefault(node)));
    mapped->Add(CompressedValue::kDifferentNodes, value->rect, std::move(nodes));
  }
  return mapped;
}

std::string ArrayLiteralNode::ToString() const {
  std::string text = Format("arr_liter:{}-{}|", row_count_, col_count_);
  for (const std::shared_ptr<CompressedValue>& value : values_) {
    for (const BaseNodePtr& node : value->nodes) text += OrDefault(node)->ToString() + ",";
  }
  return text;
}

bool ArrayLiteralNode::Equals(const BaseNode& other) const {
  if (other.type() != type()) return false;
  const auto& that = static_cast<const ArrayLiteralNode&>(other);
  if (that.GetDimensions() != GetDimensions()) return false;
  for (int r = 0; r < row_count_; ++r) {
    for (int c = 0; c < col_count_; ++c) {
      const BaseNodePtr mine = GetNode(r, c);
      const BaseNodePtr theirs = that.GetNode(r, c);
      // The pointer test settles shared elements at once and makes them equal even where Equals
      // would answer false, as for a NaN or a reference node. Gaps take part through their
      // defaults, so a gap that reads as 0 equals a stored 0.
      if (mine != theirs && (mine->type() != theirs->type() || !mine->Equals(*theirs))) {
        return false;
      }
    }
  }
  return true;
}

BaseNodePtr CreateASTNodePtr(const BaseNode* node) {
  if (node == nullptr) return std::make_shared<EmptyLiteralNode>();
  switch (node->type()) {
    case NodeType::kCellRange:
      return std::make_shared<CellRangeNode>(static_cast<const CellRangeNode&>(*node));
    case NodeType::kCell:
      return std::make_shared<CellNode>(static_cast<const CellNode&>(*node));
    case NodeType::kStringLiteral:
      return std::make_shared<StringLiteralNode>(static_cast<const StringLiteralNode&>(*node));
    case NodeType::kNumberLiteral:
      return std::make_shared<NumberLiteralNode>(static_cast<const NumberLiteralNode&>(*node));
    case NodeType::kBoolLiteral:
      return std::make_shared<BoolLiteralNode>(static_cast<const BoolLiteralNode&>(*node));
    case NodeType::kErrorLiteral:
      return std::make_shared<ErrorLiteralNode>(static_cast<const ErrorLiteralNode&>(*node).error);
    case NodeType::kEmptyLiteral:
      return std::make_shared<EmptyLiteralNode>();
    default:
      CHECK_NOT_HERE("Node flyweight error: not supported type");
  }
  return nullptr;
}

bool IsNodeInvalid(const std::shared_ptr<StringLiteralNode>& node) {
  const std::string& value = node->value;
  // A code point takes at least one byte of UTF-8, so a text within the limit in bytes is within
  // it in code points and needs no conversion. By contrast, 20000 two-byte letters are 40000
  // bytes, so they are converted, counted as 20000 and accepted.
  if (value.size() <= kMaxStringLiteralLength) return false;
  std::optional<std::u32string> points = lexconv::UtfConv<char32_t>(value);
  return points.has_value() && points->size() > kMaxStringLiteralLength;
}

bool IsNodeInvalid(const std::shared_ptr<BaseNode>& node) {
  if (node == nullptr || node->type() != NodeType::kStringLiteral) return false;
  // The cast selects the overload for string literals; passing `node` itself would call this
  // function again without end.
  return IsNodeInvalid(std::static_pointer_cast<StringLiteralNode>(node));
}

}  // namespace brevane::docs::core::sheet::formula
