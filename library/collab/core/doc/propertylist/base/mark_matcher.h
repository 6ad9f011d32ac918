#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "collab/core/base/range/range.h"
#include "collab/core/base/tree/position_tree_core.h"
#include "collab/core/doc/propertylist/base/list_cache.h"

namespace brevane::docs::core::doc::propertylist {

enum class MarkRole : uint8_t { kOther, kBegin, kEnd };

// Pairs the begin and end marks among a list's entries, which nest like brackets: fields, tables
// and content controls. A *pair* is the range from the index of a begin mark to the index behind
// its end mark. Searches that find nothing give -1 or kInvalidInt64Range.
//
// Marks are matched from the front, as far as searches need, and an edit of the marks undoes only
// the matches behind it; moving them with the text undoes none. So a search is O(log n), and stays
// so when searches alternate with edits that work through the document in either direction.
class MarkMatcher {
 public:
  // The innermost pair with start < position < end: its own begin mark lies outside a pair.
  Int64Range FindPairAround(int64_t position) const;

  // The innermost pair with start <= index < end: both its marks belong to a pair.
  Int64Range FindPairHolding(int64_t index) const;

  // The two halves of FindPairAround(). Each also finds a mark that has no partner.
  int64_t FindBegin(int64_t position) const;
  int64_t FindEnd(int64_t position) const;

  // Whether every mark has its partner. This matches the marks to the end of the list.
  bool IsBalanced() const;

  // All pairs in the order of their ends, so inner before outer; none unless IsBalanced().
  std::vector<Int64Range> ResolveRanges() const;

  // `range` widened to the outermost pairs that it touches. It stays as it is when it lies strictly
  // inside one pair and no other begins in it, when it is invalid, and unless IsBalanced().
  Int64Range GetImpactedRange(Int64Range range) const;

 protected:
  MarkMatcher() = default;
  MarkMatcher(const MarkMatcher&) = default;
  MarkMatcher& operator=(const MarkMatcher&) = default;
  ~MarkMatcher() = default;

  virtual const PositionTreeCore& marks() const = 0;
  virtual MarkRole RoleOf(NodeId entry) const = 0;

  // To be called after a mark is added at `key`, and before one is removed or changes its role.
  void ForgetFrom(int64_t key);
  void ForgetAll() { matched_.Clear(); }

 private:
  struct Link {
    NodeId open = kNilNode;   // The innermost begin mark that is open just behind this entry.
    NodeId outer = kNilNode;  // Of a begin mark: the one that is open around it.
    NodeId end = kNilNode;    // Of a begin mark: its partner, once that has been reached.
  };

  struct Matched {
    std::vector<Link> links = {Link()};  // By node; good for kNilNode and the entries up to `last`.
    std::vector<NodeId> stray_ends;      // In key order.
    NodeId last = kNilNode;
    bool complete = false;  // Whether every entry is matched: MatchAll() has nothing to do.
  };

  Link& LinkOf(NodeId entry) const { return matched_->links[static_cast<size_t>(entry)]; }
  bool MatchNext() const;
  void MatchAll() const;
  NodeId OpenAt(int64_t position) const;
  // Matches the entries up to `entry`, which the list holds, unless they are matched already.
  void MatchThrough(PositionTreeCore::Located entry) const;
  Int64Range PairOf(NodeId begin) const;
  Int64Range FindOutermostPairHolding(int64_t index) const;

  ListCache<Matched> matched_;
};

// A step from one structure to the one around it, or to an invalid range.
using OutwardStep = std::function<Int64Range(Int64Range)>;

// `deleted`, widened at each end to the outermost structure that holds that end but not the other.
// `at_start` and `at_end` are the innermost structures at the two ends, or invalid.
Int64Range WidenToCutStructures(Int64Range deleted, Int64Range at_start, Int64Range at_end,
                                const OutwardStep& around);

}  // namespace brevane::docs::core::doc::propertylist
