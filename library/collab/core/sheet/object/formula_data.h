// What the model keeps for the formula layer: the sheets as it sees them and the loading mark.
#pragma once

#include <absl/container/flat_hash_map.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "collab/ooxml/pb/sheet.pb.h"

namespace brevane::docs::core::sheet {

// The workbook's sheet ids in tab order, with the position of each. Each worksheet keeps its own
// copy, which its appliers keep current as sheets are inserted, deleted and moved.
class DependencyData {
 public:
  DependencyData() = default;
  // A repeated id keeps the position of its first place.
  explicit DependencyData(std::vector<std::string> sheet_ids) : sheet_ids_(std::move(sheet_ids)) {
    for (size_t i = 0; i < sheet_ids_.size(); ++i) positions_.try_emplace(sheet_ids_[i], i);
  }

  const std::vector<std::string>& sheet_ids() const { return sheet_ids_; }
  // The position of a sheet, or -1.
  int64_t PositionOf(const std::string& sheet_id) const {
    const auto found = positions_.find(sheet_id);
    return found == positions_.end() ? -1 : static_cast<int64_t>(found->second);
  }
  bool IsSheetExist(const std::string& sheet_id) const { return positions_.contains(sheet_id); }
  // The id at a position; empty past the ends.
  std::string GetSheetIdByIndex(int64_t index) const {
    if (index < 0 || static_cast<size_t>(index) >= sheet_ids_.size()) return {};
    return sheet_ids_[index];
  }
  // The run from one sheet to the other in tab order; empty when either is unknown.
  std::vector<std::string> GetSheetIdsAmongTwoSheets(const std::string& first,
                                                     const std::string& last) const {
    const int64_t a = PositionOf(first);
    const int64_t b = PositionOf(last);
    if (a < 0 || b < 0) return {};
    if (first == last) return {first};
    return {sheet_ids_.begin() + std::min(a, b), sheet_ids_.begin() + std::max(a, b) + 1};
  }
  // False when any of the three is unknown.
  bool IsSheetAmongTwoSheets(const std::string& sheet_id, const std::string& first,
                             const std::string& last) const {
    const int64_t a = PositionOf(first);
    const int64_t b = PositionOf(last);
    const int64_t at = PositionOf(sheet_id);
    return a >= 0 && b >= 0 && at >= 0 && std::min(a, b) <= at && at <= std::max(a, b);
  }

  // The id before position `index` (at the end for the length). Each answers false, changing
  // nothing, for a position past the end, which a stored mutation can carry.
  bool InsertSheet(size_t index, const std::string& sheet_id) {
    if (index > sheet_ids_.size()) return false;
    sheet_ids_.insert(sheet_ids_.begin() + static_cast<ptrdiff_t>(index), sheet_id);
    Reindex(index);
    return true;
  }
  bool DeleteSheet(size_t index) {
    if (index >= sheet_ids_.size()) return false;
    positions_.erase(sheet_ids_[index]);
    sheet_ids_.erase(sheet_ids_.begin() + static_cast<ptrdiff_t>(index));
    Reindex(index);
    return true;
  }
  // `to` is the sheet's final position: moving 0 to 2 in A B C D gives B C A D.
  bool Move(size_t from, size_t to) {
    if (from >= sheet_ids_.size() || to >= sheet_ids_.size()) return false;
    if (from == to) return true;
    const std::string id = sheet_ids_[from];
    sheet_ids_.erase(sheet_ids_.begin() + static_cast<ptrdiff_t>(from));
    sheet_ids_.insert(sheet_ids_.begin() + static_cast<ptrdiff_t>(to), id);
    Reindex(std::min(from, to));
    return true;
  }

 private:
  void Reindex(size_t first) {
    for (size_t i = first; i < sheet_ids_.size(); ++i) positions_[sheet_ids_[i]] = i;
  }

  std::vector<std::string> sheet_ids_;
  absl::flat_hash_map<std::string, size_t> positions_;
};

// The last row of a sheet loaded so far, -1 before the first; it follows inserted and deleted rows.
class HighWaterMark {
 public:
  int32_t mark() const { return mark_; }
  void set_mark(int32_t mark) { mark_ = mark; }

  void InsertDimension(int32_t index, int32_t count, model::STDimensionType type) {
    if (type != model::STDimensionType_row || index < 0 || count <= 0) return;
    if (mark_ + 1 >= index) mark_ += count;
  }
  void DeleteDimension(int32_t index, int32_t count, model::STDimensionType type) {
    if (type != model::STDimensionType_row || index < 0 || count <= 0 || mark_ < index) return;
    mark_ = index + count - 1 > mark_ ? index - 1 : mark_ - count;
  }

 private:
  int32_t mark_ = -1;
};

}  // namespace brevane::docs::core::sheet
