/*
 * Turns a slide table into a graphic frame appended to a group: identity and properties first,
 * then the grid, the rows with their cells, and the merges. Rows and cells are all created before
 * merges are marked, since marking looks them up by index. The properties, grid and rows share one
 * table message, reached again through the mutable accessors.
 */
#include "collab/core/slide/table/table.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "collab/ooxml/io/presentation/exporter/shape/shape_packers.h"

namespace brevane::docs::ooxml::exporter::slide {
namespace {

constexpr std::string_view kTableUri = "http://schemas.openxmlformats.org/drawingml/2006/table";

// A width or height the model lacks is written as 0, so that the table stays whole.
double LengthOr0(const ErrorOr<double>& length) { return length.ok() ? length.GetOr(0.0) : 0.0; }

}  // namespace

// A null table returns an error before the group is touched; otherwise exactly one frame is added.
ErrorRef PackTableToGroupShape(const std::shared_ptr<core::slide::Table>& table,
                               model::CTGroupShapePml& group) {
  if (table == nullptr) return MakeError(15035, "PackTableToGroupShape failed for table nullptr");
  model::CTGraphicalObjectFramePml& frame =
      *group.add_eg_group_shape_pml()->mutable_graphic_frame();
  model::CTGraphicalObjectFrameNonVisualPml& nv = *frame.mutable_nv_graphic_frame_pr();
  nv.mutable_c_nv_pr()->mutable_id()->set_value(table->id());
  nv.mutable_c_nv_pr()->mutable_name();
  nv.mutable_c_nv_graphic_frame_pr();
  nv.mutable_nv_pr();
  if (table->table_properties() != nullptr) {
    *frame.mutable_graphic()->mutable_graphic_data()->mutable_tbl()->mutable_tbl_pr() =
        *table->table_properties();
  }
  if (table->nv_props() != nullptr) {
    ConvertGraphicalObjectFrameNonVisualProps(*table->nv_props(), frame);
  }
  // A frame has a transform, if only an empty one where a new table was given none.
  frame.mutable_xfrm();
  if (table->transform() != nullptr) *frame.mutable_xfrm() = *table->transform();

  const int64_t rows = table->row_count();
  const int64_t cols = table->col_count();
  // Without rows no grid is written, and without table properties either, this function itself
  // creates no graphic.
  if (rows > 0) {
    model::CTTableDmlA& tbl = *frame.mutable_graphic()->mutable_graphic_data()->mutable_tbl();
    model::CTTableGrid& grid = *tbl.mutable_tbl_grid();
    for (int64_t col = 0; col < cols; ++col) {
      grid.add_grid_col()->mutable_w()->set_value(LengthOr0(table->GetColWidth(col)));
    }
    for (int64_t row = 0; row < rows; ++row) {
      model::CTTableRow& tr = *tbl.add_tr();
      tr.mutable_h()->set_value(LengthOr0(table->GetRowHeight(row)));
      for (int64_t col = 0; col < cols; ++col) {
        model::CTTableCell& tc = *tr.add_tc();
        const std::shared_ptr<core::slide::Cell> cell = table->GetCell(row, col);
        // The cell added above stays, though empty, so every row keeps one cell per column and the
        // merge pass can index it.
        if (cell == nullptr) continue;
        if (cell->properties != nullptr) *tc.mutable_tc_pr() = *cell->properties;
        if (!cell->text_body.text().empty()) FillTextBody(cell->text_body, *tc.mutable_tx_body());
      }
    }
    // Each merged area, clipped to the table: its first cell spans it, the others are covered.
    for (const core::slide::TableRange& range : table->merge_manager()->merged_ranges()) {
      // Range ends are inclusive. In a table of 3 rows, a range over rows 1 to 5 is clipped to 1
      // to 2, a span of 2.
      const int64_t first_row = std::max<int64_t>(range.start().row, 0);
      const int64_t first_col = std::max<int64_t>(range.start().col, 0);
      const int64_t last_row = std::min(range.end().row, rows - 1);
      const int64_t last_col = std::min(range.end().col, cols - 1);
      // A range wholly outside is skipped: starting at row 4 of 3 gives a last row of 2.
      if (last_row < first_row || last_col < first_col) continue;
      const auto row_span = static_cast<int32_t>(last_row - first_row + 1);
      const auto col_span = static_cast<int32_t>(last_col - first_col + 1);
      for (int64_t row = first_row; row <= last_row; ++row) {
        model::CTTableRow& tr = *tbl.mutable_tr(static_cast<int>(row));
        for (int64_t col = first_col; col <= last_col; ++col) {
          model::CTTableCell& tc = *tr.mutable_tc(static_cast<int>(col));
          // Edge cells carry spans too. For 2 rows by 3 columns, the first cell gets row span 2
          // and grid span 3, the rest of the top row gets row span 2 and a horizontal merge, the
          // cell below the first gets grid span 3 and a vertical merge, and the others get both
          // merges.
          if (row == first_row && row_span > 1) tc.mutable_row_span()->set_value(row_span);
          if (row != first_row) tc.mutable_v_merge()->set_value(true);
          if (col != first_col) tc.mutable_h_merge()->set_value(true);
          if (col == first_col && col_span > 1) tc.mutable_grid_span()->set_value(col_span);
        }
      }
    }
  }
  // Checked first because the mutable accessors would create an empty graphic.
  if (frame.has_graphic() && frame.graphic().has_graphic_data()) {
    frame.mutable_graphic()->mutable_graphic_data()->mutable_uri()->set_value(
        std::string(kTableUri));
  }
  return {};
}

}  // namespace brevane::docs::ooxml::exporter::slide
