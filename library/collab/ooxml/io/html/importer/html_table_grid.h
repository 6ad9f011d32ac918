// The grid on which an HTML table's cells are laid out: per row, the cells by their first column,
// and the columns that they cover.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string_view>

#include "collab/ooxml/io/html/document/html_node_query.h"

namespace brevane::docs::ooxml::importer::doc {

// One cell's place in a row. Ordered by start, then span.
struct TableColRange {
  int32_t start = -1;
  int32_t span = 0;
  // The entry stands for a position that a cell of a row above covers, `origin`.
  bool continued = false;
  std::weak_ptr<HtmlDomNode> origin;

  friend bool operator<(const TableColRange& a, const TableColRange& b) {
    return a.start != b.start ? a.start < b.start : a.span < b.span;
  }
  friend bool operator==(const TableColRange& a, const TableColRange& b) {
    return a.start == b.start && a.span == b.span;
  }
};

class TableGrid {
 public:
  struct Row {
    std::map<int32_t, TableColRange> cells;  // By first column.
    std::map<int32_t, int32_t> covered;      // Disjoint column ranges [first, end).
  };

  // Whether a cell starts at the column of the row or covers it. False for a missing row.
  bool HitCell(int32_t row, int32_t col) const;
  void InsertRow(int32_t row) { rows_.try_emplace(row); }
  // Keeps an entry already at the place.
  void InsertCell(int32_t row, int32_t col, const TableColRange& range);

  const std::map<int32_t, Row>& rows() const { return rows_; }

 private:
  std::map<int32_t, Row> rows_;
};

// A cell's "colspan" or "rowspan": 1 when absent or not a decimal integer, at least 1 and at most
// `limit` otherwise.
int32_t ReadSpan(const HtmlNodePtr& cell, std::string_view name, int32_t limit);

}  // namespace brevane::docs::ooxml::importer::doc
