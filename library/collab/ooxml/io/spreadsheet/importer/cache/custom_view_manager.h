// The custom views of the worksheet being read, each with the filter that learns which rows its
// AutoFilter hides while the cells are read.
#pragma once

#include <memory>
#include <vector>

#include "collab/ooxml/io/spreadsheet/importer/cache/filter_manager.h"
#include "collab/ooxml/io/spreadsheet/importer/cache/worksheet_cache.h"
#include "collab/ooxml/pb/sheet.pb.h"

namespace brevane::docs::ooxml::importer::sheet {

struct CustomView {
  // Of the view's own AutoFilter, which tries the cells of every row; null without one.
  std::shared_ptr<FilterManager> filter;
  // A copy of the view's record, which the mutation builder completes.
  std::shared_ptr<model::CTCustomSheetView> view;
};

// One per worksheet that has custom views; hides no row of the sheet itself.
class CustomSheetViewManager final : public SheetFilter {
 public:
  // Appends a view for each of `views`, in order, each AutoFilter with its filter manager.
  void InitCustomViews(const model::CTCustomSheetViews& views,
                       const std::shared_ptr<const WorkbookCache>& workbook);

  void FilterHiddenByRow(const model::CTRowSml&) override {}
  // Offers the cell to the filter of every view that has one.
  void FilterHiddenByCell(const model::CTCell& cell, const model::CTRowSml& row) override;
  bool HidesRow(int64_t) const override { return false; }

  const std::vector<CustomView>& views() const { return views_; }

 private:
  std::vector<CustomView> views_;
};

}  // namespace brevane::docs::ooxml::importer::sheet
