// Gives an HTML table its column widths, once the table processor has laid its cells out. Stated
// cell widths are kept as they are; what a spanning cell states beyond its columns goes to those
// of them without a width, and the columns still without one share what the page width leaves, so
// that every column gets a positive width. The widths go onto the table as "data-table-grid", and
// each table nested in a cell takes the width of that cell's columns.
#pragma once

#include <cstdint>
#include <map>
#include <unordered_map>
#include <utility>
#include <vector>

#include "collab/ooxml/io/html/importer/html_table_grid.h"

namespace brevane::docs::ooxml::importer::doc {

// The width of a column that the page leaves no room for, in twips.
inline constexpr int64_t kHtmlFallbackColumnWidth = 1725;

class TableWidthUpdator {
 public:
  // Collects the table's cells; header cells count as data cells.
  explicit TableWidthUpdator(HtmlNodePtr table);

  // Fills the column widths for a table `page_width` twips wide. May run again.
  void BuildWidth(int64_t page_width);
  void UpdateTableGrid();
  void UpdateNestingTables();
  void UpdateWidth(int64_t page_width) {
    BuildWidth(page_width);
    UpdateTableGrid();
    UpdateNestingTables();
  }

  // 0, with a warning, for a column without a width.
  int64_t GetColWidth(int32_t col) const;
  int64_t GetCellWidth(const TableColRange& range) const;
  int32_t col_count() const { return col_count_; }

 private:
  void Foreach(const HtmlNodeList& nodes);
  void AddCell(const HtmlNodePtr& cell);

  int32_t col_index_ = -1;
  int32_t row_index_ = -1;
  int32_t col_count_ = 0;
  TableColRange current_;
  HtmlNodePtr table_;
  TableGrid grid_;
  std::vector<std::pair<TableColRange, HtmlNodePtr>> nested_tables_;
  // The largest stated width of the cells of each range.
  std::map<TableColRange, int64_t> cell_widths_;
  std::unordered_map<int32_t, int64_t> col_widths_;
};

}  // namespace brevane::docs::ooxml::importer::doc
