#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "collab/core/base/store/magic_store.h"
#include "collab/core/base/tree/position_tree_core.h"

namespace brevane::docs::core {

// An entry of a PositionTree<T>, or the end. It stays with its entry through every insertion, shift
// and removal of other entries, and is valid until that entry is removed or the tree is assigned to
// or destroyed.
template <typename T>
class PositionIterator {
 public:
  struct Entry {
    int64_t position;
    const T& value;
  };

  PositionIterator() = default;
  PositionIterator(const PositionTreeCore* tree, NodeId id) : tree_(tree), id_(id) {}

  // False at the end.
  explicit operator bool() const { return id_ != kNilNode; }

  NodeId id() const { return id_; }

  // Where the entry is now; 0 at the end. O(log n).
  int64_t position() const { return tree_->Position(id_); }

  // Not at the end. The reference is valid until this entry's value is changed or the entry
  // removed.
  const T& value() const { return *static_cast<const T*>(tree_->value(id_)); }

  Entry operator*() const { return {position(), value()}; }

  // Stepping past the last or the first entry gives the end, and the end stays the end either way.
  PositionIterator Successor() const { return {tree_, tree_->Successor(id_)}; }
  PositionIterator Predecessor() const { return {tree_, tree_->Predecessor(id_)}; }
  PositionIterator& operator++() { return *this = Successor(); }
  PositionIterator& operator--() { return *this = Predecessor(); }
  PositionIterator operator++(int) { return std::exchange(*this, Successor()); }
  PositionIterator operator--(int) { return std::exchange(*this, Predecessor()); }

  bool operator==(const PositionIterator& other) const { return id_ == other.id_; }

 private:
  const PositionTreeCore* tree_ = nullptr;
  NodeId id_ = kNilNode;
};

// An ordered map from a position in a text to a value, in which all the entries behind an edit move
// in O(log n). Every operation is O(log n) for each entry it visits, unless it says otherwise.
//
//   for (const auto& [position, value] : tree) ...
//   if (const auto run = tree.FindUpper(index)) Use(run.position(), run.value());
//
// A copy shares all nodes and values with its source, and neither sees the later changes of the
// other. One tree is used by one thread at a time; its copies may be used on other threads.
//
// An iterator passed in must be at an entry of this tree, not at its end.
template <typename T>
class PositionTree {
 public:
  using Iterator = PositionIterator<T>;

  size_t size() const { return core_.size(); }
  bool empty() const { return size() == 0; }

  Iterator begin() const { return At(core_.First()); }
  Iterator end() const { return At(kNilNode); }
  Iterator last() const { return At(core_.Last()); }  // The end when the tree is empty.

  // The entry that Iterator::id() named. O(1).
  Iterator At(NodeId id) const { return {&core_, id}; }

  // The first entry at or after `position`, the first after it, the last at or before it, the last
  // before it, and the one exactly at it; the end when there is none.
  Iterator FindCeiling(int64_t position) const { return At(core_.FindCeiling(position).id); }
  Iterator FindUpper(int64_t position) const { return At(core_.FindUpper(position).id); }
  Iterator FindFloor(int64_t position) const { return At(core_.FindFloor(position).id); }
  Iterator FindLower(int64_t position) const { return At(core_.FindLower(position).id); }
  Iterator FindExact(int64_t position) const {
    const PositionTreeCore::Located found = core_.FindCeiling(position);
    return found.position == position ? At(found.id) : end();
  }

  // Calls visit(position, value) for every entry in position order, in O(n) altogether. The visitor
  // must not change the tree.
  template <typename Visitor>
  void Walk(Visitor visit) const {
    WalkSubtree(core_.root(), 0, visit);
  }

  // The same, handing the visitor each value as an rvalue: moved out of the tree where no copy of
  // it shares the value, a copy otherwise. The values left behind are unspecified, so this is for a
  // tree that is about to go.
  template <typename Visitor>
  void WalkTaking(Visitor visit) {
    WalkSubtreeTaking(core_.root(), 0, visit);
  }

  // A copy of every entry, in position order.
  std::vector<std::pair<int64_t, T>> GetAll() const {
    std::vector<std::pair<int64_t, T>> all;
    all.reserve(size());
    Walk([&all](int64_t position, const T& value) { all.emplace_back(position, value); });
    return all;
  }

