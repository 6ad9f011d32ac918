/*
 * Copies the custom views of a worksheet and builds a filter for each view that has an AutoFilter.
 * InitCustomViews has to run before the cells are offered, since FilterHiddenByCell reaches only
 * the filters that exist by then. Views without an AutoFilter stay in the list and are passed
 * over.
 */
#include "collab/ooxml/io/spreadsheet/importer/cache/custom_view_manager.h"

namespace brevane::docs::ooxml::importer::sheet {

void CustomSheetViewManager::InitCustomViews(const model::CTCustomSheetViews& views,
                                             const std::shared_ptr<const WorkbookCache>& workbook) {
  for (const model::CTCustomSheetView& view : views.custom_sheet_view()) {
    CustomView& added = views_.emplace_back();
    added.view = std::make_shared<model::CTCustomSheetView>(view);
    if (!view.has_auto_filter()) continue;
    added.filter = std::make_shared<FilterManager>(workbook, true);
    added.filter->InitFilterInfo(view.auto_filter(), "");
  }
}

void CustomSheetViewManager::FilterHiddenByCell(const model::CTCell& cell,
                                                const model::CTRowSml& row) {
  for (const CustomView& view : views_) {
    if (view.filter) view.filter->FilterHiddenByCell(cell, row);
  }
}

}  // namespace brevane::docs::ooxml::importer::sheet
