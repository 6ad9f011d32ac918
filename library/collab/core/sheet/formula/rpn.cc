/*
 * Turns reverse-Polish formula nodes into a prefix sequence and steps over subtrees in it, guided
 * by operand counts alone.
 */
#include "collab/core/sheet/formula/rpn.h"

#include <algorithm>

namespace brevane::docs::core::sheet::formula {

int OperandCount(const BaseNode& node) {
  switch (node.type()) {
    case NodeType::kFunction:
      return static_cast<const FunctionNode&>(node).count;
    case NodeType::kOperatorLiteral:
      return static_cast<const OperatorLiteralNode&>(node).count;
    default:
      return 0;
  }
}

std::deque<BaseNodePtr> TransformRpnNodesToAstNodes(const std::vector<BaseNodePtr>& rpn) {
  std::deque<BaseNodePtr> ast;
  std::vector<int> sizes;  // the node counts of the complete subtrees so far
  for (const BaseNodePtr& node : rpn) {
    int size = 0;
    for (int i = OperandCount(*node); i > 0 && !sizes.empty(); --i) {
      size += sizes.back();
      sizes.pop_back();
    }
    sizes.push_back(size + 1);
    // The operands are the last `size` entries, so their operator goes in front of them: 1 2 + 3 *
    // becomes + 1 2, then * + 1 2 3.
    ast.insert(ast.end() - size, node);
  }
  return ast;
}

int GetNextAstNodeIdx(const std::deque<BaseNodePtr>& ast, int index) {
  int pending = 1;
  const int size = static_cast<int>(ast.size());
  while (pending > 0 && index < size) {
    // Each node fills one awaited place and opens one per operand.
    pending += OperandCount(*ast[index]) - 1;
    ++index;
  }
  return index;
}

}  // namespace brevane::docs::core::sheet::formula
