#include "collab/ooxml/io/html/importer/html_table_width_updater.h"

#include <algorithm>

#include "bedrock/limits/limits.h"
#include "bedrock/logging/log.h"
#include "collab/ooxml/io/html/document/html_table_marks.h"
#include "fmt/format.h"

namespace brevane::docs::ooxml::importer::doc {
namespace {

constexpr Logger kLog{"TableWidthUpdator"};

}  // namespace

TableWidthUpdator::TableWidthUpdator(HtmlNodePtr table) : table_(std::move(table)) {
  Foreach(table_->children);
}

void TableWidthUpdator::Foreach(const HtmlNodeList& nodes) {
  std::vector<HtmlNodePtr> pending(nodes.rbegin(), nodes.rend());
  while (!pending.empty()) {
    HtmlNodePtr node = std::move(pending.back());
    pending.pop_back();
    if (node->tag_name == "table") {
      nested_tables_.emplace_back(current_, node);
      continue;
    }
    if (node->tag_name == "tr") {
      ++row_index_;
      col_index_ = -1;
    } else if (node->tag_name == "td" || node->tag_name == "th") {
      // Header cells take their columns as data cells do: otherwise the data cells of a row that
      // begins with a header cell would take its columns, and a table of header cells would have
      // none.
      AddCell(node);
    }
    pending.insert(pending.end(), node->children.rbegin(), node->children.rend());
  }
}

void TableWidthUpdator::AddCell(const HtmlNodePtr& cell) {
  do {
    ++col_index_;
  } while (grid_.HitCell(row_index_, col_index_));
  const int32_t span = ReadSpan(cell, "colspan", limits::kMaxHtmlColumnSpan);
  current_ = {.start = col_index_, .span = span};
  grid_.InsertCell(row_index_, col_index_, current_);
  col_count_ = std::max(col_count_, col_index_ + span);
  long long width = 0;
  if (!GetNodeWidth(cell, width)) return;
  width = std::min<long long>(width, limits::kMaxHtmlLengthTwips);
  int64_t& stated = cell_widths_[current_];
  stated = std::max<int64_t>(stated, width);
}

void TableWidthUpdator::BuildWidth(int64_t page_width) {
  col_widths_.clear();
  std::vector<std::pair<TableColRange, int64_t>> spans;
  for (const auto& [range, width] : cell_widths_) {
    if (range.span == 1) {
      col_widths_[range.start] = width;
    } else {
      spans.emplace_back(range, width);
    }
  }
  // A span only fills its columns that have no width yet, narrower spans first, so that a wide
  // span sees what the narrow ones inside it settled. It never replaces a stated width (say by the
  // difference of two spans that nest), and one narrower than what its columns state gives them
  // nothing: a column of a negative or replaced width draws a table other than the page's.
  std::ranges::stable_sort(
      spans, [](const auto& a, const auto& b) { return a.first.span < b.first.span; });
  for (const auto& [range, width] : spans) {
    int64_t remaining = width;
    std::vector<int32_t> missing;
    for (int32_t col = range.start; col < range.start + range.span; ++col) {
      if (const auto found = col_widths_.find(col); found != col_widths_.end()) {
        remaining -= found->second;
      } else {
        missing.push_back(col);
      }
    }
    if (missing.empty() || remaining <= 0) continue;
    const int64_t share = std::max<int64_t>(1, remaining / std::ssize(missing));
    for (const int32_t col : missing) col_widths_[col] = share;
  }

  int64_t sum = 0;
  int64_t free = 0;
  for (int32_t col = 0; col < col_count_; ++col) {
    if (const auto found = col_widths_.find(col); found != col_widths_.end()) {
      sum += found->second;
    } else {
      ++free;
    }
  }
  if (free == 0) return;
  const int64_t share = (page_width - sum) / free;
  const int64_t fill = share > 0 ? share : kHtmlFallbackColumnWidth;
  for (int32_t col = 0; col < col_count_; ++col) col_widths_.try_emplace(col, fill);
}

void TableWidthUpdator::UpdateTableGrid() {
  std::string grid;
  for (int32_t col = 0; col < col_count_; ++col) {
    if (col > 0) grid += ',';
    grid += fmt::format("{}", GetColWidth(col));
  }
  table_->attributes[std::string(kHtmlDataTableGrid)] = std::move(grid);
}

void TableWidthUpdator::UpdateNestingTables() {
  for (const auto& [range, nested] : nested_tables_) {
    int64_t width = GetCellWidth(range);
    if (const HtmlNodePtr parent = nested->parent.lock();
        parent != nullptr && NodeContainStyle(parent, "padding")) {
      if (const int64_t padding = ToTwips(GetNodeStyle(parent, "padding")); padding > 0) {
        width -= 2 * padding;
      }
    }
    // A cell narrower than its padding leaves the nested table the width it states.
    if (width > 0) SetNodeWidth(nested, width);
  }
}

int64_t TableWidthUpdator::GetColWidth(int32_t col) const {
  const auto found = col_widths_.find(col);
  if (found != col_widths_.end()) return found->second;
  kLog.W("Unknown col index: {}, total: {}", col, col_widths_.size());
  return 0;
}

int64_t TableWidthUpdator::GetCellWidth(const TableColRange& range) const {
  int64_t width = 0;
  for (int32_t col = range.start; col < range.start + range.span; ++col) width += GetColWidth(col);
  return width;
}

}  // namespace brevane::docs::ooxml::importer::doc
