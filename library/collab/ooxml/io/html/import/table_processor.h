// The table stage of the tag-handler pipeline: each table's events are held back until the table
// ends, filed under rows and cells, and replayed with every row complete. A row span becomes
// continuation cells ("tdnull", "thnull") at its position in the rows below, as far as the table
// has rows; the column widths, shared out of the page's width where the cells give none, go onto
// the table ("custom-table-grid") and each cell ("custom-cell-width").
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "collab/core/base/css/css_attr.h"
#include "collab/ooxml/io/html/tags/html_event.h"

namespace brevane::docs::ooxml::importer::html {

using EventList = std::vector<std::shared_ptr<HtmlEvent>>;

class TableEventsGenerator {
 public:
  virtual ~TableEventsGenerator() = default;
  // The table's events, in replay order; called once.
  virtual EventList TableEvents() = 0;
};

class TableProcessor;

// A table inside a cell, replayed in its place (the manager's nested mode).
struct HtmlNestedTableEvent : HtmlEvent {
  HtmlNestedTableEvent() { type = kNestedTable; }
  std::shared_ptr<TableProcessor> table_processor;
};

// The columns that one cell covers: the first and how many.
struct ColRange {
  int32_t first = 0;
  int32_t count = 1;
  auto operator<=>(const ColRange&) const = default;
};

class TableProcessor : public TableEventsGenerator {
 public:
  // The widths of one table's columns, from the widths of its cells.
  class CellWidthGenerator {
   public:
    // The first width recorded for a row and range stays.
    void PushColRangeWidth(int32_t row, ColRange range, int32_t width);
    // Columns get the widest single-column cell, then shares of spanning cells, then equal
    // shares of what is left of `available`.
    void RebuildCellWidth(int32_t available, int32_t columns);
    // Shares a spanning cell's width among its columns without one; true when it gave any.
    bool HandleMergeCellWidth(ColRange range, int32_t width);
    int32_t ColumnWidth(int32_t column) const;

   private:
    std::map<int32_t, std::map<ColRange, int32_t>> range_widths_;
    std::map<int32_t, int32_t> column_widths_;
    int32_t average_width_ = 0;
    int32_t column_count_ = 0;
  };

  // Files one event of the table, its start first and its end last.
  void PushEvents(std::shared_ptr<HtmlEvent> event);
  // The available width becomes the page's less its margins.
  void SetPageWidth(int32_t page_width);
  // Works out the widths and writes them onto the events; once, after the table's end.
  void RefillStyleWidth();
  EventList TableEvents() override;

  int32_t FindNextEmptyCell(int32_t row) const;
  int32_t Rows() const { return static_cast<int32_t>(grid_.size()); }
  int32_t Cols() const;

  bool skip_section = false;

 private:
  struct Span {
    std::shared_ptr<HtmlEvent> cell;
    int32_t cell_position;
    int32_t last_row;
    int32_t colspan;
  };

  void StartRow();
  void PlaceCell(const std::shared_ptr<HtmlEvent>& event);
  void RefillCellWidth();
  void RefillTableGrid();
  void AppendRow(EventList& out, int32_t row);

  int32_t current_row_ = -1;
  int32_t current_cell_ = -1;
  int32_t column_position_ = 0;
  int32_t column_count_ = 0;
  CellWidthGenerator width_generator_;
  std::map<int32_t, std::map<int32_t, EventList>> grid_;
  std::deque<std::shared_ptr<HtmlEvent>> frames_;
  // The row spans still open, which continue into each row that starts.
  std::vector<Span> open_spans_;
  int64_t merged_cells_ = 0;
  int32_t available_width_ = 8306;
};

// The span under `key` ("rowspan", "colspan"): 1 when absent or unreadable, else as written, up
// to the largest column span that HTML allows.
int32_t GetSpan(std::string_view key, const core::css::CssAttr& attributes);
// Copies `key` of the source's CSS into the target's, unless the target has it.
void CopyInheritAttr(const HtmlEvent& from, HtmlEvent& to, const std::string& key);

// Stands between the event stream and the tag handlers, holding each table until it ends. In flat
// mode (the default) a table inside a cell comes out before the table around it, leaving an empty
// paragraph in its cell; in nested mode it is replayed in its cell.
class TableProcessorsManager {
 public:
  // True when the event belongs to a table: the manager has it, and releases the whole table to
  // the sink at its end.
  bool HandleTableEvents(const std::shared_ptr<HtmlEvent>& event);
  bool HandleNestedTableEvents(const std::shared_ptr<HtmlEvent>& event);

  std::function<void(std::shared_ptr<HtmlEvent>)> event_sink;
  std::function<int32_t()> page_width_source;
  bool skip_section = false;
  bool nested_mode = false;

 private:
  std::shared_ptr<TableProcessor> NewProcessor() const;
  void Release(TableProcessor& processor);

  std::deque<std::shared_ptr<TableProcessor>> processors_;
  bool in_table_ = false;
};

}  // namespace brevane::docs::ooxml::importer::html
