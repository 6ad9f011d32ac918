/*
 * Builds random states and random patches that fit them. Patch follows the shape of the state it
 * is given, so that list indices stay in range at each level, and leaves the choice of array
 * operations to PickArrayOp and map changes to PatchMap. The draws come from one generator, so
 * adding, removing or reordering one changes the messages that follow.
 */
#include "collab/core/base/protoutil/testing/samples.h"

namespace brevane::docs::core::protoutil::sample {

namespace custom = model::custom;

Node RandomNodes::State(int depth) {
  Node node;
  if (Below(2)) node.mutable_size()->set_value(Below(3));
  node.set_colour(static_cast<Colour>(Below(3)));
  node.set_text(std::string(Below(3), 'x'));
  for (int i = Below(4); i > 0; --i) node.add_numbers(Below(100));
  if (depth == 0) return node;
  if (Below(2)) *node.mutable_child() = State(depth - 1);
  for (int i = Below(3); i > 0; --i) *node.add_node_map() = State(depth - 1);
  for (const char* key : {"", "a"}) {
    if (Below(2)) (*node.mutable_named())[key] = State(depth - 1);
  }
  return node;
}

Node RandomNodes::Patch(const Node& state, int depth) {
  const bool all = changes_ == Changes::kAll;
  Node patch;
  if (Below(2)) patch.mutable_size()->set_value(Below(3));
  patch.set_size_i(Below(2));
  patch.set_colour(static_cast<Colour>(Below(3)));
  patch.set_colour_i(Below(2));
  patch.set_text(std::string(Below(3), 'y'));
  if (Below(3)) {
    PickArrayOp(state.numbers_size(), patch.mutable_numbers_op());
    const bool empties = all && patch.numbers_op().op_type() == custom::Set && Below(2);
    if (!empties) patch.add_numbers(Below(100));
  }
  if (depth == 0) return patch;

  // An absent child reads as an empty message, so the nested patch then picks no Modify or Delete
  // for its lists.
  if (Below(2)) *patch.mutable_child() = Patch(state.child(), depth - 1);
  patch.set_child_i(all && Below(2));
  if (Below(3)) {
    custom::ArrayOp* op = patch.mutable_node_map_op();
    // Comes before the element is made, because a Modify needs a patch of the very element at its
    // index, while an added element is copied whole and so comes from State, without companions.
    PickArrayOp(state.node_map_size(), op);
    *patch.add_node_map() = op->op_type() == custom::Modify
                                ? Patch(state.node_map(op->op_index().value()), depth - 1)
                                : State(depth - 1);
  }
  if (Below(3)) PatchMap(state, depth, &patch);
  return patch;
}

void RandomNodes::PickArrayOp(int size, custom::ArrayOp* op) {
  custom::ArrayOpType type;
  // Draws again until the operation fits. With 2 elements, Modify and Delete get index 0 or 1 and
  // the others 0 to 2, where 2 is the end. Ruling out Modify and Delete for an empty list also
  // keeps Below from dividing by 0.
  do {
    type = static_cast<custom::ArrayOpType>(Below(custom::ArrayOpType_ARRAYSIZE));
  } while ((type == custom::Append && changes_ != Changes::kAll) ||
           (size == 0 && (type == custom::Modify || type == custom::Delete)));
  op->set_op_type(type);
  op->mutable_op_index()->set_value(
      Below(type == custom::Modify || type == custom::Delete ? size : size + 1));
}

void RandomNodes::PatchMap(const Node& state, int depth, Node* patch) {
  custom::map::MapOp* op = patch->mutable_named_map_op();
  op->set_op_type(static_cast<custom::map::MapOpType>(Below(custom::map::MapOpType_ARRAYSIZE)));
  if (Below(2)) op->mutable_op_key()->set_value("a");
  for (const char* key : {"", "a"}) {
    if (Below(3) == 0) continue;
    const auto found = state.named().find(key);
    Node& entry = (*patch->mutable_named())[key];
    // Only an update of an existing entry is merged into it, so only there may the value hold
    // companions.
    if (op->op_type() == custom::map::Update && found != state.named().end()) {
      entry = Patch(found->second, depth - 1);
    } else {
      // Two patches that add the same key would both append to its lists.
      entry = State(0);
      entry.clear_numbers();
    }
  }
  // An update need not state its operation: merging reads a missing one as an update.
  if (op->op_type() == custom::map::Update && !op->has_op_key() && Below(2)) {
    patch->clear_named_map_op();
  }
}

}  // namespace brevane::docs::core::protoutil::sample
