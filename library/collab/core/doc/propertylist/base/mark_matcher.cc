/*
 * Matches nested begin and end marks in one forward pass that each search extends only as far as
 * it needs. MatchNext() takes in one entry and links it to the begin mark left open behind it, so
 * a search finds the nearest entry and reads its link. Const searches thus add to the stored
 * matches, and ForgetFrom() rolls them back. Links name nodes; positions are read from the tree
 * when a range is built.
 */
#include "collab/core/doc/propertylist/base/mark_matcher.h"

#include <algorithm>

namespace brevane::docs::core::doc::propertylist {

Int64Range MarkMatcher::FindPairAround(int64_t position) const { return PairOf(OpenAt(position)); }

Int64Range MarkMatcher::FindPairHolding(int64_t index) const {
  // The entry at index + 1, if there is one, is that of the mark at `index`.
  const PositionTreeCore::Located floor = marks().FindFloor(index + 1);
  if (floor.id == kNilNode) return kInvalidInt64Range;
  MatchThrough(floor);
  if (floor.position != index + 1) return PairOf(LinkOf(floor.id).open);
  // Only a begin mark opens itself.
  if (LinkOf(floor.id).open == floor.id) return PairOf(floor.id);
  // An end mark's own link names what is open outside its pair, so the state before it is read.
  // For marks at indexes 0 and 4 the keys are 1 and 5: index 4 finds key 5, steps back to key 1
  // and gives [0, 5).
  return PairOf(LinkOf(marks().Predecessor(floor.id)).open);
}

int64_t MarkMatcher::FindBegin(int64_t position) const {
  const NodeId begin = OpenAt(position);
  return begin == kNilNode ? -1 : marks().Position(begin) - 1;
}

int64_t MarkMatcher::FindEnd(int64_t position) const {
  if (const NodeId begin = OpenAt(position); begin != kNilNode) return PairOf(begin).end;
  MatchAll();
  const auto key_of = [this](NodeId entry) { return marks().Position(entry); };
  // Strays are recorded in key order and only while nothing is open, so a binary search gives the
  // first one behind `position`.
  const auto stray = std::ranges::upper_bound(matched_->stray_ends, position, {}, key_of);
  return stray == matched_->stray_ends.end() ? -1 : key_of(*stray);
}

bool MarkMatcher::IsBalanced() const {
  MatchAll();
  return matched_->stray_ends.empty() && LinkOf(matched_->last).open == kNilNode;
}

std::vector<Int64Range> MarkMatcher::ResolveRanges() const {
  std::vector<Int64Range> pairs;
  if (!IsBalanced()) return pairs;
  NodeId open = kNilNode;
  for (NodeId entry = marks().First(); entry != kNilNode; entry = marks().Successor(entry)) {
    // `open` still holds the state before `entry`. Begins at indexes 0 and 2 with ends at 4 and 6
    // give [2, 5), then [0, 7).
    if (open != kNilNode && LinkOf(open).end == entry) pairs.push_back(PairOf(open));
    open = LinkOf(entry).open;
  }
  return pairs;
}

Int64Range MarkMatcher::GetImpactedRange(Int64Range range) const {
  if (!range.IsValid() || !IsBalanced()) return range;

  const Int64Range inner = FindPairHolding(range.start);
  if (inner.IsValid() && inner.start < range.start && range.end < inner.end) {
    // Keys are one above indexes, so the entries from FindUpper(range.start) up to `stop` are the
    // marks at indexes in [start, end).
    const NodeId stop = marks().FindUpper(range.end).id;
    NodeId entry = marks().FindUpper(range.start).id;
    while (entry != stop && RoleOf(entry) != MarkRole::kBegin) entry = marks().Successor(entry);
    if (entry == stop) return range;
  }
  // The last index inside the range is tested, not its end; an empty range tests its start twice.
  // Both are fixed before the loop widens `range`.
  for (const int64_t index : {range.start, std::max(range.start, range.end - 1)}) {
    const Int64Range outer = FindOutermostPairHolding(index);
    if (outer.IsValid()) {
      range = {std::min(range.start, outer.start), std::max(range.end, outer.end)};
    }
  }
  return range;
}

void MarkMatcher::ForgetFrom(int64_t key) {
  // A mark added behind the last one matched leaves the matches, but not the list, complete.
  matched_->complete = false;
  if (matched_->last == kNilNode || marks().Position(matched_->last) < key) return;
  // Links behind the new `last` stay in the table, and MatchNext() overwrites each before it is
  // read again.
  matched_->last = marks().FindLower(key).id;
  // An open mark that had not met its partner yet has only such marks around it.
  for (NodeId open = LinkOf(matched_->last).open; LinkOf(open).end != kNilNode;
       open = LinkOf(open).outer) {
    // A mark still open at `last` was closed at or behind `key`, so that partner has to be found
    // anew.
    LinkOf(open).end = kNilNode;
  }
  std::vector<NodeId>& strays = matched_->stray_ends;
  while (!strays.empty() && marks().Position(strays.back()) >= key) strays.pop_back();
}

// Takes in the entry behind the last one matched. False when there is none.
bool MarkMatcher::MatchNext() const {
  const NodeId last = matched_->last;
  const NodeId entry = last == kNilNode ? marks().First() : marks().Successor(last);
  if (entry == kNilNode) return false;
  std::vector<Link>& links = matched_->links;
  // Links are indexed by node id, not by key order: the max keeps a low id from cutting off the
  // links of higher ones.
  links.resize(std::max(links.size(), static_cast<size_t>(entry) + 1));

  const NodeId open = LinkOf(last).open;
  const MarkRole role = RoleOf(entry);
  if (role == MarkRole::kBegin) {
    LinkOf(entry) = {.open = entry, .outer = open};
  } else if (role == MarkRole::kEnd && open != kNilNode) {
    LinkOf(open).end = entry;
    LinkOf(entry) = {.open = LinkOf(open).outer};
  } else {
    if (role == MarkRole::kEnd) matched_->stray_ends.push_back(entry);
    LinkOf(entry) = {.open = open};
  }
  matched_->last = entry;
  return true;
}

void MarkMatcher::MatchAll() const {
  if (matched_->complete) return;
  while (MatchNext()) {
  }
  matched_->complete = true;
}

// The innermost begin mark that is open once the entries up to the key `position` are passed.
NodeId MarkMatcher::OpenAt(int64_t position) const {
  const PositionTreeCore::Located floor = marks().FindFloor(position);
  if (floor.id == kNilNode) return kNilNode;
  MatchThrough(floor);
  return LinkOf(floor.id).open;
}

void MarkMatcher::MatchThrough(PositionTreeCore::Located entry) const {
  if (matched_->complete) return;
  if (matched_->last == kNilNode || marks().Position(matched_->last) < entry.position) {
    while (matched_->last != entry.id) MatchNext();
  }
}

Int64Range MarkMatcher::PairOf(NodeId begin) const {
  if (begin == kNilNode) return kInvalidInt64Range;
  while (LinkOf(begin).end == kNilNode) {
    if (!MatchNext()) return kInvalidInt64Range;
  }
  return {marks().Position(begin) - 1, marks().Position(LinkOf(begin).end)};
}

Int64Range MarkMatcher::FindOutermostPairHolding(int64_t index) const {
  Int64Range outermost = kInvalidInt64Range;
  // A pair is not around its own start, so each step finds one that starts earlier and the walk
  // ends.
  for (Int64Range pair = FindPairHolding(index); pair.IsValid();
       pair = FindPairAround(pair.start)) {
    outermost = pair;
  }
  return outermost;
}

Int64Range WidenToCutStructures(Int64Range deleted, Int64Range at_start, Int64Range at_end,
                                const OutwardStep& around) {
  const auto chain_from = [&around](Int64Range structure) {
    std::vector<Int64Range> chain;
    for (; structure.IsValid(); structure = around(structure)) chain.push_back(structure);
    return chain;
  };
  std::vector<Int64Range> starts = chain_from(at_start);
  std::vector<Int64Range> ends = chain_from(at_end);
  // Structures that hold both ends form the common tail of the chains. Deleting [3, 8) with [2, 5)
  // at its start, [7, 10) at its end and [0, 20) around both drops [0, 20) and gives [2, 10).
  while (!starts.empty() && !ends.empty() && starts.back() == ends.back()) {
    starts.pop_back();
    ends.pop_back();
  }
  return {starts.empty() ? deleted.start : starts.back().start,
          ends.empty() ? deleted.end : ends.back().end};
}

}  // namespace brevane::docs::core::doc::propertylist
