#include "collab/ooxml/io/spreadsheet/importer/transform/drawings.h"

#include "collab/ooxml/io/spreadsheet/importer/cache/sheet_util.h"

namespace brevane::docs::ooxml::importer::sheet {

ErrorOr<core::MutationList> BuildAddDrawingMutation(const model::CTWorksheet& worksheet,
                                                    WorksheetCache& sheet) {
  if (!worksheet.has_drawing()) return core::MutationList();
  DrawMutationCreater& creator =
      sheet.GetOrCreateDrawMutationCreater(sheet.part_context.lock().get());
  DrawingManager& drawings = creator.drawing_manager();
  if (worksheet.has_sheet_format_pr()) drawings.InitRowAndCol(worksheet.sheet_format_pr());
  for (const model::CTRowSml& row : worksheet.sheet_data().row()) {
    if (row.has_ht()) drawings.CollectRowHeight(row);
  }
  for (const model::CTCols& cols : worksheet.cols()) {
    for (model::CTCol col : cols.col()) {
      if (!col.has_width()) continue;
      col.mutable_width()->set_value(ColWidthToPx(col.width().value()));
      drawings.CollectColWidth(col);
    }
  }
  ASSIGN_OR_RETURN(core::MutationList mutations, creator.CreateMutation(sheet.sheet_info.id));
  const core::sheet::Location& edge = drawings.edge();
  (void)sheet.IntersectAndUpdateWorksheetRange(
      core::sheet::GridRange(sheet.sheet_info.id, core::sheet::Rect({0, 0}, edge)));
  return mutations;
}

}  // namespace brevane::docs::ooxml::importer::sheet
