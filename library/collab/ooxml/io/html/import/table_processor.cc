/*
 * Turns a table's event stream into a grid and back into a stream. The manager keeps a stack of
 * processors, one for each open table, and feeds the innermost; a processor sets table, section
 * and row events aside as frames and files the rest under row and cell position. At the table's
 * end the widths are worked out and written onto the held events, and the replay then sets each
 * row's cells in behind its start. That order is binding, since the replay moves the events out of
 * the processor.
 */
#include "collab/ooxml/io/html/import/table_processor.h"

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "bedrock/lexconv/number.h"
#include "bedrock/limits/limits.h"
#include "bedrock/logging/log.h"
#include "collab/core/base/css/css_units.h"

namespace brevane::docs::ooxml::importer::html {
namespace {

constexpr Logger kLog{"TableProcessor"};
// The page's width less its left and right margins.
constexpr int32_t kPageMargins = 3600;
constexpr std::string_view kInheritedBorders[] = {"border", "border-left", "border-right",
                                                  "border-top", "border-bottom"};

bool IsFrame(std::string_view name) {
  return name == "table" || name == "thead" || name == "tbody" || name == "tr";
}

bool IsCell(std::string_view name) { return name == "td" || name == "th"; }

// A length in twips, held to the widest page.
int32_t Twips(const std::string& text) {
  return static_cast<int32_t>(std::clamp<int64_t>(
      core::css::EmOrPxToTwips(text), -limits::kMaxHtmlLengthTwips, limits::kMaxHtmlLengthTwips));
}

const std::string* Find(const core::css::CssAttr& attributes, std::string_view key) {
  const auto found = attributes.attrs.find(std::string(key));
  return found == attributes.attrs.end() ? nullptr : &found->second;
}

std::shared_ptr<HtmlEvent> MakeEvent(HtmlEventType type, std::string name) {
  auto event = std::make_shared<HtmlEvent>();
  event->type = type;
  event->name = std::move(name);
  return event;
}

}  // namespace

int32_t GetSpan(std::string_view key, const core::css::CssAttr& attributes) {
  const std::string* text = Find(attributes, key);
  if (text == nullptr) return 1;
  const ErrorOr<int32_t> span = lexconv::FromBasicString<int32_t>(*text);
  if (!span.ok()) return 1;
  // Only the upper end is held, so zero and negative spans reach the callers as they are. The cap
  // applies to rowspan as well, which keeps the last-row sum in PlaceCell small.
  return std::min(*span, limits::kMaxHtmlColumnSpan);
}

void CopyInheritAttr(const HtmlEvent& from, HtmlEvent& to, const std::string& key) {
  const std::string* value = Find(from.css, key);
  if (value == nullptr) return;
  kLog.D("copy key:{}, value:{}", key, *value);
  to.css.Emplace(key, *value);
}

void TableProcessor::CellWidthGenerator::PushColRangeWidth(int32_t row, ColRange range,
                                                           int32_t width) {
  range_widths_[row].try_emplace(range, width);
}

int32_t TableProcessor::CellWidthGenerator::ColumnWidth(int32_t column) const {
  const auto found = column_widths_.find(column);
  return found == column_widths_.end() ? 0 : found->second;
}

bool TableProcessor::CellWidthGenerator::HandleMergeCellWidth(ColRange range, int32_t width) {
  if (range.count < 0) return false;
  // For a cell of 6000 over three columns, one of which already has 2000, 4000 is left and the two
  // open columns get 2000 each. The division drops any remainder.
  int64_t rest = width;
  std::vector<int32_t> open;
  for (int32_t column = range.first; column < range.first + range.count; ++column) {
    if (column_widths_.contains(column)) {
      rest -= column_widths_[column];
    } else {
      open.push_back(column);
    }
  }
  if (open.empty()) return false;
  for (int32_t column : open) {
    column_widths_[column] = static_cast<int32_t>(rest / static_cast<int64_t>(open.size()));
  }
  return true;
}

void TableProcessor::CellWidthGenerator::RebuildCellWidth(int32_t available, int32_t columns) {
  column_count_ = columns;
  if (columns <= 0) return;
  const auto all_set = [&] {
    for (int32_t column = 0; column < columns; ++column) {
      if (!column_widths_.contains(column)) return false;
    }
    return true;
  };
  // A column with cells of 1000 and 1500 gets 1500. Widths of zero or less do not count, so a
  // column with no others stays open for the later steps.
  for (int32_t column = 0; column < columns; ++column) {
    int32_t widest = 0;
    for (const auto& [row, ranges] : range_widths_) {
      const auto found = ranges.find(ColRange{column, 1});
      if (found != ranges.end()) widest = std::max(widest, found->second);
    }
    if (widest > 0) column_widths_[column] = widest;
  }
  // Each sweep that gives a column a width leaves fewer open, so the sweeps end.
  while (!all_set()) {
    bool changed = false;
    for (const auto& [row, ranges] : range_widths_) {
      for (const auto& [range, width] : ranges) {
        // The call stands before `||` so that it runs even when an earlier range has already
        // changed something in this sweep.
        if (range.count > 1) changed = HandleMergeCellWidth(range, width) || changed;
      }
    }
    if (!changed) break;
  }
  if (all_set()) return;
  int64_t remainder = available;
  int32_t open = 0;
  for (int32_t column = 0; column < columns; ++column) {
    if (column_widths_.contains(column)) {
      remainder -= column_widths_[column];
    } else {
      ++open;
    }
  }
  // At least one column is open here, so the divisor is not zero. With 8306 available and 2306
  // taken by one of three columns, the other two get 3000 each.
  average_width_ = static_cast<int32_t>(remainder / open);
  for (int32_t column = 0; column < columns; ++column) {
    column_widths_.try_emplace(column, average_width_);
  }
}

void TableProcessor::SetPageWidth(int32_t page_width) {
  // A page 11906 wide gives 8306, the same as the member's initial value. A width on the table
  // itself, which arrives later with its start event, replaces this one.
  available_width_ = page_width - kPageMargins;
}

void TableProcessor::StartRow() {
  ++current_row_;
  current_cell_ = -1;
  column_position_ = 0;
  // The spans from rows above continue into this row, at their cells' positions.
  std::erase_if(open_spans_, [&](const Span& span) {
    // The cap bounds the cells that spans can add, since each open span adds one to every row that
    // starts. Once it is reached, the open spans are dropped and later rows get no continuation
    // cells.
    if (merged_cells_ >= limits::kMaxHtmlMergedCells) return true;
    auto start = MakeEvent(kStart, span.cell->name + "null");
    auto end = MakeEvent(kEnd, start->name);
    const std::string colspan = std::to_string(span.colspan);
    // The colspan goes along because PlaceCell adds up the spans of the cells before a new one to
    // find its column.
    start->attributes.Emplace("colspan", colspan);
    end->attributes.Emplace("colspan", colspan);
    for (std::string_view key : kInheritedBorders)
      CopyInheritAttr(*span.cell, *start, std::string(key));
    EventList& cell = grid_[current_row_][span.cell_position];
    cell.push_back(std::move(start));
    cell.push_back(std::move(end));
    ++merged_cells_;
    // A cell in row 0 with rowspan 3 has last_row 2: rows 1 and 2 each get a continuation, and the
    // span is dropped in row 2.
    return current_row_ >= span.last_row;
  });
}

void TableProcessor::PlaceCell(const std::shared_ptr<HtmlEvent>& event) {
  // StartRow has already filed the continuation cells, so the search steps over them: if a span
  // from above holds position 0, the row's first own cell lands at 1.
  current_cell_ = FindNextEmptyCell(current_row_);
  const int32_t rowspan = GetSpan("rowspan", event->attributes);
  const int32_t colspan = GetSpan("colspan", event->attributes);
  int32_t first_column = 0;
  const auto& row = grid_[current_row_];
  // A position counts cells, a column counts grid columns: behind one cell with colspan 2,
  // position 1 starts at column 2.
  for (int32_t position = 0; position < current_cell_; ++position) {
    const auto found = row.find(position);
    if (found != row.end() && !found->second.empty()) {
      first_column += GetSpan("colspan", found->second.front()->attributes);
    } else {
      first_column += 1;
    }
  }
  if (const std::string* width = Find(event->attributes, "width")) {
    width_generator_.PushColRangeWidth(current_row_, ColRange{first_column, colspan},
                                       Twips(*width));
  }
  column_position_ = first_column + colspan;
  column_count_ = std::max(column_count_, column_position_);
  if (rowspan >= 2) {
    // The span first shows in the next row, as StartRow has already run for this one. It shares
    // the cell's event, from which the borders are copied later.
    open_spans_.push_back(Span{event, current_cell_, current_row_ + rowspan - 1, colspan});
  }
}

void TableProcessor::PushEvents(std::shared_ptr<HtmlEvent> event) {
  if (event->name == "tr" && event->type == kStart) StartRow();
  if (event->name == "table") {
    if (const std::string* width = Find(event->attributes, "width")) {
      // A width that comes to zero leaves the available width as it was.
      if (const int32_t twips = Twips(*width); twips != 0) available_width_ = twips;
    }
  }
  if (IsFrame(event->name)) {
    frames_.push_back(std::move(event));
    return;
  }
  // PlaceCell sets the position that the event is filed under next. Until another cell starts,
  // events go on landing in that cell, its own end among them. Before a row's first cell the
  // position is -1, which the replay skips.
  if (IsCell(event->name) && event->type == kStart) PlaceCell(event);
  grid_[current_row_][current_cell_].push_back(std::move(event));
}

int32_t TableProcessor::FindNextEmptyCell(int32_t row) const {
  const auto found = grid_.find(row);
  int32_t position = 0;
  if (found == grid_.end()) return position;
  while (true) {
    const auto cell = found->second.find(position);
    if (cell == found->second.end() || cell->second.empty()) return position;
    ++position;
  }
}

// Looks at the first row only, whereas the width steps use column_count_, the furthest column edge
// that a placed cell reached in any row.
int32_t TableProcessor::Cols() const {
  const auto first = grid_.find(0);
  if (first == grid_.end()) return 0;
  int32_t columns = 0;
  for (const auto& [position, events] : first->second) {
    if (events.empty()) continue;
    const std::string* span = Find(events.front()->attributes, "colspan");
    if (span == nullptr) {
      ++columns;
    } else {
      columns += std::max(0, lexconv::FromBasicString<int32_t>(*span).GetOr(0));
    }
  }
  return columns;
}

void TableProcessor::RefillStyleWidth() {
  // The columns come first: both refills read them through ColumnWidth.
  width_generator_.RebuildCellWidth(available_width_, column_count_);
  RefillCellWidth();
  RefillTableGrid();
}

void TableProcessor::RefillCellWidth() {
  for (auto& [row, cells] : grid_) {
    if (row < 0) continue;
    int32_t start = 0;
    // The next position of the row; one that the row skips holds no cell either.
    int32_t expected = 0;
    for (auto& [position, events] : cells) {
      if (position < 0) continue;
      for (; expected < position; ++expected) kLog.E("RefillCellWidth but cell_event empty");
      ++expected;
      if (events.empty()) {
        kLog.E("RefillCellWidth but cell_event empty");
        continue;
      }
      // With columns of 2000, 3000 and 1500, a cell with colspan 2 gets 5000 and the next one
      // 1500. These stay in twips, while the table's grid is written in em.
      const int32_t end = start + GetSpan("colspan", events.front()->attributes);
      int64_t width = 0;
      for (int32_t column = start; column < end; ++column) {
        width += width_generator_.ColumnWidth(column);
      }
      kLog.I("RefillCellWidth event_row:{}, event_col:{}, start:{}, end:{}, width:{}", row,
             position, start, end, width);
      events.front()->css.attrs["custom-cell-width"] = std::to_string(width);
      start = end;
    }
  }
}

void TableProcessor::RefillTableGrid() {
  std::string grid;
  for (int32_t column = 0; column < column_count_; ++column) {
    if (column > 0) grid += ',';
    grid += core::css::TwipsToEm(width_generator_.ColumnWidth(column));
  }
  kLog.I("RefillTableGrid, tbl_grid:{}", grid);
  if (frames_.empty() || frames_.front()->name != "table") return;
  frames_.front()->attributes.attrs["custom-table-grid"] = grid;
  frames_.front()->css.attrs["width"] = core::css::TwipsToEm(available_width_);
}

// The row leaves the grid: once replayed, each event is held by nothing but its handler.
void TableProcessor::AppendRow(EventList& out, int32_t row) {
  const auto found = grid_.find(row);
  if (found == grid_.end()) return;
  const std::map<int32_t, EventList> cells = std::move(grid_.extract(found).mapped());
  for (const auto& [position, events] : cells) {
    if (position < 0) continue;
    for (const std::shared_ptr<HtmlEvent>& event : events) {
      if (event->type != kNestedTable) {
        out.push_back(event);
        continue;
      }
      const auto& nested = static_cast<HtmlNestedTableEvent&>(*event);
      if (nested.table_processor == nullptr) continue;
      // The inner table ended before this one, so its widths are already written. Its events go in
      // here, among those of the cell around it.
      EventList inner = nested.table_processor->TableEvents();
      out.insert(out.end(), std::make_move_iterator(inner.begin()),
                 std::make_move_iterator(inner.end()));
    }
  }
}

EventList TableProcessor::TableEvents() {
  // The frames come in document order; each row's cells follow its start, in position order.
  EventList out;
  int32_t row = 0;
  for (std::shared_ptr<HtmlEvent>& frame : frames_) {
    // Tested before the move below, which leaves `frame` null.
    const bool row_start = frame->name == "tr" && frame->type == kStart;
    out.push_back(std::move(frame));
    // Counts `tr` starts just as StartRow does, so each start meets its own grid row even when a
    // row without cells lies between.
    if (row_start) AppendRow(out, row++);
  }
  frames_.clear();
  return out;
}

std::shared_ptr<TableProcessor> TableProcessorsManager::NewProcessor() const {
  auto processor = std::make_shared<TableProcessor>();
  if (page_width_source) processor->SetPageWidth(page_width_source());
  processor->skip_section = skip_section;
  return processor;
}

void TableProcessorsManager::Release(TableProcessor& processor) {
  for (std::shared_ptr<HtmlEvent>& event : processor.TableEvents()) {
    if (event_sink) event_sink(std::move(event));
  }
}

bool TableProcessorsManager::HandleTableEvents(const std::shared_ptr<HtmlEvent>& event) {
  if (nested_mode) return HandleNestedTableEvents(event);
  const bool is_table = event->name == "table";
  if (is_table && event->type == kStart) {
    in_table_ = true;
    if (!processors_.empty()) {
      processors_.back()->PushEvents(MakeEvent(kStart, "p"));
      processors_.back()->PushEvents(MakeEvent(kEnd, "p"));
    }
    processors_.push_back(NewProcessor());
  } else if (is_table && event->type == kEnd) {
    if (processors_.empty()) return true;
    const std::shared_ptr<TableProcessor> processor = processors_.back();
    processor->PushEvents(event);
    processor->RefillStyleWidth();
    processors_.pop_back();
    // Set exactly while the stack holds a processor, which is what makes the back() further down
    // valid.
    if (processors_.empty()) in_table_ = false;
    // An inner table goes to the sink here while the outer one is still held, so its handlers run
    // before the one for the outer table's start.
    Release(*processor);
    return true;
  }
  if (!in_table_) return false;
  processors_.back()->PushEvents(event);
  return true;
}

bool TableProcessorsManager::HandleNestedTableEvents(const std::shared_ptr<HtmlEvent>& event) {
  const bool is_table = event->name == "table";
  if (is_table && event->type == kStart) {
    std::shared_ptr<TableProcessor> processor = NewProcessor();
    if (!processors_.empty()) {
      auto nested = std::make_shared<HtmlNestedTableEvent>();
      // The stack and the placeholder share the processor: events keep reaching it through the
      // stack, and the placeholder keeps it alive after the pop, until the outer table is
      // replayed.
      nested->table_processor = processor;
      processors_.back()->PushEvents(std::move(nested));
    }
    processors_.push_back(std::move(processor));
  } else if (is_table && event->type == kEnd) {
    if (processors_.empty()) return true;
    const std::shared_ptr<TableProcessor> processor = processors_.back();
    processor->PushEvents(event);
    processor->RefillStyleWidth();
    processors_.pop_back();
    // Just the outermost table is released here; the inner ones come out through its AppendRow.
    if (processors_.empty()) Release(*processor);
    return true;
  }
  if (processors_.empty()) return false;
  processors_.back()->PushEvents(event);
  return true;
}

}  // namespace brevane::docs::ooxml::importer::html
