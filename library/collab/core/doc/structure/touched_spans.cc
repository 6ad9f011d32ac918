/*
 * Rebases positions as a command's mutations come in: each insertion or deletion first shifts the
 * spans and typed pieces recorded so far, then adds its own. Calls must therefore follow the order
 * in which the mutations apply, since a position means nothing in other coordinates. Changed spans
 * and typed pieces are two separate sorted lists. Both are bounded, but past the bound the spans
 * collapse into one while the typed pieces are given up.
 */
#include "collab/core/doc/structure/touched_spans.h"

#include <algorithm>
#include <cstddef>
#include <iterator>

#include "collab/core/doc/structure/structure_marks.h"

namespace brevane::docs::core::doc {
namespace {

// Beyond this many spans a command is judged over one span that covers them all, so that one of
// many scattered changes costs no more than a pass over what lies between them.
constexpr size_t kMaxSpans = 256;

}  // namespace

bool TouchedSpans::HoldsStructure(std::u16string_view text) {
  return std::ranges::any_of(text, TakesStructure);
}

void TouchedSpans::Inserted(int64_t position, int64_t length, bool structural, size_t mutation) {
  // With 3 units put in at 5, a span 5 to 9 moves to 8 to 12 and one from 2 to 5 grows to 8;
  // either way it meets the new span, so Add joins them.
  for (Span& span : spans_) {
    if (span.range.start >= position) span.range.start += length;
    if (span.range.end >= position) span.range.end += length;
  }
  Add({{position, position + length}, mutation, structural});
  if (typed_lost_ || length <= 0) return;
  // Text typed inside or beside typed text joins it; the pieces behind move on.
  auto at = std::ranges::lower_bound(typed_, position, {}, &Int64Range::end);
  // The search finds the first piece ending at or behind the position, so typing right at a
  // piece's end extends it: 5 to 8 with 2 units at 8 becomes 5 to 10.
  if (at != typed_.end() && at->start <= position) {
    at->end += length;
  } else {
    at = typed_.insert(at, {position, position + length});
  }
  for (auto behind = std::next(at); behind != typed_.end(); ++behind) {
    behind->start += length;
    behind->end += length;
  }
  // The loss is permanent: an empty list alone would let later insertions fill it again and make
  // Typed answer from a partial record.
  if (typed_.size() > kMaxSpans) {
    typed_.clear();
    typed_lost_ = true;
  }
}

void TouchedSpans::Deleting(const Document& document, int64_t start, int64_t end, size_t mutation) {
  const int64_t length = end - start;
  // Deleting 4 to 9 takes 12 to 7, and 6, which lay inside, to 4.
  const auto map = [&](int64_t x) { return x <= start ? x : (x >= end ? x - length : start); };
  for (Span& span : spans_) span.range = {map(span.range.start), map(span.range.end)};
  bool structural = false;
  document.ForEachTextChunk(start, length, [&](std::u16string_view chunk) {
    structural = structural || std::ranges::any_of(chunk, TakesStructure);
  });
  Add({{start, start}, mutation, structural});
  for (Int64Range& piece : typed_) piece = {map(piece.start), map(piece.end)};
  std::erase_if(typed_, [](Int64Range piece) { return piece.start >= piece.end; });
  // Pieces that the deletion closed up between meet now.
  for (size_t i = 1; i < typed_.size(); ++i) {
    // Pieces 2 to 4 and 9 to 12 become 2 to 4 and 4 to 7 after deleting 4 to 9, and join as 2 to
    // 7. Stepping back compares the grown piece with its next neighbour.
    if (typed_[i - 1].end == typed_[i].start) {
      typed_[i - 1].end = typed_[i].end;
      typed_.erase(typed_.begin() + static_cast<std::ptrdiff_t>(i--));
    }
  }
}

bool TouchedSpans::Typed(int64_t at) const {
  const auto piece = std::ranges::upper_bound(typed_, at, {}, &Int64Range::start);
  return piece != typed_.begin() && at < std::prev(piece)->end;
}

void TouchedSpans::Changed(int64_t key, size_t mutation) {
  // The span covers the unit in front of the key, which key 0 does not have.
  if (key < 1) return;
  Add({{key - 1, key}, mutation, false});
}

void TouchedSpans::RangeChanged(std::string id, bool deleted, size_t mutation,
                                std::vector<std::string> pieces, Int64Range extent) {
  ranges_.push_back({std::move(id), deleted, mutation, std::move(pieces), extent});
}

void TouchedSpans::Add(Span added) {
  auto at = std::ranges::lower_bound(spans_, added.range.start, {},
                                     [](const Span& span) { return span.range.start; });
  at = spans_.insert(at, added);
  // Merge with the neighbours that it meets, before and after.
  auto first = at;
  while (first != spans_.begin() && std::prev(first)->range.end >= first->range.start) --first;
  auto last = at;
  while (std::next(last) != spans_.end() && std::next(last)->range.start <= last->range.end) {
    ++last;
  }
  if (first != last) {
    Span merged = *first;
    for (auto it = std::next(first); it != std::next(last); ++it) {
      merged.range.start = std::min(merged.range.start, it->range.start);
      merged.range.end = std::max(merged.range.end, it->range.end);
      // The later mutation wins, so a merged span names the last one that changed anything in it.
      merged.mutation = std::max(merged.mutation, it->mutation);
      merged.structural = merged.structural || it->structural;
    }
    *first = merged;
    spans_.erase(std::next(first), std::next(last));
  }
  if (spans_.size() > kMaxSpans) {
    Span all = spans_.front();
    for (const Span& span : spans_) {
      all.range.end = std::max(all.range.end, span.range.end);
      all.mutation = std::max(all.mutation, span.mutation);
      all.structural = all.structural || span.structural;
    }
    spans_.assign(1, all);
  }
}

}  // namespace brevane::docs::core::doc
