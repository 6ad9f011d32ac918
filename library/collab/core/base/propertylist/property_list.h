#pragma once

#include <cstdint>
#include <utility>

#include "collab/core/base/protoutil/merge.h"
#include "collab/core/base/tree/position_tree.h"

namespace brevane::docs::core::propertylist {

// A span of positions [start, end); {-1, -1} for none.
struct Span {
  int64_t start = -1;
  int64_t end = -1;

  bool operator==(const Span&) const = default;
};

// Property messages of type T kept along a sequence of positions, one entry a span. The entry with
// key p stands for the positions from the key before it (or 0) up to p - 1; positions at or after
// the largest key have no properties. Equal neighbours are never joined: the list never compares
// two values.
//
// Opening room in front of position i is the tree's InsertSpace(i + 1, n): the span that holds i
// grows, and at a span boundary the span that starts there. Every operation is O(log n), and a copy
// of the list shares its storage with its source until either changes.
template <typename T>
class PropertyList : public PositionTree<T> {
  using Tree = PositionTree<T>;

 public:
  using Iterator = typename Tree::Iterator;

  PropertyList() = default;
  PropertyList(const PropertyList&) = default;
  PropertyList& operator=(const PropertyList&) = default;
  virtual ~PropertyList() = default;

  // The value at exactly `key`, or null.
  const T* Find(int64_t key) const {
    const Iterator entry = key < 0 ? this->end() : this->FindExact(key);
    return entry ? &entry.value() : nullptr;
  }

  // The span that holds `position`. A position equal to a key lies in the next span.
  Span Range(int64_t position) const {
    if (position < 0) return {};
    const Iterator upper = this->FindUpper(position);
    if (!upper) return {};
    const Iterator before = upper.Predecessor();
    return {before ? before.position() : 0, upper.position()};
  }

  // Whether an entry holding `value` is kept from every merge.
  virtual bool IsPlaceholder(const T& /*value*/) const { return false; }

  // Merges `message` into the entry at exactly `position`, unless it is a placeholder; where there
  // is none, a copy of `message` becomes a new entry, which takes the front of the span it cuts.
  // A merge that fails part-way keeps what it merged. A negative position changes nothing.
  void Modify(int64_t position, const T& message) {
    if (position < 0) return;
    const Iterator entry = this->FindExact(position);
    if (!entry) {
      this->Insert(position, message);
      return;
    }
    if (IsPlaceholder(entry.value())) return;
    static_cast<void>(protoutil::Merge(&this->MutableValue(entry), message));
  }

  // Merges `message` into every entry whose span lies in [start, end), then Modify(end). With
  // kCut, an entry that the span's edges cross is cut there first, each part keeping its value,
  // so that the positions outside keep their properties; a placeholder is never cut. Where no
  // entry lies at or after `start` this is Modify(end), whose new entry then takes the positions
  // before `start` that have no properties, as a span set after the last one always has.
  enum class Edges { kCut, kKeep };
  void ModifyAcross(int64_t start, int64_t end, const T& message, Edges edges) {
    if (start < 0 || end <= start) return;
    if (edges == Edges::kCut) {
      Cut(start);
      Cut(end);
    }
    for (Iterator entry = this->FindUpper(start); entry && entry.position() < end; ++entry) {
      if (!IsPlaceholder(entry.value())) {
        static_cast<void>(protoutil::Merge(&this->MutableValue(entry), message));
      }
    }
    Modify(end, message);
  }

  // Removes the positions [start, start + length). The front of a span whose end is removed joins
  // the span behind it.
  void Delete(int64_t start, int64_t length) {
    if (start < 0) {
      length += start;
      start = 0;
    }
    this->EraseSpace(start + 1, length);
  }

 private:
  // Gives the positions before `position` of the span that holds it an entry of their own, with
  // a copy of the span's value.
  void Cut(int64_t position) {
    if (position <= 0 || this->FindExact(position)) return;
    const Iterator holder = this->FindUpper(position);
    if (!holder || IsPlaceholder(holder.value())) return;
    T front = holder.value();
    this->Insert(position, std::move(front));
  }
};

}  // namespace brevane::docs::core::propertylist
