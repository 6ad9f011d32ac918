// Reverse-Polish node lists and the prefix-order trees made from them. Functions and operators are
// the inner nodes; their operand count is the number of subtrees that follow them in prefix order,
// or precede them in reverse-Polish order. Every other node is a leaf.
#pragma once

#include <deque>
#include <vector>

#include "collab/core/sheet/formula/ast_node.h"

namespace brevane::docs::core::sheet::formula {

// The operand count of an inner node, 0 for a leaf.
int OperandCount(const BaseNode& node);

// The same nodes, shared, in prefix order. One pass; an inner node whose operand count exceeds the
// subtrees before it takes those there are.
std::deque<BaseNodePtr> TransformRpnNodesToAstNodes(const std::vector<BaseNodePtr>& rpn);

// The index just after the subtree that starts at `index` of a prefix sequence; at most its size.
int GetNextAstNodeIdx(const std::deque<BaseNodePtr>& ast, int index);
// The index just before the subtree that ends at `index` of a reverse-Polish sequence of node
// pointers of any kind; -1 when the subtree begins at the start, or the sequence runs out first.
template <typename Nodes>
int GetNextRpnNodeIdx(const Nodes& rpn, int index) {
  int pending = 1;
  while (pending > 0 && index >= 0) {
    pending += OperandCount(*rpn[index]) - 1;
    --index;
  }
  return index;
}

}  // namespace brevane::docs::core::sheet::formula
