#pragma once

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "collab/core/doc/propertylist/base/indexed_list.h"
#include "collab/core/doc/propertylist/base/list_modes.h"

namespace brevane::docs::core::doc::propertylist {

// One end of a range. Both ends share the range's message.
template <typename T>
struct PointNode {
  PointType type = PointType::kStart;
  std::shared_ptr<const T> value;  // Never null.

  std::string_view id() const { return value->id().value(); }
};

// The points at one position, in the order in which they came there. Never empty.
template <typename T>
struct RangeClass {
  std::vector<PointNode<T>> points;
};

template <typename T>
struct RangeNode {
  int64_t start = 0;
  int64_t end = 0;
  std::shared_ptr<const T> value;
};

// Ranges of the text, each named by the `id` of its message T; without one, by the empty id.
//
// The keys are the positions of the points themselves: the range [s, e) has one at s and one at e.
// So text inserted at a range's start lands inside it, and text inserted at its end behind it.
// These lists report no change diffs.
template <typename T>
class RangeList : public IndexedList<RangeClass<T>> {
 public:
  using Iterator = PositionIterator<RangeClass<T>>;

  // Adds the range [start, start + length). Does nothing when a number is negative or the id is
  // taken: to move a range, delete it first.
  void Modify(int64_t start, int64_t length, const T& message) {
    if (start < 0 || length < 0) return;
    RangeNode<T> range{start, start + length, std::make_shared<const T>(message)};
    if (this->rebuild_mode()) {
      rebuild_ranges_.push_back(std::move(range));
    } else {
      AddRange(range);
    }
  }

  // Points inside the deleted text or at its end move to `start`, but a range with both points
  // inside is removed. A point at `start` counts as inside only when that is 0.
  DocChangeDiffRef Delete(int64_t start, int64_t length) final {
    return Erase(start, length, start == 0 ? 0 : start + 1);
  }

  // As Delete, but the points at `start` stay outside the deleted text also when that is 0.
  void DeleteBehindStart(int64_t start, int64_t length) { Erase(start, length, start + 1); }

  // Moves the start points at `position` of the ranges that end behind it one place on, behind the
  // character there, which text inserted at a range's start otherwise lands in front of. O(k log n)
  // for the k points there.
  void StartBehind(int64_t position) {
    const Iterator entry = this->FindExact(position);
    if (!entry) return;
    std::vector<PointNode<T>> moving;
    for (const PointNode<T>& point : entry.value().points) {
      if (point.type == PointType::kStart && FindRange(point.id()).end > position) {
        moving.push_back(point);
      }
    }
    for (const PointNode<T>& point : moving) {
      DeletePoint(point.id(), position, PointType::kStart);
      Place(position + 1, point);
    }
  }

  // Removes the range `id`. False when there is none.
  bool DeleteByKey(std::string_view id) {
    const Int64Range range = FindRange(id);
    return range.IsValid() && DeletePoint(id, range.start, PointType::kStart) &&
           DeletePoint(id, range.end, PointType::kEnd);
  }

  // Removes one point. The other one keeps the id taken. False when there is no such point.
  bool DeletePoint(std::string_view id, int64_t position, PointType type) {
    const Iterator entry = this->FindExact(position);
    if (!entry) return false;
    RangeClass<T> rest = entry.value();
    const auto matches = [&](const PointNode<T>& point) {
      return point.type == type && point.id() == id;
    };
    if (std::erase_if(rest.points, matches) == 0) return false;
    if (rest.points.empty()) {
      this->Remove(entry);
    } else {
      this->SetData(entry, std::move(rest));
    }
    return true;
  }

  // Where the range `id` is, or kInvalidInt64Range unless it has both its points. O(log n).
  Int64Range FindRange(std::string_view id) const {
    const std::vector<Iterator> points = this->FindAllById({id});
    if (points.size() != 2) return kInvalidInt64Range;
    return {points.front().position(), points.back().position()};
  }

