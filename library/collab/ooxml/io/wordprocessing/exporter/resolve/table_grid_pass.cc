/*
 * Gives a column grid to each table that lacks one, working from the widths of its cells. The row
 * that covers the most columns supplies the grid, and columns without a usable width get an equal
 * share of a default table width.
 */
#include "collab/ooxml/io/wordprocessing/exporter/resolve/table_grid_pass.h"

#include <algorithm>
#include <vector>

namespace brevane::docs::ooxml::exporter::doc {
namespace {

// The text width of an A4 page with the default margins, in twips.
constexpr double kDefaultTableWidth = 8306;

// The widths of the grid columns that one row's cells cover; 0 where a cell gives none.
std::vector<double> RowColumns(const core::doc::Document& document, int64_t table, int64_t row) {
  std::vector<double> columns;
  for (const int64_t cell : document.GetTableCellBreakIdxs(table, row)) {
    const model::CTTcPr* properties = document.table_cols().Find(cell + 1);
    // A missing span, or one below 1, counts as 1.
    const int32_t span = properties && properties->grid_span().val().value() > 1
                             ? properties->grid_span().val().value()
                             : 1;
    const bool twips = properties && properties->tc_w().type() == model::STTblWidth_dxa &&
                       properties->tc_w().w().value() > 0;
    // A merged cell spreads its width evenly: 3000 twips over a span of 3 gives three columns of
    // 1000.
    const double width = twips ? properties->tc_w().w().value() / span : 0;
    columns.insert(columns.end(), static_cast<size_t>(span), width);
  }
  return columns;
}

}  // namespace

void BackFillTableGrid(core::doc::Document& document) {
  if (document.tables().empty()) return;
  for (const auto& [start, end_mark] : document.GetTableBreakIdxs()) {
    const model::CTTbl* table = document.tables().Find(end_mark + 1);
    if (table && table->tbl_grid().grid_col_size() > 0) continue;
    std::vector<double> widest;
    const int64_t rows = std::ssize(document.GetTableRowBreakIdxs(start));
    for (int64_t row = 0; row < rows; ++row) {
      std::vector<double> columns = RowColumns(document, start, row);
      // On a tie the earlier row stays.
      if (columns.size() > widest.size()) widest = std::move(columns);
    }
    // A table without cells still gets one column, 8306 wide.
    if (widest.empty()) widest.push_back(0);
    model::CTTbl patch;
    patch.mutable_tbl_pr();
    // With four columns, each one without a width becomes 8306 / 4 = 2076.5.
    for (const double width : widest) {
      patch.mutable_tbl_grid()->add_grid_col()->mutable_w()->set_value(
          width > 0 ? width : kDefaultTableWidth / static_cast<double>(widest.size()));
    }
    (void)document.SetTableProperty(end_mark + 1, patch);
  }
}

}  // namespace brevane::docs::ooxml::exporter::doc
