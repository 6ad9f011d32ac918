/*
 * Keeps marks, each a range of positions with an id, in a tree of spans. Mark either extends a
 * neighbour with the same id or inserts a new span, and the queries search or walk the spans.
 * InsertSpace and EraseSpace follow edits of the underlying positions: they first split or cut the
 * marks at the edges and then shift the rest.
 */
#include "collab/core/base/tree/mark_range_tree.h"

#include <algorithm>

#include "bedrock/logging/log.h"

namespace brevane::docs::core {
namespace {

constexpr Logger kLogger{"MarkRangeTree"};

}  // namespace

bool MarkRangeTree::Mark(int64_t start, int64_t length, std::string_view id) {
  if (start < 0 || length < 1) {
    kLogger.E("Mark range failed pos {}, len {}", start, length);
    return false;
  }
  const auto neighbours = marks_.FindForInsert(start, length);
  if (!neighbours) {
    kLogger.E("Mark range failed cause node_nearby is not null  pos {}, len {}", start, length);
    return false;
  }
  // The preceding mark is considered only when no mark follows.
  const Iterator nearby = neighbours->following ? neighbours->following : neighbours->preceding;
  const bool same_id = nearby && nearby.value().id == id;
  // With a mark of this id at 10, marking 3 positions from 7 ends exactly there, so that mark
  // grows to the left.
  if (same_id && nearby.position() == start + length) {
    marks_.ExtendLeft(nearby, length);
  } else if (same_id && marks_.EndOf(nearby) == start) {
    marks_.ExtendRight(nearby, length);
  } else {
    marks_.Insert(start, {length, std::string(id)});
  }
  return true;
}

std::string MarkRangeTree::GetIdByPosition(int64_t position) const {
  const Iterator mark = marks_.Find(position).span;
  return mark ? mark.value().id : std::string();
}

std::vector<int64_t> MarkRangeTree::GetPositionById(std::string_view id) const {
  std::vector<int64_t> starts;
  marks_.Walk([&](int64_t start, const MarkNode& mark) {
    if (mark.id == id) starts.push_back(start);
  });
  return starts;
}

int64_t MarkRangeTree::GetLengthById(std::string_view id) const {
  int64_t total = 0;
  marks_.Walk([&](int64_t, const MarkNode& mark) {
    if (mark.id == id) total += mark.length;
  });
  return total;
}

int64_t MarkRangeTree::ComputeMarked(int64_t position) const {
  int64_t marked = 0;
  for (const auto& [start, mark] : marks_) {
    // Marks come in order of position, so none after this one can count. For marks [2, 5) and [8,
    // 12) and position 10 the sum is 3 + 2 = 5.
    if (start >= position) break;
    marked += std::min(mark.length, position - start);
  }
  return marked;
}

void MarkRangeTree::InsertSpace(int64_t position, int64_t length) {
  if (length <= 0) return;
  // Splitting first leaves the new space unmarked between the two halves, instead of stretching
  // the mark over it.
  if (const auto cut = marks_.FindForInsertSpace(position); cut.span) marks_.Split(cut);
  marks_.InsertSpace(position, length);
}

void MarkRangeTree::EraseSpace(int64_t start, int64_t length) {
  if (length <= 0) return;
  const auto head = marks_.FindForInsertSpace(start);
  const auto tail = marks_.FindForInsertSpace(start + length);
  // Both ends fall in one mark, which just gets shorter: erasing 3 positions inside a mark of 10
  // leaves 7.
  if (head.span && head.span == tail.span) {
    marks_.CutRight(head.span, head.span.value().length - length);
  } else {
    // For marks [0, 5) and [8, 12), erasing [3, 10) leaves the first mark its first 3 positions
    // and takes the first 2 from the second.
    if (head.span) marks_.CutRight(head.span, head.offset);
    if (tail.span) marks_.CutLeft(tail.span, tail.offset);
  }
  // Comes last, because the lookups and cuts above work with positions from before the erasure.
  marks_.EraseSpace(start, length);
}

}  // namespace brevane::docs::core
