#pragma once

#include <cstdint>
#include <optional>
#include <utility>

#include "collab/core/base/tree/position_tree.h"

namespace brevane::docs::core {

// A position tree of spans that are never empty and never overlap. An entry's position is the start
// of its span and the member `length` of its value the length.
template <typename T>
class RangeTree : public PositionTree<T> {
 public:
  using Iterator = PositionIterator<T>;

  // A span, or the end, and an offset from the start of that span.
  struct Place {
    Iterator span;
    int64_t offset = 0;
  };

  // The spans on either side of a free stretch; the end where there is none.
  struct Neighbours {
    Iterator preceding;
    Iterator following;
  };

  static int64_t EndOf(Iterator span) { return span.position() + span.value().length; }

  // The span that holds `position`, or the end.
  Place Find(int64_t position) const {
    const PositionTreeCore::Located floor = this->core().FindFloor(position);
    const Place place = {this->At(floor.id), position - floor.position};
    return place.span && place.offset < place.span.value().length ? place : Place{this->end()};
  }

  // The span that a boundary at `position` would cut in two, or the end.
  Place FindForInsertSpace(int64_t position) const {
    const Place place = Find(position);
    return place.offset > 0 ? place : Place{this->end()};
  }

  // The neighbours of [start, start + length), or nothing if it overlaps a span.
  std::optional<Neighbours> FindForInsert(int64_t start, int64_t length) const {
    const Iterator preceding = this->FindLower(start + length);
    if (preceding && EndOf(preceding) > start) return std::nullopt;
    return Neighbours{preceding, preceding ? preceding.Successor() : this->begin()};
  }

  // These move one end of a span and nothing else. The span must stay clear of its neighbours and
  // at least one position long.
  void ExtendRight(Iterator span, int64_t count) { this->MutableValue(span).length += count; }
  void ExtendLeft(Iterator span, int64_t count) {
    ExtendRight(span, count);
    this->Move(span, -count);
  }
  void CutLeft(Iterator span, int64_t count) { ExtendLeft(span, -count); }
  void CutRight(Iterator span, int64_t keep) { this->MutableValue(span).length = keep; }

  // Cuts a span in two at an offset inside it. Returns the second part, whose value is that of the
  // first but for its length.
  Iterator Split(Place place) {
    T tail = place.span.value();
    tail.length -= place.offset;
    CutRight(place.span, place.offset);
    return this->Insert(place.span.position() + place.offset, std::move(tail));
  }
};

}  // namespace brevane::docs::core
