#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "collab/core/base/store/magic_pool.h"
#include "collab/core/base/store/magic_store.h"

namespace brevane::docs::core {

// Names a node from its insertion to its removal, in its tree and in copies of that tree.
using NodeId = int32_t;
inline constexpr NodeId kNilNode = 0;

// A node of a position tree. Nodes name each other by id because their segments move when written.
struct PositionNode {
  enum class Color : uint8_t { kRed, kBlack };
  enum Side : uint8_t { kLeft, kRight };

  // The position, counted from the nearest ancestor that has this node on its right, or from 0.
  // Changing it moves the node together with its right subtree.
  int64_t key = 0;
  Slot data_slot = kNoSlot;
  NodeId parent = kNilNode;
  std::array<NodeId, 2> child = {kNilNode, kNilNode};  // By Side.
  Color color = Color::kBlack;
};

inline constexpr PositionNode kEmptyNode;

// The red-black tree under PositionTree<T>, compiled once for all value types. The contracts are
// those of PositionTree.
class PositionTreeCore {
 public:
  // A node with its position; {kNilNode, 0} when a search finds none.
  struct Located {
    NodeId id = kNilNode;
    int64_t position = 0;
  };

  PositionTreeCore();
  PositionTreeCore(const PositionTreeCore& other);
  PositionTreeCore& operator=(const PositionTreeCore& other);

  size_t size() const { return container_.size; }
  NodeId root() const { return container_.root; }

  // kEmptyNode for kNilNode. The reference is valid until the next write to the tree.
  const PositionNode& node(NodeId id) const { return container_.pool[static_cast<size_t>(id)]; }
  const void* value(NodeId id) const { return container_.store.GetValue(node(id).data_slot); }

  // These give kNilNode when there is no such node, and when they start from kNilNode.
  NodeId First() const { return Outermost(root(), PositionNode::kLeft); }
  NodeId Last() const { return Outermost(root(), PositionNode::kRight); }
  NodeId Successor(NodeId id) const { return Neighbour(id, PositionNode::kRight); }
  NodeId Predecessor(NodeId id) const { return Neighbour(id, PositionNode::kLeft); }

  int64_t Position(NodeId id) const;

  Located FindCeiling(int64_t position) const;
  Located FindUpper(int64_t position) const;
  Located FindFloor(int64_t position) const;
  Located FindLower(int64_t position) const;
  // FindFloor and FindUpper at once, in one descent: the two searches take the same path. O(1)
  // when the last write was an InsertBetween() of a node with `position` at or behind it and before
  // the node behind it, as when entries are added in order.
  struct Around {
    Located floor;
    Located upper;
  };
  Around FindAround(int64_t position) const;

  NodeId Insert(int64_t position, BasicMagicStore::OwnedValue value);
  // Insert() of a position that lies between two neighbouring nodes, `around.floor` before it and
  // `around.upper` behind it, each with its position now, or none past an end of the tree: no
  // search, since the new node becomes a child of one of the two. A position at or outside them
  // takes Insert().
  NodeId InsertBetween(Around around, int64_t position, BasicMagicStore::OwnedValue value);
  void SetData(NodeId id, BasicMagicStore::OwnedValue value);

  // The value for changing in place, or null while a copy of the tree shares it.
  void* GetUnsharedValue(NodeId id);

  void RemoveNode(NodeId id);
  void MoveNode(NodeId id, int64_t distance);
  void InsertSpace(int64_t position, int64_t length);
  void EraseSpace(int64_t start, int64_t length);

  void BeginTransaction();
  void CommitTransaction();

 private:
  using Side = PositionNode::Side;
  using Color = PositionNode::Color;

  // One state of the tree. Copying it copies no node and no value.
  struct MagicContainer {
    MagicPool<PositionNode> pool;
    BasicMagicStore store;
    size_t size = 0;
    NodeId root = kNilNode;
    NodeId first_free = kNilNode;  // Removed nodes, chained through `parent`.
  };

  const MagicContainer& committed() const { return committed_ ? *committed_ : container_; }

  // Every write goes through these two.
  MagicContainer& Writable();
  PositionNode& Writable(NodeId id) { return Writable().pool.Mutable(static_cast<size_t>(id)); }

  bool IsRed(NodeId id) const { return node(id).color == Color::kRed; }
  Side SideOf(NodeId id) const;
  NodeId Outermost(NodeId id, Side side) const;
  NodeId Neighbour(NodeId id, Side side) const;

  template <typename Predicate>
  Located FindOutermost(Side side, Predicate qualifies) const;

  NodeId NewNode(const PositionNode& record);
  // Hangs a new red node with `key` and `value` on the free `side` of `parent`, or makes it the
  // root of an empty tree, and restores the balance.
  NodeId AddLeaf(NodeId parent, Side side, int64_t key, BasicMagicStore::OwnedValue value);
  void Link(NodeId parent, Side side, NodeId child);
  void ShiftSubtree(NodeId id, int64_t distance);
  void ShiftFrom(int64_t position, int64_t distance);
  void Rotate(NodeId id, Side down);
  void FixAfterInsert(NodeId id);
  void Unlink(NodeId id);
  void ReplaceNode(NodeId id, NodeId successor);
  void FixAfterDeletion(NodeId id);

  MagicContainer container_;
  std::optional<MagicContainer> committed_;  // Set by the first write of a transaction.
  // The node that InsertBetween() added last and the node behind it, with their positions, until a
  // write adds, moves or takes out a node; floor.id is kNilNode otherwise. Values may change.
  Around added_;
  bool in_transaction_ = false;
};

}  // namespace brevane::docs::core
