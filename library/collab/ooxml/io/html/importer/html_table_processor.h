// Lays an HTML table's cells out on a grid before the handlers see it. A cell spanning rows is
// marked as the start of a vertical merge, and every row below that it covers gains an empty "td"
// marked as its continuation; the rows that lead the table as its header are marked to repeat;
// then the column widths are written onto the table and the widths of
// the tables nested in its cells onto them. Nested tables are left to their own processors, which
// run after this one.
#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include "collab/ooxml/io/html/importer/html_table_grid.h"
#include "collab/ooxml/io/html/tree/html_node_strategy.h"

namespace brevane::docs::ooxml::importer::doc {

// The width of a table that states none, in twips: an A4 page within margins of 1 inch and 1.25.
inline constexpr int64_t kDefaultHtmlTableWidth = 8306;

// One instance serves one table.
class HtmlNodeDocTableProcessor : public HtmlTagProcessor {
 public:
  HtmlNodeDocTableProcessor() : HtmlTagProcessor("table") {}

  void AfterProcess(std::shared_ptr<HtmlDomNode> table) override { BuildTable(table); }
  void BuildTable(const HtmlNodePtr& table);
  // The page width within margins of 1.25 inches on each side.
  void SetPageWidth(int32_t width) { page_width_ = width - 3600; }

  int64_t page_width() const { return page_width_; }

 private:
  // The cells of the table's rows, and those of its row groups, wrapped ones included; nested
  // tables are not entered.
  void Foreach(const HtmlNodeList& nodes);
  bool BuildTableTr(const HtmlNodePtr& row);
  void BuildTableTd(const HtmlNodePtr& cell);
  // Inserts the continuation cells of the vertical merges into their rows.
  void AlignCell();

  int32_t col_index_ = -1;
  int32_t row_index_ = -1;
  // The rows with cells; no merge reaches below the last.
  int32_t row_count_ = 0;
  // No row but header rows has come yet.
  bool in_header_rows_ = true;
  // The continuation cells laid out so far.
  int64_t merged_cells_ = 0;
  int64_t page_width_ = kDefaultHtmlTableWidth;
  TableGrid grid_;
  std::map<int32_t, HtmlNodePtr> rows_;
};

}  // namespace brevane::docs::ooxml::importer::doc
