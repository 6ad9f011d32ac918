#pragma once

#include <cstdint>
#include <string>

#include "collab/core/base/tree/range_tree.h"

namespace brevane::docs::core {

// One half of a mapping: a span, and the span of the other space that it is paired with.
struct NodeValue {
  int64_t length = 0;
  NodeId mirror_id = kNilNode;
};

// A one-to-one correspondence between spans of a forward space, which is edited like a text, and
// spans of a backward space, which never move. Copies and threads are as for PositionTree.
// An operation that takes a length does nothing unless it is positive.
class MirrorRangeTree {
 public:
  // Maps [forward, forward + length) to [backward, backward + length), unless a position of either
  // span is mapped already. A mapping that lines up with a neighbour in both spaces extends it.
  void Mapping(int64_t forward, int64_t backward, int64_t length);

  // The counterpart of a position in the other space, or `fallback` when it is not mapped.
  int64_t ForwardMapping(int64_t forward, int64_t fallback) const;

  // The whole mapped span that holds the forward position `forward`: [forward, forward + length)
  // maps to [backward, backward + length). A length of 0 when `forward` is not mapped.
  struct Stretch {
    int64_t forward = 0;
    int64_t backward = 0;
    int64_t length = 0;
  };
  Stretch ForwardStretch(int64_t forward) const;
  int64_t BackwardMapping(int64_t backward, int64_t fallback) const;

  // Opens `length` unmapped positions in the forward space.
  void InsertSpace(int64_t position, int64_t length);

  // Takes a span out of the forward space; its counterparts become unmapped.
  void EraseSpace(int64_t start, int64_t length);

  // The shape of both trees, in terminal colours, for debugging.
  std::string Dump() const;

 private:
  friend class MirrorRangeTreeIterator;
  using Span = PositionIterator<NodeValue>;

  Span Partner(Span forward) const { return b_tree_.At(forward.value().mirror_id); }
  bool IsMapping(Span forward, Span backward) const;
  void CreateMappingNodes(int64_t forward, int64_t backward, int64_t length);
  void Split(int64_t forward);

  RangeTree<NodeValue> f_tree_;
  RangeTree<NodeValue> b_tree_;
};

// Yields the backward position of each mapped forward position in forward order, and `fallback`
// after the last. Valid until the tree changes.
class MirrorRangeTreeIterator {
 public:
  // At its end at once when `forward` is not mapped.
  MirrorRangeTreeIterator(const MirrorRangeTree& tree, int64_t fallback, int64_t forward);

  int64_t operator*() const { return pos_; }
  MirrorRangeTreeIterator& operator++();
  bool operator==(const MirrorRangeTreeIterator& other) const {
    return pos_ == other.pos_ && node_ == other.node_;
  }

  // The current forward position, or the fallback at the end.
  int64_t GetFPos() const;

  // How many consecutive backward positions the current mapping has left; 0 at the end.
  int64_t remaining() const { return end_ - pos_; }

  // Skips those positions.
  void NextMapping();

 private:
  void CalcPos(int64_t offset);

  const MirrorRangeTree* tree_;
  PositionIterator<NodeValue> node_;
  int64_t fallback_;
  int64_t pos_ = 0;
  int64_t end_ = 0;
};

}  // namespace brevane::docs::core
