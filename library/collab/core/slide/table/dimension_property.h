#pragma once

#include <google/protobuf/util/message_differencer.h>

#include <cstdint>

#include "collab/core/base/propertylist/property_list.h"

namespace brevane::docs::core::slide {

// The row heights or column widths of a table, one entry for each run of equal rows or columns.
// An entry with key p gives its value to the positions after the key before it (or from 0) up to
// and including p: it sits on the last position of its run. Positions after the largest key have
// none. Equal neighbours, compared as whole messages, are joined while need_merge() holds.
//
// A position or count outside the list's reach changes nothing.
template <typename T>
class DimensionProperty : public core::propertylist::PropertyList<T> {
  using Iterator = typename core::propertylist::PropertyList<T>::Iterator;

 public:
  bool need_merge() const { return need_merge_; }
  void set_need_merge(bool need_merge) { need_merge_ = need_merge; }

  // The entry whose run holds `position`, or the end.
  Iterator Covering(int64_t position) const {
    return position < 0 ? this->end() : this->FindCeiling(position);
  }

  // Makes room for `count` positions before `index`, which get an empty value. An empty list stays
  // empty: a table without heights gains none. Where no entry covers `index` (positions added at
  // the end), the new positions and any uncovered ones before them get an empty value, so that
  // every position keeps one.
  void Extend(int64_t index, int64_t count) {
    if (index < 0 || count <= 0 || this->empty()) return;
    if (Covering(index)) this->InsertSpace(index, count);
    Modify(index, count, T());
  }

  // Positions [index, index + count) take `value`; the runs around keep theirs and join it when
  // equal.
  void Modify(int64_t index, int64_t count, const T& value) {
    if (index < 0 || count <= 0) return;
    if (this->FindUpper(index)) {
      ModifyRange(index, count, value);
      return;
    }
    if (index > 0) {
      const Iterator at = this->FindExact(index);
      const T previous = at ? at.value() : T();
      const Iterator before = this->FindLower(index);
      if (!(before && before.position() == index - 1) && !Equals(previous, value)) {
        this->Insert(index - 1, previous);
        DoMergeIfNeed(index - 1);
      }
    }
    if (count > 1) {
      if (const Iterator at = this->FindExact(index)) this->Remove(at);
    }
    this->Insert(index + count - 1, value);
    DoMergeIfNeed(index + count - 1);
  }

  // Modify where some entry lies after `index`.
  void ModifyRange(int64_t index, int64_t count, const T& value) {
    if (index < 0 || count <= 0) return;
    const int64_t stop = index + count;
    if (index > 0) {
      const Iterator before = this->FindLower(index);
      if (!(before && before.position() == index - 1)) {
        if (const Iterator cover = Covering(index)) this->Insert(index - 1, T(cover.value()));
      }
    }
    const int64_t last = stop - 1;
    if (const Iterator cover = Covering(last)) {
      if (cover.position() >= stop) this->Insert(last, T(cover.value()));
    } else {
      this->Insert(last, value);
    }
    for (Iterator entry = Covering(index); entry;) {
      const int64_t key = entry.position();
      if (key >= stop) {
        DoMergeIfNeed(key);
        break;
      }
      this->SetData(entry, value);
      DoMergeIfNeed(key);
      entry = this->FindUpper(key);
    }
  }

  // Joins the entry at `key` with the one before it when their values are equal; the later one
  // stays.
  void DoMergeIfNeed(int64_t key) {
    if (!need_merge_) return;
    const Iterator entry = this->FindExact(key);
    if (!entry) return;
    const Iterator before = entry.Predecessor();
    if (before && Equals(before.value(), entry.value())) this->Remove(before);
  }

  // Removes the positions [index, index + count); the runs on both sides join when equal.
  void Delete(int64_t index, int64_t count) {
    if (index < 0 || count <= 0) return;
    const Iterator cover = Covering(index);
    if (!cover) return;
    if (index > 0) {
      const Iterator before = cover.Predecessor();
      if (!(before && before.position() == index - 1)) this->Insert(index - 1, T(cover.value()));
    }
    this->EraseSpace(index, count);
    if (const Iterator after = Covering(index)) DoMergeIfNeed(after.position());
  }

 private:
  static bool Equals(const T& a, const T& b) {
    return google::protobuf::util::MessageDifferencer::Equals(a, b);
  }

  bool need_merge_ = true;
};

}  // namespace brevane::docs::core::slide