  // Adds an entry, or replaces the value of the one at `position`. No other entry moves. The value
  // is copied or moved once, into its place.
  Iterator Insert(int64_t position, const T& value) {
    return At(core_.Insert(position, BasicMagicStore::Own(value)));
  }
  Iterator Insert(int64_t position, T&& value) {
    return At(core_.Insert(position, BasicMagicStore::Own(std::move(value))));
  }
  // Insert() of a position between two neighbouring entries with their positions, `around.floor`
  // before it and `around.upper` behind it, either none past an end: without a search.
  Iterator InsertBetween(PositionTreeCore::Around around, int64_t position, const T& value) {
    return At(core_.InsertBetween(around, position, BasicMagicStore::Own(value)));
  }
  Iterator InsertBetween(PositionTreeCore::Around around, int64_t position, T&& value) {
    return At(core_.InsertBetween(around, position, BasicMagicStore::Own(std::move(value))));
  }
  // The same with a value made in its place, which is not null.
  Iterator InsertBetween(PositionTreeCore::Around around, int64_t position,
                         std::unique_ptr<T> value) {
    return At(core_.InsertBetween(around, position, BasicMagicStore::Adopt(std::move(value))));
  }

  // Replaces the value of an entry.
  void SetData(Iterator entry, const T& value) {
    core_.SetData(entry.id(), BasicMagicStore::Own(value));
  }
  void SetData(Iterator entry, T&& value) {
    core_.SetData(entry.id(), BasicMagicStore::Own(std::move(value)));
  }

  // The value of an entry for changing in place; it is copied first only if a copy of the tree
  // shares it. Do not write through the reference once the tree has been copied or a transaction
  // has begun.
  T& MutableValue(Iterator entry) {
    if (void* value = core_.GetUnsharedValue(entry.id())) return *static_cast<T*>(value);
    SetData(entry, entry.value());
    return *static_cast<T*>(core_.GetUnsharedValue(entry.id()));
  }

  // Removes an entry and returns the one BEFORE it, or the end. No other entry moves.
  Iterator Remove(Iterator entry) {
    const Iterator previous = entry.Predecessor();
    core_.RemoveNode(entry.id());
    return previous;
  }

  // Moves every entry at or after `position` later by `length`. Does nothing unless length > 0.
  void InsertSpace(int64_t position, int64_t length) { core_.InsertSpace(position, length); }

  // Removes the entries in [start, start + length) and moves all later ones earlier by `length`.
  // Does nothing unless length > 0.
  void EraseSpace(int64_t start, int64_t length) { core_.EraseSpace(start, length); }

  // The same, and writes a std::pair<int64_t, T> of the old position and the value of each removed
  // entry to `out`, the last entry first.
  template <typename Output>
  void EraseSpace(int64_t start, int64_t length, Output out) {
    for (Iterator it = FindLower(start + length); it && it.position() >= start; --it) {
      *out++ = std::pair<int64_t, T>(it.position(), it.value());
    }
    EraseSpace(start, length);
  }

  // Between these two calls the tree reads its own changes, but a copy made of it holds the state
  // before the transaction. Transactions do not nest: one commit ends any number of begins, and so
  // does assigning to the tree. Both are O(1) for a tree that is not written in between; otherwise
  // the pair costs one copy of the tree. Writes outside a transaction are no slower.
  void BeginTransaction() { core_.BeginTransaction(); }
  void CommitTransaction() { core_.CommitTransaction(); }

  const PositionTreeCore& core() const { return core_; }

 protected:
  // Moves one entry, which must stay between its neighbours.
  void Move(Iterator entry, int64_t distance) { core_.MoveNode(entry.id(), distance); }

 private:
  template <typename Visitor>
  void WalkSubtree(NodeId id, int64_t base, Visitor& visit) const {
    for (; id != kNilNode; id = core_.node(id).child[PositionNode::kRight]) {
      WalkSubtree(core_.node(id).child[PositionNode::kLeft], base, visit);
      base += core_.node(id).key;
      visit(base, At(id).value());
    }
  }

  template <typename Visitor>
  void WalkSubtreeTaking(NodeId id, int64_t base, Visitor& visit) {
    for (; id != kNilNode; id = core_.node(id).child[PositionNode::kRight]) {
      WalkSubtreeTaking(core_.node(id).child[PositionNode::kLeft], base, visit);
      base += core_.node(id).key;
      if (void* value = core_.GetUnsharedValue(id)) {
        visit(base, std::move(*static_cast<T*>(value)));
      } else {
        visit(base, T(At(id).value()));
      }
    }
  }

  PositionTreeCore core_;
};

}  // namespace brevane::docs::core
