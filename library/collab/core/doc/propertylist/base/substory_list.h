#pragma once

#include <cstdint>
#include <vector>

#include "collab/core/doc/propertylist/base/indexed_list.h"

namespace brevane::docs::core::doc::propertylist {

// The begin and end marks of the sub-stories of one kind, which never nest. T has `is_begin`, true
// on a begin mark, and `id`, by which FindAllById({id}) finds the marks of a sub-story.
template <typename T>
class SubstoryList : public IndexedList<T> {
 public:
  using IndexedList<T>::IndexedList;

 protected:
  std::vector<EntryId> IdsOf(const T& mark) const override {
    if (!mark.has_id()) return {};
    return {{mark.id().value()}};
  }
};

// The marks of headers, footers or text boxes.
template <typename T>
class SubstoryPlaceholder final : public SubstoryList<T> {
 public:
  SubstoryPlaceholder() : SubstoryList<T>({.reports = ListPolicy::Reports::kOwnMark}) {}

  // From the key of a begin mark to that of its end mark, for every position from one to the other.
  Int64Range Range(int64_t position) const override {
    const auto mark = this->FindCeiling(position);
    if (position < 0 || !mark) return kInvalidInt64Range;
    const bool is_begin = mark.value().is_begin().value();
    if (is_begin && mark.position() != position) return kInvalidInt64Range;
    const auto begin = is_begin ? mark : mark.Predecessor();
    const auto end = is_begin ? mark.Successor() : mark;
    return begin && end ? Int64Range{begin.position(), end.position()} : kInvalidInt64Range;
  }

  // A deletion reports nothing.
  Int64Range GetDeleteImpactedRange(int64_t start, int64_t length) const override {
    return {start, start + length};
  }
};

}  // namespace brevane::docs::core::doc::propertylist
