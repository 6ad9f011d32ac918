#include "collab/ooxml/io/html/importer/html_table_processor.h"

#include <algorithm>
#include <iterator>
#include <memory>
#include <string_view>
#include <vector>

#include "bedrock/limits/limits.h"
#include "bedrock/logging/log.h"
#include "collab/ooxml/io/html/document/html_table_marks.h"
#include "collab/ooxml/io/html/importer/html_table_width_updater.h"

namespace brevane::docs::ooxml::importer::doc {
namespace {

constexpr Logger kMergeLog{"TABLE"};

// Visits the nodes below `nodes` in document order, without entering nested tables or what
// `visit` answers false for.
template <typename Visit>
void WalkTable(const HtmlNodeList& nodes, Visit visit) {
  std::vector<HtmlNodePtr> pending(nodes.rbegin(), nodes.rend());
  while (!pending.empty()) {
    HtmlNodePtr node = std::move(pending.back());
    pending.pop_back();
    if (node->tag_name == "table" || !visit(node)) continue;
    pending.insert(pending.end(), node->children.rbegin(), node->children.rend());
  }
}

// A row of the table's head, or one whose cells are all header cells.
bool IsHeaderRow(const HtmlDomNode& row) {
  if (const HtmlNodePtr group = row.parent.lock(); group != nullptr && group->tag_name == "thead") {
    return true;
  }
  bool any = false;
  for (const HtmlNodePtr& child : row.children) {
    if (child->tag_name == "td") return false;
    any = any || child->tag_name == "th";
  }
  return any;
}

bool HoldsRows(const HtmlNodePtr& node) {
  return node->tag_name == "thead" || node->tag_name == "tbody" || node->tag_name == "tfoot" ||
         node->tag_name == "tr";
}

// Puts the table's head before its other rows and its foot after them, as browsers draw them:
// HTML 4 has the foot written before the body, and a page may write its head after it. The first
// head and the first foot count; any other stands where it is, as a group of rows.
void OrderRowGroups(HtmlNodeList& children) {
  const auto named = [&children](std::string_view tag) {
    return std::ranges::find_if(children,
                                [tag](const HtmlNodePtr& n) { return n->tag_name == tag; });
  };
  if (children.empty()) return;
  // What precedes the first child precedes whichever child comes first.
  const std::weak_ptr<HtmlDomNode> flow = children.front()->prev_flow_element;
  bool moved = false;
  if (const auto head = named("thead"); head != children.end()) {
    const auto first = std::ranges::find_if(children, HoldsRows);
    moved = first < head;
    if (moved) std::rotate(first, head, std::next(head));
  }
  if (const auto foot = named("tfoot"); foot != children.end()) {
    auto last = children.end();
    while (last != foot && !HoldsRows(*std::prev(last))) --last;
    if (std::next(foot) < last) {
      std::rotate(foot, std::next(foot), last);
      moved = true;
    }
  }
  if (!moved) return;
  // The siblings are linked again in their new order.
  for (size_t i = 0; i < children.size(); ++i) {
    const HtmlNodePtr& child = children[i];
    child->prev_sibling = i > 0 ? children[i - 1] : nullptr;
    child->next_sibling = i + 1 < children.size() ? children[i + 1] : nullptr;
    child->prev_flow_element = i > 0 ? std::weak_ptr<HtmlDomNode>(children[i - 1]) : flow;
  }
}

}  // namespace

void HtmlNodeDocTableProcessor::BuildTable(const HtmlNodePtr& table) {
  OrderRowGroups(table->children);
  long long width = 0;
  if (GetNodeWidth(table, width))
    page_width_ = std::min<int64_t>(width, limits::kMaxHtmlLengthTwips);
  row_index_ = -1;
  col_index_ = -1;
  row_count_ = 0;
  in_header_rows_ = true;
  WalkTable(table->children, [this](const HtmlNodePtr& node) {
    if (node->tag_name == "tr" && !node->children.empty()) ++row_count_;
    return true;
  });
  Foreach(table->children);
  AlignCell();
  TableWidthUpdator updater(table);
  updater.UpdateWidth(page_width_);
}

void HtmlNodeDocTableProcessor::Foreach(const HtmlNodeList& nodes) {
  WalkTable(nodes, [this](const HtmlNodePtr& node) {
    if (node->tag_name == "tr") return BuildTableTr(node);
    // A header cell outside the first row is laid out as a data cell, so that the cells after it
    // keep their columns.
    if (node->tag_name == "td" || node->tag_name == "th") BuildTableTd(node);
    return true;
  });
}

bool HtmlNodeDocTableProcessor::BuildTableTr(const HtmlNodePtr& row) {
  if (row->children.empty()) return false;
  // Only the rows that lead the table repeat as its header: a row of header cells further down
  // heads its row, as those that each begin with one, not the table.
  in_header_rows_ = in_header_rows_ && IsHeaderRow(*row);
  if (in_header_rows_) row->attributes.try_emplace(std::string(kHtmlDataHeaderRow));
  col_index_ = -1;
  ++row_index_;
  grid_.InsertRow(row_index_);
  rows_.try_emplace(row_index_, row);
  return true;
}

void HtmlNodeDocTableProcessor::BuildTableTd(const HtmlNodePtr& cell) {
  do {
    ++col_index_;
  } while (grid_.HitCell(row_index_, col_index_));
  const int32_t col_span = ReadSpan(cell, "colspan", limits::kMaxHtmlColumnSpan);
  // A merge reaches no further than the table's last row.
  int32_t row_span = ReadSpan(cell, "rowspan", std::max(1, row_count_ - row_index_));
  const int64_t budget = limits::kMaxHtmlMergedCells - merged_cells_;
  if (row_span - 1 > budget) row_span = static_cast<int32_t>(std::max<int64_t>(1, budget + 1));
  merged_cells_ += row_span - 1;
  grid_.InsertCell(row_index_, col_index_, {.start = col_index_, .span = col_span});
  if (row_span < 2) return;
  cell->attributes.try_emplace(std::string(kHtmlDataCellVMerge), kHtmlDataCellVMergeRestart);
  for (int32_t below = 1; below < row_span; ++below) {
    grid_.InsertCell(row_index_ + below, col_index_,
                     {.start = col_index_, .span = col_span, .continued = true, .origin = cell});
  }
}

void HtmlNodeDocTableProcessor::AlignCell() {
  for (const auto& [index, row] : grid_.rows()) {
    const auto element = rows_.find(index);
    if (element == rows_.end()) continue;
    HtmlNodeList& children = element->second->children;
    size_t place = 0;
    for (const auto& [col, range] : row.cells) {
      const size_t at = place++;
      if (!range.continued) continue;
      const HtmlNodePtr origin = range.origin.lock();
      if (origin == nullptr) {
        kMergeLog.E("无效的纵向合并单元格 row:{} col:{}", index, col);
        continue;
      }
      auto continuation = std::make_shared<HtmlDomNode>();
      continuation->tag_name = "td";
      continuation->display = origin->display;
      // The continuation belongs to the row it stands in, linked to its neighbours there, as any
      // cell of that row: the row above, where its merge starts, does not hold it.
      continuation->parent = element->second;
      continuation->attributes = origin->attributes;
      continuation->css_properties = origin->css_properties;
      continuation->specific_css_properties = origin->specific_css_properties;
      continuation->attributes[std::string(kHtmlDataCellVMerge)] = kHtmlDataCellVMergeContinue;
      // Cells wrapped in other elements are not the row's children: past the end, append.
      const size_t position = std::min(at, children.size());
      const auto inserted =
          children.insert(children.begin() + static_cast<std::ptrdiff_t>(position), continuation);
      if (inserted != children.begin()) {
        InsertHtmlDomNodeAfter(*std::prev(inserted), continuation);
      } else if (std::next(inserted) != children.end()) {
        InsertHtmlDomNodeBefore(*std::next(inserted), continuation);
      }
    }
  }
}

}  // namespace brevane::docs::ooxml::importer::doc
