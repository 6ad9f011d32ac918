/*
 * Rewrites a mutation so that it applies after a concurrent one. GetMutationTransformer picks a
 * transformer by the kind of `a`; its Transform looks at the kind of `b`, compares the base
 * lengths where `b` matters to it, and hands the pair to a small rule. The rules come down to span
 * arithmetic in CutByDeletion and StretchByInsertion, with the base length moved by the change
 * that `b` makes to the text. They build a new mutation and leave `a` as it was; an EmptyMutation
 * means that `b` left nothing for `a` to do.
 */
#include "collab/core/doc/transformer/mutation_transformers.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <iterator>

#include "bedrock/text/format.h"
#include "collab/core/doc/mutation/range_mutations.h"
#include "collab/core/doc/mutation/text_mutations.h"
#include "collab/core/doc/transformer/rules.h"

namespace brevane::docs::core::doc::transformer {
namespace {

// ---- Text and range rules ----
//
// Notation: a inserts n units at i, deletes [s, e) or marks [rs, re); b inserts m units at j or
// deletes [bs, be), L = be - bs.

ErrorOr<MutationRef> InsertPastInsert(const InsertTextMutation& a, const InsertTextMutation& b,
                                      bool priority) {
  const int64_t i = a.index();
  const int64_t j = b.index();
  const int64_t m = std::ssize(b.text());
  // At one index the flag decides whose text comes first: with i = j = 5 and m = 3, `a` stays at 5
  // with priority and moves to 8 without it. The two directions of one pair need opposite flags,
  // or both texts would claim the same place.
  const bool stays = i < j || (i == j && priority);
  return MutationRef(a.Moved(stays ? i : i + m, int64_t{a.base_len()} + m));
}

ErrorOr<MutationRef> InsertPastDelete(const InsertTextMutation& a, const DeleteTextMutation& b) {
  const int64_t i = a.index();
  const int64_t bs = b.start_index();
  const int64_t be = b.end_index();
  // Text put strictly inside the deletion goes with it. DeletePastInsert widens the deletion over
  // the same text, so both directions end without it. At either edge the insertion survives: index
  // 5 past [5, 9) stays, and past [2, 5) it lands at 2.
  if (bs < i && i < be) return MutationRef(std::make_shared<EmptyMutation>());
  return MutationRef(a.Moved(i <= bs ? i : i - (be - bs), int64_t{a.base_len()} - (be - bs)));
}

ErrorOr<MutationRef> DeletePastInsert(const DeleteTextMutation& a, const InsertTextMutation& b) {
  // An insertion strictly inside makes the deletion take its text too. An empty span at the
  // insertion moves as a whole, so that it never turns round.
  const int64_t m = std::ssize(b.text());
  const Span span = StretchByInsertion({a.start_index(), a.end_index()}, b.index(), m);
  return MutationRef(
      std::make_shared<DeleteTextMutation>(span.begin, span.end, int64_t{a.base_len()} + m));
}

ErrorOr<MutationRef> DeletePastDelete(const DeleteTextMutation& a, const DeleteTextMutation& b) {
  // Units that `b` has removed must not be removed a second time, so only the rest of the span is
  // kept. [4, 8) past [2, 6) leaves [2, 4), and a base length of 20 becomes 16.
  const std::optional<Span> span =
      CutByDeletion({a.start_index(), a.end_index()}, {b.start_index(), b.end_index()});
  if (!span) return MutationRef(std::make_shared<EmptyMutation>());
  const int64_t length = int64_t{b.end_index()} - b.start_index();
  return MutationRef(
      std::make_shared<DeleteTextMutation>(span->begin, span->end, int64_t{a.base_len()} - length));
}

// A copy of the range mutation's record over [begin, end) with another base length.
MutationRef RangeWith(const InsertRangeMutation& a, int64_t begin, int64_t end, int64_t base_len) {
  // Starting from the whole record keeps every field other than the span and the base length.
  auto copy = std::make_shared<InsertRangeMutation>(a.data());
  copy->set_start_idx(begin);
  copy->set_end_idx(end);
  copy->set_base_len(base_len);
  return copy;
}

ErrorOr<MutationRef> RangePastInsert(const InsertRangeMutation& a, const InsertTextMutation& b) {
  // Text inserted at the start of a range joins it: [10, 20) past 5 units at 10 becomes [10, 25).
  // An empty range at 10 stays at 10 and takes nothing in.
  const Span span = StretchByInsertion({a.start_idx(), a.end_idx()}, b.index(),
                                       std::ssize(b.text()), AtStart::kJoins);
  return RangeWith(a, span.begin, span.end, int64_t{a.base_len()} + std::ssize(b.text()));
}

ErrorOr<MutationRef> RangePastDelete(const InsertRangeMutation& a, const DeleteTextMutation& b) {
  // As the document's range lists do: an end strictly inside the deleted text (or at its start,
  // when that is the start of the text) moves to where the text was, and a range whose two ends
  // are both inside goes with the text. Any other range stays, collapsed if need be.
  const int64_t bs = b.start_index();
  const int64_t be = b.end_index();
  // The edges do not count as inside, so [10, 20) past a deletion of exactly [10, 20) survives as
  // the empty range [10, 10). The test on `be` keeps an empty deletion at 0 from dropping a range
  // there.
  const auto inside = [&](int64_t p) {
    return (bs < p && p < be) || (bs == 0 && p == 0 && be > 0);
  };
  const auto moved = [&](int64_t p) { return p <= bs ? p : p >= be ? p - (be - bs) : bs; };
  const int64_t rs = a.start_idx();
  const int64_t re = a.end_idx();
  if (inside(rs) && inside(re)) return MutationRef(std::make_shared<EmptyMutation>());
  return RangeWith(a, moved(rs), moved(re), int64_t{a.base_len()} - (be - bs));
}

// A copy of the record of `a`, of its class, with another base length.
template <typename T>
MutationRef WithBaseLen(const T& a, int64_t base_len) {
  auto copy = std::make_shared<T>(a.data());
  copy->set_base_len(base_len);
  return copy;
}

ErrorOr<MutationRef> DeleteRangePastRange(const MutationRef& a_ref, const DeleteRangeMutation& a,
                                          const DeleteRangeMutation& b) {
  // An id counts only together with the range type: two removals of different types with the same
  // id are unrelated, and both stay.
  if (a.range_type() == b.range_type() && a.id() == b.id()) {
    return MutationRef(std::make_shared<EmptyMutation>());
  }
  return a_ref;
}

// The rule of `past_insert` or `past_delete` when b changes the text, and `a` itself otherwise.
template <typename Self, typename PastInsert, typename PastDelete>
ErrorOr<MutationRef> FollowText(const MutationRef& a, const MutationRef& b,
                                const PastInsert& past_insert, const PastDelete& past_delete) {
  // The cast is unchecked: `a` has to be of class Self, which holds as long as the transformer was
  // looked up by the kind of `a`.
  const auto& self = static_cast<const Self&>(*a);
  if (const auto* insert = MutationCast<InsertTextMutation>(*b)) {
    // Compared only once `b` is known to change the text; against other kinds differing base
    // lengths are no error.
    RETURN_IF_ERROR(CheckBaseLen(self, *insert));
    return past_insert(self, *insert);
  }
  if (const auto* deletion = MutationCast<DeleteTextMutation>(*b)) {
    RETURN_IF_ERROR(CheckBaseLen(self, *deletion));
    return past_delete(self, *deletion);
  }
  return a;
}

}  // namespace

ErrorRef CheckBaseLen(const DocMutation& a, const DocMutation& b) {
  if (a.base_len() == b.base_len()) return {};
  return MakeError(kBaseLenMismatchCode,
                   Format("base_len not equal: {} != {}", a.base_len(), b.base_len()));
}

int64_t TextChange(const Mutation& mutation) {
  if (const auto* insert = MutationCast<InsertTextMutation>(mutation)) {
    return std::ssize(insert->text());
  }
  if (const auto* deletion = MutationCast<DeleteTextMutation>(mutation)) {
    return -(int64_t{deletion->end_index()} - deletion->start_index());
  }
  return 0;
}

std::optional<Span> CutByDeletion(Span a, Span b) {
  const int64_t length = b.end - b.begin;
  // A span that starts before the deletion always leaves a result, even when it is empty. [4, 8)
  // past [6, 10) ends at max(6, 8 - 4) = 6; a deletion wholly inside, [6, 8) in [4, 11), gives
  // max(6, 9) = 9.
  if (a.begin < b.begin) {
    return Span{a.begin, a.end < b.begin ? a.end : std::max(b.begin, a.end - length)};
  }
  // From the start of the deletion on, a begin inside it is pulled to that start. [8, 12) past [5,
  // 10) gives max(5, 3) = 5 and 12 - 5 = 7. An empty span here yields nothing, even behind the
  // deletion.
  const Span cut{std::max(b.begin, a.begin - length), a.end - length};
  if (cut.end <= cut.begin) return std::nullopt;
  return cut;
}

Span StretchByInsertion(Span a, int64_t at, int64_t length, AtStart at_start) {
  // Has to come before the next test, which would move the whole span for an insertion at its
  // start.
  if (at == a.begin && at_start == AtStart::kJoins) {
    return a.begin == a.end ? a : Span{a.begin, a.end + length};
  }
  if (at <= a.begin) return {a.begin + length, a.end + length};
  if (at < a.end) return {a.begin, a.end + length};
  return a;
}

ErrorOr<MutationRef> EmptyTextTransformer::Transform(const MutationRef& a, const MutationRef&,
                                                     bool) const {
  return a;
}

ErrorOr<MutationRef> InsertTextTransformer::Transform(const MutationRef& a, const MutationRef& b,
                                                      bool priority) const {
  return FollowText<InsertTextMutation>(
      a, b,
      [priority](const auto& self, const auto& insert) {
        return InsertPastInsert(self, insert, priority);
      },
      InsertPastDelete);
}

ErrorOr<MutationRef> DeleteTextTransformer::Transform(const MutationRef& a, const MutationRef& b,
                                                      bool) const {
  return FollowText<DeleteTextMutation>(a, b, DeletePastInsert, DeletePastDelete);
}

ErrorOr<MutationRef> InsertRangeTransformer::Transform(const MutationRef& a, const MutationRef& b,
                                                       bool) const {
  return FollowText<InsertRangeMutation>(a, b, RangePastInsert, RangePastDelete);
}

ErrorOr<MutationRef> DeleteRangeTransformer::Transform(const MutationRef& a, const MutationRef& b,
                                                       bool) const {
  const auto& self = static_cast<const DeleteRangeMutation&>(*a);
  const auto& other = AsDocMutation(*b);
  switch (other.kind()) {
    case MutationType::kInsertText:
    // Removing a range touches no text and is matched by type and id, so only the base length
    // follows the change.
    case MutationType::kDeleteText:
      RETURN_IF_ERROR(CheckBaseLen(self, other));
      return WithBaseLen(self, int64_t{self.base_len()} + TextChange(other));
    case MutationType::kDeleteRange:
      RETURN_IF_ERROR(CheckBaseLen(self, other));
      return DeleteRangePastRange(a, self, static_cast<const DeleteRangeMutation&>(other));
    default:
      return a;
  }
}

ErrorOr<MutationRef> UpdateDataTransformer::Transform(const MutationRef& a, const MutationRef& b,
                                                      bool) const {
  const auto& self = AsDocMutation(*a);
  const auto& other = AsDocMutation(*b);
  if (other.kind() != MutationType::kInsertText && other.kind() != MutationType::kDeleteText) {
    return a;
  }
  RETURN_IF_ERROR(CheckBaseLen(self, other));
  // The clone shares the drawing data, which nothing changes.
  std::shared_ptr<DocMutation> copy = self.Clone();
  copy->set_base_len(int64_t{self.base_len()} + TextChange(other));
  return MutationRef(std::move(copy));
}

ErrorOr<MutationRef> MultiMutationTransformer::Transform(const MutationRef& a, const MutationRef& b,
                                                         bool priority) const {
  switch (AsDocMutation(*b).kind()) {
    case MutationType::kInsertText:
    case MutationType::kDeleteText:
    case MutationType::kModifyProperty: {
      const auto& self = static_cast<const MultiMutation&>(*a);
      // The content runs as a list of its own past the single `b`, and a failure in it fails the
      // whole. If nothing remains, the result is a multi-mutation with empty content, not an
      // EmptyMutation.
      ASSIGN_OR_RETURN(auto lists, TransformMutations(*self.content(), {b}, priority, false));
      return MutationRef(std::make_shared<MultiMutation>(std::move(lists.first)));
    }
    default:
      return a;
  }
}

const std::shared_ptr<MutationTransformer>& GetMutationTransformer(MutationType kind) {
  // Indexed by kind; a kind past the end gets the last row, which passes everything unchanged.
  static const auto* const kTable = new std::array<std::shared_ptr<MutationTransformer>, 10>{
      std::make_shared<EmptyTextTransformer>(),     std::make_shared<InsertTextTransformer>(),
      std::make_shared<DeleteTextTransformer>(),    std::make_shared<ModifyPropertyTransformer>(),
      std::make_shared<ModifySettingTransformer>(), std::make_shared<InsertRangeTransformer>(),
      std::make_shared<DeleteRangeTransformer>(),   std::make_shared<MultiMutationTransformer>(),
      std::make_shared<UpdateDataTransformer>(),    std::make_shared<EmptyTextTransformer>(),
  };
  // The unsigned cast lets one comparison catch values on both sides of the table, since a
  // negative one wraps to a large index.
  const auto index = static_cast<size_t>(kind);
  return (*kTable)[index < kTable->size() ? index : kTable->size() - 1];
}

}  // namespace brevane::docs::core::doc::transformer
