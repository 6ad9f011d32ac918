/*
 * Keeps pane splits and custom sheet views in step with inserted and deleted rows and columns. The
 * manager passes a change to each view it owns, and the view shifts its dimensions and then its
 * split. A list owns the views while a map by id points into it, so adding, removing and copying
 * must treat the two together. A separate map translates between view rows and data rows.
 */
#include "collab/core/sheet/object/sheet_view.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace brevane::docs::core::sheet {
namespace {

// The split as a count, truncated toward zero to 32 bits. A file may hold any double here, so
// values past 32 bits are clamped and NaN reads as 0 rather than being converted.
int64_t SplitCount(double split) {
  if (std::isnan(split)) return 0;
  constexpr double kLowest = std::numeric_limits<int32_t>::min();
  constexpr double kHighest = std::numeric_limits<int32_t>::max();
  // Clamping must come before the cast, as converting a double that the integer type cannot hold
  // is undefined. 2.9 gives 2.
  return static_cast<int64_t>(std::clamp(split, kLowest, kHighest));
}

}  // namespace

void ShiftPaneSplit(model::CTPane& pane, model::STDimensionType dimension, bool insert,
                    int32_t index, int32_t count) {
  const bool rows = dimension == model::STDimensionType_row;
  google::protobuf::DoubleValue& split = rows ? *pane.mutable_y_split() : *pane.mutable_x_split();
  const int64_t frozen = SplitCount(split.value());
  if (insert) {
    // An insertion right at the split falls below the frozen part and leaves it unchanged. The sum
    // is 64-bit, so it may pass the 32-bit limit.
    if (index < frozen) split.set_value(static_cast<double>(frozen + count));
  } else if (frozen >= index) {
    // What lies before the deletion stays frozen: with 3 frozen, deleting 5 from 1 gives max(-2,
    // 1) = 1.
    const int64_t kept = std::max<int64_t>(frozen - count, index);
    if (kept > 0) {
      split.set_value(static_cast<double>(kept));
    } else {
      rows ? pane.clear_y_split() : pane.clear_x_split();
    }
  }
  if (pane.state() != model::STPaneState_frozen && pane.state() != model::STPaneState_frozenSplit) {
    return;
  }
  // A cell that does not parse is left as written, though the split has already moved.
  const ErrorOr<Location> parsed = ParseLocation(pane.top_left_cell().value());
  if (!parsed.ok()) return;
  Location cell = *parsed;
  // A reference into the cell, so the shift below shows up when the cell is formatted again.
  int64_t& at = rows ? cell.row : cell.col;
  if (insert) {
    if (index >= at) return;
    at += count;
  } else {
    if (at < index) return;
    // If the cell itself is deleted, it lands on the first index after the gap: A4 with 5 rows
    // deleted from 1 becomes A2.
    at = std::max<int64_t>(at - count, index);
  }
  pane.mutable_top_left_cell()->set_value(FormatLocation(cell));
}

void CustomSheetView::InsertDimension(int32_t index, int32_t count, model::STDimensionType type) {
  if (type == model::STDimensionType_row) {
    dimension.InsertRow(index, count);
  } else if (type == model::STDimensionType_col) {
    dimension.InsertCol(index, count);
  } else {
    return;
  }
  ShiftViewSplit(view_data, type, true, index, count);
}

void CustomSheetView::DeleteDimension(int32_t index, int32_t count, model::STDimensionType type) {
  if (type == model::STDimensionType_row) {
    dimension.DeleteRow(index, count);
  } else if (type == model::STDimensionType_col) {
    dimension.DeleteCol(index, count);
  } else {
    return;
  }
  ShiftViewSplit(view_data, type, false, index, count);
}

CustomSheetViewManager::CustomSheetViewManager(const CustomSheetViewManager& other)
    : active_view_id_(other.active_view_id_), sorted_row_map_(other.sorted_row_map_) {
  for (const auto& view : other.views_) {
    views_.push_back(std::make_unique<CustomSheetView>(*view));
  }
  for (const auto& [id, view] : other.views_by_id_) {
    // The clones stand in the same order as the originals, so an original's position finds its
    // clone. This relies on each mapped pointer being in the list.
    const auto position = std::find_if(other.views_.begin(), other.views_.end(),
                                       [view](const auto& v) { return v.get() == view; });
    views_by_id_[id] = views_[position - other.views_.begin()].get();
  }
}

CustomSheetViewManager& CustomSheetViewManager::operator=(const CustomSheetViewManager& other) {
  // Copies into a temporary and moves it in. The views stay at their addresses, so the map's
  // pointers remain valid.
  if (this != &other) *this = CustomSheetViewManager(other);
  return *this;
}

void CustomSheetViewManager::Add(const std::string& id, CustomSheetView view) {
  if (views_by_id_.contains(id)) return;
  // Each view has its own allocation, so pointers to it survive when the list grows.
  views_.push_back(std::make_unique<CustomSheetView>(std::move(view)));
  views_by_id_[id] = views_.back().get();
}

const CustomSheetView* CustomSheetViewManager::Get(const std::string& id) const {
  const auto found = views_by_id_.find(id);
  return found == views_by_id_.end() ? nullptr : found->second;
}

CustomSheetView* CustomSheetViewManager::Mutable(const std::string& id) {
  const auto found = views_by_id_.find(id);
  return found == views_by_id_.end() ? nullptr : found->second;
}

void CustomSheetViewManager::Remove(const std::string& id) {
  const auto found = views_by_id_.find(id);
  if (found == views_by_id_.end()) return;
  // The entry must go first, or it would still count as another id that keeps the view.
  views_by_id_.erase(found);
  std::erase_if(views_, [&id, this](const std::unique_ptr<CustomSheetView>& view) {
    if (view->view_data.guid().value() != id) return false;
    // A view kept under another id stays.
    return std::none_of(views_by_id_.begin(), views_by_id_.end(),
                        [&view](const auto& entry) { return entry.second == view.get(); });
  });
}

void CustomSheetViewManager::InsertDimension(int32_t index, int32_t count,
                                             model::STDimensionType type) {
  for (const auto& view : views_) view->InsertDimension(index, count, type);
}

void CustomSheetViewManager::DeleteDimension(int32_t index, int32_t count,
                                             model::STDimensionType type) {
  for (const auto& view : views_) view->DeleteDimension(index, count, type);
}

int32_t CustomSheetViewManager::GetDataRowByViewRow(int32_t view_row) const {
  const auto found = sorted_row_map_.find(view_row);
  return found == sorted_row_map_.end() ? view_row : found->second;
}

// Searches the map backwards from data row to view row, so its cost grows with the number of
// sorted rows.
int32_t CustomSheetViewManager::GetViewRowByDataRow(int32_t data_row) const {
  for (const auto& [view_row, row] : sorted_row_map_) {
    if (row == data_row) return view_row;
  }
  return data_row;
}

void CustomSheetViewManager::set_active_view_id(std::string id) {
  // Leaving the view drops its sort, while switching to another id keeps the map until it is
  // reset.
  if (id.empty()) sorted_row_map_.clear();
  active_view_id_ = std::move(id);
}

FilterView::FilterView(std::shared_ptr<const FilterRange> range) : filter_range(std::move(range)) {
  // Reads the member, as the parameter has been moved from. Without a range or filter the hidden
  // set stays empty.
  if (filter_range == nullptr || !filter_range->auto_filter().has_value()) return;
  for (const auto& row : filter_range->auto_filter()->hidden_rows()) {
    hidden_row_set.insert(row.value());
  }
}

}  // namespace brevane::docs::core::sheet
