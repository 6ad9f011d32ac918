#include "collab/core/base/tree/position_tree_core.h"

#include <utility>

namespace brevane::docs::core {
namespace {

using enum PositionNode::Side;
using enum PositionNode::Color;

PositionNode::Side Opposite(PositionNode::Side side) { return side == kLeft ? kRight : kLeft; }

}  // namespace

PositionTreeCore::PositionTreeCore() { container_.pool.Append(kEmptyNode); }

PositionTreeCore::PositionTreeCore(const PositionTreeCore& other) : container_(other.committed()) {}

PositionTreeCore& PositionTreeCore::operator=(const PositionTreeCore& other) {
  if (this == &other) return *this;
  container_ = other.committed();
  committed_.reset();
  added_ = {};
  in_transaction_ = false;
  return *this;
}

void PositionTreeCore::BeginTransaction() { in_transaction_ = true; }

void PositionTreeCore::CommitTransaction() {
  committed_.reset();
  in_transaction_ = false;
}

PositionTreeCore::MagicContainer& PositionTreeCore::Writable() {
  if (in_transaction_ && !committed_) committed_.emplace(container_);
  return container_;
}

PositionNode::Side PositionTreeCore::SideOf(NodeId id) const {
  return node(node(id).parent).child[kLeft] == id ? kLeft : kRight;
}

NodeId PositionTreeCore::Outermost(NodeId id, Side side) const {
  while (node(id).child[side] != kNilNode) id = node(id).child[side];
  return id;
}

NodeId PositionTreeCore::Neighbour(NodeId id, Side side) const {
  if (const NodeId below = node(id).child[side]; below != kNilNode) {
    return Outermost(below, Opposite(side));
  }
  NodeId parent = node(id).parent;
  while (parent != kNilNode && node(parent).child[side] == id) {
    id = std::exchange(parent, node(parent).parent);
  }
  return parent;
}

int64_t PositionTreeCore::Position(NodeId id) const {
  int64_t position = node(id).key;
  for (NodeId above = node(id).parent; above != kNilNode;) {
    const PositionNode& ancestor = node(above);
    if (ancestor.child[kRight] == id) position += ancestor.key;
    id = std::exchange(above, ancestor.parent);
  }
  return position;
}

// The node furthest to `side` among those whose position qualifies. All the nodes that qualify must
// lie at the opposite end of the tree.
template <typename Predicate>
PositionTreeCore::Located PositionTreeCore::FindOutermost(Side side, Predicate qualifies) const {
  Located best;
  int64_t base = 0;
  for (NodeId id = root(); id != kNilNode;) {
    const PositionNode& current = node(id);
    const int64_t position = base + current.key;
    Side next = Opposite(side);
    if (qualifies(position)) {
      best = {id, position};
      next = side;
    }
    if (next == kRight) base = position;
    id = current.child[next];
  }
  return best;
}

PositionTreeCore::Located PositionTreeCore::FindCeiling(int64_t position) const {
  return FindOutermost(kLeft, [position](int64_t at) { return at >= position; });
}

PositionTreeCore::Located PositionTreeCore::FindUpper(int64_t position) const {
  return FindOutermost(kLeft, [position](int64_t at) { return at > position; });
}

PositionTreeCore::Located PositionTreeCore::FindFloor(int64_t position) const {
  return FindOutermost(kRight, [position](int64_t at) { return at <= position; });
}

PositionTreeCore::Located PositionTreeCore::FindLower(int64_t position) const {
  return FindOutermost(kRight, [position](int64_t at) { return at < position; });
}

PositionTreeCore::Around PositionTreeCore::FindAround(int64_t position) const {
  if (added_.floor.id != kNilNode && added_.floor.position <= position &&
      (added_.upper.id == kNilNode || position < added_.upper.position)) {
    return added_;
  }
  Around found;
  int64_t base = 0;
  for (NodeId id = root(); id != kNilNode;) {
    const PositionNode& current = node(id);
    const int64_t at = base + current.key;
    if (at > position) {
      found.upper = {id, at};
      id = current.child[kLeft];
    } else {
      found.floor = {id, at};
      base = at;
      id = current.child[kRight];
    }
  }
  return found;
}

NodeId PositionTreeCore::Insert(int64_t position, BasicMagicStore::OwnedValue value) {
  added_.floor.id = kNilNode;
  NodeId parent = kNilNode;
  Side side = kLeft;
  int64_t key = position;
  for (NodeId id = root(); id != kNilNode;) {
    const PositionNode& current = node(id);
    if (key == current.key) {
      SetData(id, std::move(value));
      return id;
    }
    side = key < current.key ? kLeft : kRight;
    if (side == kRight) key -= current.key;
    parent = std::exchange(id, current.child[side]);
  }
  return AddLeaf(parent, side, key, std::move(value));
}

NodeId PositionTreeCore::AddLeaf(NodeId parent, Side side, int64_t key,
                                 BasicMagicStore::OwnedValue value) {
  const Slot slot = Writable().store.SetValue(std::move(value));
  const NodeId id = NewNode({.key = key, .data_slot = slot, .color = kRed});
  Link(parent, side, id);
  ++Writable().size;
  FixAfterInsert(id);
  return id;
}

NodeId PositionTreeCore::InsertBetween(Around around, int64_t position,
                                       BasicMagicStore::OwnedValue value) {
  const auto [floor, upper] = around;
  if ((floor.id != kNilNode && position <= floor.position) ||
      (upper.id != kNilNode && position >= upper.position)) {
    return Insert(position, std::move(value));
  }
  // The new node goes where a search would end: on the left of `upper` if that is free, else on
  // the right of `floor`, which is then the rightmost node of upper's left subtree. A left child
  // counts from where its parent does.
  NodeId id = kNilNode;
  if (upper.id != kNilNode && node(upper.id).child[kLeft] == kNilNode) {
    const int64_t base = upper.position - node(upper.id).key;
    id = AddLeaf(upper.id, kLeft, position - base, std::move(value));
  } else if (floor.id != kNilNode && node(floor.id).child[kRight] == kNilNode) {
    id = AddLeaf(floor.id, kRight, position - floor.position, std::move(value));
  } else {
    id = Insert(position, std::move(value));
  }
  // Balancing moves no node's position, and the new node now stands right before `upper`.
  added_ = {{id, position}, upper};
  return id;
}

void PositionTreeCore::SetData(NodeId id, BasicMagicStore::OwnedValue value) {
  PositionNode& record = Writable(id);
  BasicMagicStore& store = Writable().store;
  store.UnsetValue(std::exchange(record.data_slot, store.SetValue(std::move(value))));
}

void* PositionTreeCore::GetUnsharedValue(NodeId id) {
  return Writable().store.GetUnsharedValue(node(id).data_slot);
}

NodeId PositionTreeCore::NewNode(const PositionNode& record) {
  MagicContainer& container = Writable();
  const NodeId id = container.first_free;
  if (id == kNilNode) return static_cast<NodeId>(container.pool.Append(record));
  container.first_free = node(id).parent;
  Writable(id) = record;
  return id;
}

// Makes `child`, which may be nil, a child of `parent`, or the root when `parent` is nil.
void PositionTreeCore::Link(NodeId parent, Side side, NodeId child) {
  (parent == kNilNode ? Writable().root : Writable(parent).child[side]) = child;
  if (child != kNilNode) Writable(child).parent = parent;
}

// Every node of a subtree counts from exactly one node of its left spine, or is on that spine.
void PositionTreeCore::ShiftSubtree(NodeId id, int64_t distance) {
  for (; id != kNilNode; id = node(id).child[kLeft]) Writable(id).key += distance;
}

void PositionTreeCore::ShiftFrom(int64_t position, int64_t distance) {
  added_.floor.id = kNilNode;
  for (NodeId id = root(); id != kNilNode;) {
    if (node(id).key < position) {
      position -= node(id).key;
      id = node(id).child[kRight];
    } else {
      Writable(id).key += distance;
      id = node(id).child[kLeft];
    }
  }
}

void PositionTreeCore::MoveNode(NodeId id, int64_t distance) {
  added_.floor.id = kNilNode;
  Writable(id).key += distance;
  ShiftSubtree(node(id).child[kRight], -distance);
}

void PositionTreeCore::InsertSpace(int64_t position, int64_t length) {
  if (length > 0) ShiftFrom(position, length);
}

void PositionTreeCore::EraseSpace(int64_t start, int64_t length) {
  if (length <= 0) return;
  NodeId id = FindCeiling(start).id;
  while (id != kNilNode && Position(id) - start < length) {
    RemoveNode(std::exchange(id, Successor(id)));
  }
  ShiftFrom(start, -length);
}

// Turns `id` down to the side `down` and lifts its other child into its place.
void PositionTreeCore::Rotate(NodeId id, Side down) {
  const Side up = Opposite(down);
  const NodeId lifted = node(id).child[up];
  Link(node(id).parent, SideOf(id), lifted);
  Link(id, up, node(lifted).child[down]);
  Link(lifted, down, id);

  // Only the right one of the two changes what it counts from.
  PositionNode& lower = Writable(id);
  PositionNode& upper = Writable(lifted);
  if (down == kLeft) {
    upper.key += lower.key;
  } else {
    lower.key -= upper.key;
  }
}

void PositionTreeCore::FixAfterInsert(NodeId id) {
  while (IsRed(node(id).parent)) {
    NodeId parent = node(id).parent;
    const NodeId grandparent = node(parent).parent;
    const Side side = SideOf(parent);
    const NodeId uncle = node(grandparent).child[Opposite(side)];
    Writable(grandparent).color = kRed;
    if (IsRed(uncle)) {
      Writable(parent).color = kBlack;
      Writable(uncle).color = kBlack;
      id = grandparent;
      continue;
    }
    if (SideOf(id) != side) {
      Rotate(parent, side);
      parent = id;
    }
    Writable(parent).color = kBlack;
    Rotate(grandparent, Opposite(side));
    break;
  }
  if (IsRed(root())) Writable(root()).color = kBlack;
}

void PositionTreeCore::RemoveNode(NodeId id) {
  added_.floor.id = kNilNode;
  if (node(id).child[kLeft] != kNilNode && node(id).child[kRight] != kNilNode) {
    ReplaceNode(id, Successor(id));
  } else {
    Unlink(id);
  }
  MagicContainer& container = Writable();
  container.store.UnsetValue(node(id).data_slot);
  Writable(id) = {.parent = std::exchange(container.first_free, id)};
  --container.size;
}

// Takes a node with at most one child out of the tree and restores the balance.
void PositionTreeCore::Unlink(NodeId id) {
  const PositionNode record = node(id);
  const Side side = record.child[kLeft] != kNilNode ? kLeft : kRight;
  const NodeId child = record.child[side];
  if (child != kNilNode) {
    // An only child is a red leaf under a black parent, so its colour is the whole repair.
    Writable(child).color = kBlack;
    if (side == kRight) Writable(child).key += record.key;
  } else if (record.color == kBlack) {
    FixAfterDeletion(id);
  }
  Link(node(id).parent, SideOf(id), child);
}

// Takes `id` out of the tree by moving its successor into its place. Moving the node rather than
// its value is what lets every other entry keep its id.
void PositionTreeCore::ReplaceNode(NodeId id, NodeId successor) {
  const int64_t distance = node(successor).key;
  Unlink(successor);

  const PositionNode place = node(id);
  Link(place.parent, SideOf(id), successor);
  Link(successor, kLeft, place.child[kLeft]);
  Link(successor, kRight, place.child[kRight]);
  Writable(successor).color = place.color;
  Writable(successor).key = place.key;
  MoveNode(successor, distance);
}

// Makes up for the black leaf `id`, which is still linked and about to go.
void PositionTreeCore::FixAfterDeletion(NodeId id) {
  while (id != root() && !IsRed(id)) {
    const NodeId parent = node(id).parent;
    const Side near = SideOf(id);
    const Side far = Opposite(near);
    NodeId sibling = node(parent).child[far];
    if (IsRed(sibling)) {
      Writable(sibling).color = kBlack;
      Writable(parent).color = kRed;
      Rotate(parent, near);
      sibling = node(parent).child[far];
    }
    if (!IsRed(node(sibling).child[near]) && !IsRed(node(sibling).child[far])) {
      Writable(sibling).color = kRed;
      id = parent;
      continue;
    }
    if (!IsRed(node(sibling).child[far])) {
      Rotate(sibling, far);
      sibling = node(parent).child[far];
    }
    const Color top = std::exchange(Writable(parent).color, kBlack);
    Writable(sibling).color = top;
    Writable(node(sibling).child[far]).color = kBlack;
    Rotate(parent, near);
    return;
  }
  Writable(id).color = kBlack;
}

}  // namespace brevane::docs::core
