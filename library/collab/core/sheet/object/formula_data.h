// What the model keeps for the formula layer: the sheets as it sees them and the loading mark.
#pragma once

#include <absl/container/flat_hash_map.h>

#include <cstdint>
#include <string>
#include <vector>

#include "collab/ooxml/pb/sheet.pb.h"

namespace brevane::docs::core::sheet {

// The workbook's sheet ids in tab order, with the position of each.
class DependencyData {
 public:
  DependencyData() = default;
  explicit DependencyData(std::vector<std::string> sheet_ids) : sheet_ids_(std::move(sheet_ids)) {
    for (size_t i = 0; i < sheet_ids_.size(); ++i) positions_[sheet_ids_[i]] = i;
  }

  const std::vector<std::string>& sheet_ids() const { return sheet_ids_; }
  // The position of a sheet, or -1.
  int64_t PositionOf(const std::string& sheet_id) const {
    const auto found = positions_.find(sheet_id);
    return found == positions_.end() ? -1 : static_cast<int64_t>(found->second);
  }

 private:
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