  // The ranges that have both their points and one of them in [first, last], in the order of the
  // later one. O(k log n) for the k points in the span.
  std::vector<RangeNode<T>> FindRangesMeeting(int64_t first, int64_t last) const {
    std::vector<RangeNode<T>> ranges;
    std::unordered_set<const T*> seen;
    for (Iterator it = this->FindCeiling(first); it && it.position() <= last; ++it) {
      for (const PointNode<T>& point : it.value().points) {
        if (!seen.insert(point.value.get()).second) continue;
        const Int64Range range = FindRange(point.id());
        if (range.IsValid()) ranges.push_back({range.start, range.end, point.value});
      }
    }
    std::ranges::stable_sort(ranges, {}, &RangeNode<T>::end);
    return ranges;
  }

  // Every range that has both its points, in the order of the later one.
  std::vector<RangeNode<T>> FindAllRanges() const {
    std::vector<RangeNode<T>> ranges;
    std::unordered_map<const T*, int64_t> starts;
    this->Walk([&](int64_t position, const RangeClass<T>& entry) {
      for (const PointNode<T>& point : entry.points) {
        const auto [first, is_first] = starts.try_emplace(point.value.get(), position);
        if (!is_first) ranges.push_back({first->second, position, point.value});
      }
    });
    return ranges;
  }

 private:
  std::vector<EntryId> IdsOf(const RangeClass<T>& entry) const final {
    std::vector<EntryId> ids;
    for (const PointNode<T>& point : entry.points) ids.push_back({point.id()});
    return ids;
  }

  // Ranges that were parked join those of the list like any others.
  void FlushRebuildData() final {
    for (const RangeNode<T>& range : std::exchange(rebuild_ranges_, {})) AddRange(range);
  }

  void AddRange(const RangeNode<T>& range) {
    if (!this->FindAllById({range.value->id().value()}).empty()) return;
    Place(range.start, {PointType::kStart, range.value});
    Place(range.end, {PointType::kEnd, range.value});
  }

  // Deletes the text [start, start + length) and the keys [first_key, first_key + length).
  DocChangeDiffRef Erase(int64_t start, int64_t length, int64_t first_key) {
    if (start < 0 || length < 1) return nullptr;
    std::map<std::string_view, PointNode<T>> orphans;
    std::vector<PointNode<T>> at_end;
    for (Iterator it = this->FindCeiling(first_key); it && it.position() < first_key + length;
         ++it) {
      if (it.position() == start + length) {
        at_end = it.value().points;
        continue;
      }
      for (const PointNode<T>& point : it.value().points) {
        if (orphans.erase(point.id()) == 0) orphans.emplace(point.id(), point);
      }
    }
    this->EraseSpace(first_key, length);
    // From the start of the text the points at the deleted text's end have moved to `start`
    // already, in front of those that come from inside it: they go behind them, as they stood.
    if (first_key == start) {
      if (const Iterator moved = this->FindExact(start)) {
        at_end = moved.value().points;
        this->Remove(moved);
      }
    }
    for (const auto& [id, point] : orphans) Place(start, point);
    for (const PointNode<T>& point : at_end) Place(start, point);
    return nullptr;
  }

  // One search finds the entry at `position`, or the neighbours that a new one goes between.
  void Place(int64_t position, const PointNode<T>& point) {
    const PositionTreeCore::Around around = this->entries().FindAround(position);
    if (around.floor.id != kNilNode && around.floor.position == position) {
      const Iterator entry = this->At(around.floor.id);
      this->MutableValue(entry).points.push_back(point);
      this->AfterNaming(entry, {point.id()});
    } else {
      this->AddBetween(around, position, RangeClass<T>{{point}});
    }
  }

  std::vector<RangeNode<T>> rebuild_ranges_;
};

}  // namespace brevane::docs::core::doc::propertylist
