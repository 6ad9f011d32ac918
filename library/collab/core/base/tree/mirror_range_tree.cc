/*
 * Stores each mapping as two spans of equal length, one in the forward and one in the backward
 * tree, that name each other by node id. A lookup finds the span around a position in one tree and
 * adds the offset within it to the start of its partner. Edits shift the forward tree alone, and
 * first split the mappings at their edges so that the two spans of a pair stay equally long. The
 * iterator walks the forward tree and reads each backward range from the partner.
 */
#include "collab/core/base/tree/mirror_range_tree.h"

#include <fmt/format.h>

#include <iterator>
#include <string_view>

namespace brevane::docs::core {
namespace {

using SpanTree = RangeTree<NodeValue>;

constexpr std::string_view kDefaultInk = "\x1b[39m";
constexpr std::string_view kRedInk = "\x1b[31m";

int64_t MapPosition(const SpanTree& from, const SpanTree& to, int64_t position, int64_t fallback) {
  const auto [span, offset] = from.Find(position);
  return span ? to.At(span.value().mirror_id).position() + offset : fallback;
}

void DumpSubtree(const SpanTree& tree, NodeId id, size_t indent, std::string& text) {
  const PositionNode& node = tree.core().node(id);
  const auto dump_child = [&](std::string_view label, PositionNode::Side side) {
    fmt::format_to(std::back_inserter(text), "{:{}}{}:\n", "", indent, label);
    if (node.child[side] != kNilNode) DumpSubtree(tree, node.child[side], indent + 2, text);
  };
  const bool red = node.color == PositionNode::Color::kRed;
  // An empty tree gets here with the nil root, where there is no value to read a length from.
  const SpanTree::Iterator span = tree.At(id);
  dump_child("left", PositionNode::kLeft);
  fmt::format_to(std::back_inserter(text), "{}{:{}}current({}{}):{},{}\n",
                 red ? kRedInk : kDefaultInk, "", indent, id, red ? 'R' : 'B', span.position(),
                 span ? span.value().length : 0);
  dump_child("right", PositionNode::kRight);
}

std::string DumpTree(std::string_view name, const SpanTree& tree) {
  std::string text = fmt::format("{}============= {} =============\n", kDefaultInk, name);
  DumpSubtree(tree, tree.core().root(), 0, text);
  return text;
}

}  // namespace

void MirrorRangeTree::Mapping(int64_t forward, int64_t backward, int64_t length) {
  if (length <= 0) return;
  // Both trees are asked before either is written, so a refusal by one leaves both as they were.
  const auto f = f_tree_.FindForInsert(forward, length);
  const auto b = b_tree_.FindForInsert(backward, length);
  if (!f || !b) return;

  // Touching in both spaces is not enough, as the two neighbours may belong to different mappings.
  // With [2,5) on [102,105), mapping 0 to 100 for 2 positions grows that pair to [0,5) on
  // [100,105).
  if (IsMapping(f->following, b->following) && f->following.position() == forward + length &&
      b->following.position() == backward + length) {
    f_tree_.ExtendLeft(f->following, length);
    b_tree_.ExtendLeft(b->following, length);
  } else if (IsMapping(f->preceding, b->preceding) && SpanTree::EndOf(f->preceding) == forward &&
             SpanTree::EndOf(b->preceding) == backward) {
    f_tree_.ExtendRight(f->preceding, length);
    b_tree_.ExtendRight(b->preceding, length);
  } else {
    CreateMappingNodes(forward, backward, length);
  }
}

int64_t MirrorRangeTree::ForwardMapping(int64_t forward, int64_t fallback) const {
  return MapPosition(f_tree_, b_tree_, forward, fallback);
}

MirrorRangeTree::Stretch MirrorRangeTree::ForwardStretch(int64_t forward) const {
  const auto [span, offset] = f_tree_.Find(forward);
  if (!span) return {};
  return {forward - offset, Partner(span).position(), span.value().length};
}

int64_t MirrorRangeTree::BackwardMapping(int64_t backward, int64_t fallback) const {
  return MapPosition(b_tree_, f_tree_, backward, fallback);
}

void MirrorRangeTree::InsertSpace(int64_t position, int64_t length) {
  if (length <= 0) return;
  Split(position);
  f_tree_.InsertSpace(position, length);
}

void MirrorRangeTree::EraseSpace(int64_t start, int64_t length) {
  if (length <= 0) return;
  Split(start);
  Split(start + length);
  // Looked up after the splits, as the second one may have created the span that starts here. The
  // partners go first, while the forward spans still hold their ids. Erasing [3,5) from [0,10) on
  // [100,110) leaves [0,3) on 100 and [3,8) on 105.
  const Span kept = f_tree_.FindCeiling(start + length);
  for (Span span = f_tree_.FindCeiling(start); span != kept; ++span) b_tree_.Remove(Partner(span));
  f_tree_.EraseSpace(start, length);
}

std::string MirrorRangeTree::Dump() const {
  return DumpTree("f_tree_", f_tree_) + DumpTree("b_tree_", b_tree_);
}

bool MirrorRangeTree::IsMapping(Span forward, Span backward) const {
  return forward && Partner(forward) == backward;
}

void MirrorRangeTree::CreateMappingNodes(int64_t forward, int64_t backward, int64_t length) {
  const Span f = f_tree_.Insert(forward, {.length = length});
  const Span b = b_tree_.Insert(backward, {.length = length, .mirror_id = f.id()});
  // Each id is known only after its insertion, so the forward span learns its partner last.
  f_tree_.MutableValue(f).mirror_id = b.id();
}

// Afterwards no mapping reaches across the position `forward`.
void MirrorRangeTree::Split(int64_t forward) {
  const auto [f, offset] = f_tree_.FindForInsertSpace(forward);
  if (!f) return;
  const Span b = Partner(f);
  // Read before the cut shortens the span. Splitting [2,8) on [102,108) at 5 gives offset 3 and
  // rest 3, hence [2,5) on 102 and [5,8) on 105.
  const int64_t rest = f.value().length - offset;
  f_tree_.CutRight(f, offset);
  b_tree_.CutRight(b, offset);
  CreateMappingNodes(forward, b.position() + offset, rest);
}

MirrorRangeTreeIterator::MirrorRangeTreeIterator(const MirrorRangeTree& tree, int64_t fallback,
                                                 int64_t forward)
    : tree_(&tree), fallback_(fallback) {
  const SpanTree::Place place = tree.f_tree_.Find(forward);
  node_ = place.span;
  CalcPos(place.offset);
}

MirrorRangeTreeIterator& MirrorRangeTreeIterator::operator++() {
  if (remaining() > 1) {
    ++pos_;
  } else {
    NextMapping();
  }
  return *this;
}

int64_t MirrorRangeTreeIterator::GetFPos() const {
  // Only backward positions are stored, so the forward one is counted back from the span's end: at
  // 201 in [0,3) on [200,203) it is 3 - 2 = 1.
  return node_ ? SpanTree::EndOf(node_) - remaining() : fallback_;
}

void MirrorRangeTreeIterator::NextMapping() {
  ++node_;
  CalcPos(0);
}

void MirrorRangeTreeIterator::CalcPos(int64_t offset) {
  if (!node_) {
    // Equal bounds make remaining() 0, so a further ++ goes to NextMapping() and the end stays the
    // end.
    pos_ = end_ = fallback_;
    return;
  }
  const int64_t start = tree_->Partner(node_).position();
  pos_ = start + offset;
  end_ = start + node_.value().length;
}

}  // namespace brevane::docs::core
