/*
 * Finds, in a formula held as a postfix list, 0 divided by a product of "range = value"
 * conditions, and puts one function call in its place. The walk goes from the end of the list down
 * to the dividend, because an operator comes after its operands in this order. Each condition read
 * adds two indices to a shared list, and the first one fixes the size that the others must have.
 * Nodes are moved out only after every check has passed, so a refusal leaves the list as it was.
 */
#include "collab/core/sheet/formula/search_rewrite.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "collab/core/sheet/formula/func_config.h"
#include "collab/core/sheet/formula/rpn.h"

namespace brevane::docs::core::sheet::formula {
namespace {

// A negative `count` accepts the operator whatever its own count is.
bool IsOperator(const BaseNode& node, std::string_view name, int32_t count) {
  if (node.type() != NodeType::kOperatorLiteral) return false;
  const auto& op = static_cast<const OperatorLiteralNode&>(node);
  return op.name == name && (count < 0 || op.count == count);
}
bool IsHotCodeFunction(const BaseNode& node) {
  return node.type() == NodeType::kFunction &&
         static_cast<const FunctionNode&>(node).name == kHotCode;
}
// A wrapper comes after what it wraps, so one step down the list goes inside it.
bool CanSkipNode(const BaseNode& node) {
  return IsHotCodeFunction(node) || IsOperator(node, kOPBrackets, -1);
}
// The value side must be a single node: a literal or one cell. A computed value such as 1+1 ends
// in an operator and is refused.
bool IsUnitNode(const BaseNode& node) {
  switch (node.type()) {
    case NodeType::kCell:
    case NodeType::kStringLiteral:
    case NodeType::kNumberLiteral:
    case NodeType::kBoolLiteral:
    case NodeType::kErrorLiteral:
      return true;
    default:
      return false;
  }
}
// The first index at or below `index` that is no wrapper, or -1.
int SkipWrappers(const std::vector<BaseNodePtr>& nodes, int index) {
  while (index >= 0 && CanSkipNode(*nodes[index])) --index;
  return index;
}

// One condition "range = value" (either order) under the wrapper at `index`: appends its range
// and value to `collected`, checks the range's size against the first one, and answers the index
// of its lower leaf, or -1 when it is no such condition.
int ReadCondition(const std::vector<BaseNodePtr>& nodes, int index, std::vector<int>& collected,
                  int64_t& rows, int64_t& cols) {
  const int equal = SkipWrappers(nodes, index);
  if (equal < 0 || !IsOperator(*nodes[equal], kOPEqual, 2)) return -1;
  // Both operands must be single nodes, so the left one lies just below the right one, wrappers
  // apart: for A:A, 1, = at 0, 1, 2 this gives right 1 and left 0.
  const int right = SkipWrappers(nodes, equal - 1);
  if (right < 0) return -1;
  const int left = SkipWrappers(nodes, right - 1);
  if (left < 0) return -1;
  const BaseNode& a = *nodes[left];
  const BaseNode& b = *nodes[right];
  int range;
  int value;
  if (a.type() == NodeType::kCellRange && IsUnitNode(b)) {
    range = left;
    value = right;
  } else if (b.type() == NodeType::kCellRange && IsUnitNode(a)) {
    range = right;
    value = left;
  } else {
    return -1;
  }
  const auto& cells = static_cast<const CellRangeNode&>(*nodes[range]);
  // Both ends are inclusive, so rows 0 to 9 give 10. Widening before the subtraction keeps it from
  // overflowing 32 bits.
  const int64_t height = static_cast<int64_t>(cells.row_end) - cells.row_start + 1;
  const int64_t width = static_cast<int64_t>(cells.col_end) - cells.col_start + 1;
  if (collected.empty()) {
    rows = height;
    cols = width;
  } else if (height != rows || width != cols) {
    return -1;
  }
  collected.push_back(range);
  collected.push_back(value);
  return left;
}

}  // namespace

bool DealWithTemplateReplace(std::vector<BaseNodePtr>& nodes) {
  int c = static_cast<int>(nodes.size()) - 1;
  if (c < 0 || !CanSkipNode(*nodes[c])) return false;
  const int f = GetNextRpnNodeIdx(nodes, c);
  if (f < 0) return false;
  std::vector<int> collected;
  int64_t rows = 0;
  int64_t cols = 0;
  while (c > f) {
    if (CanSkipNode(*nodes[c])) {
      --c;
      continue;
    }
    // A lone condition has no product above it and is refused here, as is a right factor without a
    // wrapper.
    if (!IsOperator(*nodes[c], kOPMul, 2) || c < 1 || !CanSkipNode(*nodes[c - 1])) {
      return false;
    }
    int t = ReadCondition(nodes, c - 1, collected, rows, cols);
    if (t < 0) return false;
    --t;
    if (t >= 0 && IsHotCodeFunction(*nodes[t])) --t;
    if (t < 0) return false;
    // A product directly below means that the left factor is a product too, as in (a*b)*c, so the
    // loop goes round again. Otherwise the left factor must be the last condition.
    if (IsOperator(*nodes[t], kOPMul, 2)) {
      c = t;
      continue;
    }
    if (!CanSkipNode(*nodes[t])) return false;
    const int lowest = ReadCondition(nodes, t, collected, rows, cols);
    if (lowest < 0) return false;
    c = lowest - 1;
  }
  const BaseNode& dividend = *nodes[f];
  if (dividend.type() != NodeType::kNumberLiteral ||
      static_cast<const NumberLiteralNode&>(dividend).value != 0) {
    return false;
  }
  std::vector<BaseNodePtr> arguments;
  arguments.reserve(collected.size());
  // For 0/((A:A=1)*(B:B=2)) the dividend is at 0 and the outer bracket at 10; `collected` is 5, 6,
  // 1, 2, so the arguments are B:B, 2, A:A, 1 and the count is 4.
  for (int index : collected) arguments.push_back(std::move(nodes[index]));
  nodes.erase(nodes.begin() + f, nodes.end());
  const auto count = static_cast<int32_t>(arguments.size());
  for (BaseNodePtr& argument : arguments) nodes.push_back(std::move(argument));
  nodes.push_back(std::make_shared<FunctionNode>(std::string(kFastCombineSearch), count));
  return true;
}

}  // namespace brevane::docs::core::sheet::formula
