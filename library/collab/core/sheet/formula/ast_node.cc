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

template <>
std::string StringLiteralNode::ToString() const {
  return "str:" + value;
}
template <>
std::string NumberLiteralNode::ToString() const {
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
  for (const BaseNodePtr& item : items) text += item->ToString() + ",";
  return text;
}

std::string FunctionParamsNode::ToString() const { return Format("f_param:{}", count); }

void ArrayLiteralNode::PushBackRow(const std::vector<BaseNodePtr>& row) {
  rows_.resize(row_count_);
  rows_.push_back(row);
  ++row_count_;
  col_count_ = std::max(col_count_, static_cast<int>(row.size()));
}

void ArrayLiteralNode::PushBackItem(const BaseNode* node) { PushBackRow({CreateASTNodePtr(node)}); }

const std::vector<BaseNodePtr>& ArrayLiteralNode::GetStoredRow(int row_index) const {
  static const std::vector<BaseNodePtr> kNoRow;
  if (row_index < 0 || row_index >= static_cast<int>(rows_.size())) return kNoRow;
  return rows_[row_index];
}

BaseNodePtr ArrayLiteralNode::GetNode(int row_index, int col_index) const {
  if (row_index >= 0 && col_index >= 0 && row_index < static_cast<int>(rows_.size())) {
    const std::vector<BaseNodePtr>& row = rows_[row_index];
    if (col_index < static_cast<int>(row.size()) && row[col_index] != nullptr) {
      return row[col_index];
    }
  }
  return std::make_shared<EmptyLiteralNode>();
}

std::string ArrayLiteralNode::ToString() const {
  std::string text = Format("arr_liter:{}-{}|", row_count_, col_count_);
  for (const std::vector<BaseNodePtr>& row : rows_) {
    for (const BaseNodePtr& item : row) {
      text += (item != nullptr ? item->ToString() : EmptyLiteralNode().ToString()) + ",";
    }
  }
  return text;
}

bool ArrayLiteralNode::Equals(const BaseNode& other) const {
  if (other.type() != type()) return false;
  const auto& that = static_cast<const ArrayLiteralNode&>(other);
  if (that.GetDimensions() != GetDimensions()) return false;
  for (int r = 0; r < row_count_; ++r) {
    for (int c = 0; c < col_count_; ++c) {
      if (!GetNode(r, c)->Equals(*that.GetNode(r, c))) return false;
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
  if (value.size() <= kMaxStringLiteralLength) return false;
  std::optional<std::u32string> points = lexconv::UtfConv<char32_t>(value);
  return points.has_value() && points->size() > kMaxStringLiteralLength;
}

bool IsNodeInvalid(const std::shared_ptr<BaseNode>& node) {
  if (node == nullptr || node->type() != NodeType::kStringLiteral) return false;
  return IsNodeInvalid(std::static_pointer_cast<StringLiteralNode>(node));
}

}  // namespace brevane::docs::core::sheet::formula
