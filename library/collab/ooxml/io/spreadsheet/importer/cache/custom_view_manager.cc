#include "collab/ooxml/io/spreadsheet/importer/cache/custom_view_manager.h"

namespace brevane::docs::ooxml::importer::sheet {

void CustomSheetViewManager::InitCustomViews(const model::CTCustomSheetViews& views) {
  for (const model::CTCustomSheetView& view : views.custom_sheet_view()) {
    views_.push_back({.view = std::make_shared<model::CTCustomSheetView>(view)});
  }
}

void CustomSheetViewManager::FilterHiddenByCell(const model::CTCell& cell,
                                                const model::CTRowSml& row) {
  for (const CustomView& view : views_) {
    if (view.filter) view.filter->FilterHiddenByCell(cell, row);
  }
}

}  // namespace brevane::docs::ooxml::importer::sheet
