#pragma once

#include <absl/container/flat_hash_map.h>
#include <absl/container/flat_hash_set.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "collab/core/sheet/object/workbook_range.h"
#include "collab/core/sheet/store/dimension.h"
#include "collab/ooxml/pb/sheet.pb.h"

namespace brevane::docs::core::sheet {

// The one rule by which a pane's split and, for a frozen pane, its top-left cell follow inserted
// and deleted rows (y_split) or columns (x_split). A split is read as a count whatever the state,
// truncated to an integer; a deletion that leaves no frozen row clears it.
void ShiftPaneSplit(model::CTPane& pane, model::STDimensionType dimension, bool insert,
                    int32_t index, int32_t count);

// Applies the rule to a view record (model::CTSheetView or model::CTCustomSheetView) when it has a
// pane with the split of that dimension.
template <typename View>
void ShiftViewSplit(View& view, model::STDimensionType dimension, bool insert, int32_t index,
                    int32_t count) {
  if (!view.has_pane()) return;
  const bool has_split = dimension == model::STDimensionType_row ? view.pane().has_y_split()
                                                                 : view.pane().has_x_split();
  if (has_split) ShiftPaneSplit(*view.mutable_pane(), dimension, insert, index, count);
}

// A named view with its own pane, selection, print settings and filter link, and its own row and
// column properties.
struct CustomSheetView {
  explicit CustomSheetView(model::CTCustomSheetView data) : view_data(std::move(data)) {}

  void SetCustomSheetViewData(const model::CTCustomSheetView& data) { view_data = data; }
  void SetRowProperty(int64_t first, int64_t last, const model::CTRowSml& row) {
    dimension.ModifyRow(first, last, row);
  }
  void SetColProperty(int64_t first, int64_t last, const model::CTCol& col) {
    dimension.ModifyCol(first, last, col);
  }
  void InsertDimension(int32_t index, int32_t count, model::STDimensionType type);
  void DeleteDimension(int32_t index, int32_t count, model::STDimensionType type);

  model::CTCustomSheetView view_data;
  Dimension dimension;
};

// The custom views of one sheet by id, the active one, and the row map of its sorted filter. A copy
// copies the views, so that each copy changes only its own.
class CustomSheetViewManager {
 public:
  CustomSheetViewManager() = default;
  CustomSheetViewManager(const CustomSheetViewManager& other);
  CustomSheetViewManager& operator=(const CustomSheetViewManager& other);

  // Refused for an id already present.
  void Add(const std::string& id, CustomSheetView view);
  // The view, or null; the pointer is valid until the next Add or Remove.
  const CustomSheetView* Get(const std::string& id) const;
  CustomSheetView* Mutable(const std::string& id);
  void Remove(const std::string& id);

  // Visits every view in the order added.
  void InsertDimension(int32_t index, int32_t count, model::STDimensionType type);
  void DeleteDimension(int32_t index, int32_t count, model::STDimensionType type);

  // Rows of the active view's sorted filter: the data row shown at a view row, and back.
  int32_t GetDataRowByViewRow(int32_t view_row) const;
  int32_t GetViewRowByDataRow(int32_t data_row) const;
  void ResetSort(std::map<int32_t, int32_t> map) { sorted_row_map_ = std::move(map); }

  const std::vector<std::unique_ptr<CustomSheetView>>& views() const { return views_; }
  const std::string& active_view_id() const { return active_view_id_; }
  // An empty id makes no view active, and empties the row map.
  void set_active_view_id(std::string id);

 private:
  std::vector<std::unique_ptr<CustomSheetView>> views_;
  absl::flat_hash_map<std::string, CustomSheetView*> views_by_id_;
  std::string active_view_id_;
  std::map<int32_t, int32_t> sorted_row_map_;
};

// A snapshot of the rows that a filter hides.
struct FilterView {
  explicit FilterView(std::shared_ptr<const FilterRange> range);

  std::shared_ptr<const FilterRange> filter_range;
  absl::flat_hash_set<int32_t> hidden_row_set;
};

}  // namespace brevane::docs::core::sheet
