#include "collab/core/doc/wrapper/nodes/table_nodes.h"

#include <algorithm>

#include "bedrock/intrinsic/check.h"
#include "collab/core/base/placeholder/placeholder.h"
#include "collab/core/doc/wrapper/nodes/merge_styles.h"
#include "collab/core/doc/wrapper/nodes/node_scans.h"
#include "collab/core/doc/wrapper/nodes/story_nodes.h"

namespace brevane::docs::core {
namespace {

template <typename Message>
std::shared_ptr<Message> CopyOf(const Message* message) {
  return message ? std::make_shared<Message>(*message) : nullptr;
}

// The style that a table names, or the document's default table style.
const model::CTStyleWml* TableStyleOf(const doc::Document& document, const model::CTTbl* tbl) {
  if (tbl && tbl->has_tbl_pr() && tbl->tbl_pr().has_tbl_style()) {
    return document.GetStyleByID(tbl->tbl_pr().tbl_style().val().value());
  }
  return document.GetDefaultStyleByType(model::STStyleType_table);
}

void SetDefaultTableBorderProperty(const style::DocDefaultStyle& defaults,
                                   model::CTBorderWml& border) {
  border.set_val(model::STBorder_single);
  border.mutable_color()->set_value(defaults.table().border_color().value());
  border.mutable_sz()->set_value(defaults.table().border_size().value());
  border.mutable_space()->set_value(0);
}

bool ContainsRange(Int64Range outer, Int64Range inner) {
  return outer.start >= 0 && outer.start <= outer.end && outer.start <= inner.start &&
         inner.end <= outer.end && inner.start >= 0 && inner.start <= inner.end;
}

}  // namespace

std::vector<Int64Range> ResolveTableRowRanges(const DocumentRef& document, Int64Range table) {
  std::vector<Int64Range> rows;
  if (!document || table.start < 0 || table.end < table.start) return rows;
  int64_t next = table.start + 1;
  for (const int64_t row_break : document->GetTableRowBreakIdxs(table.start)) {
    rows.push_back({next, row_break + 1});
    next = row_break + 1;
  }
  return rows;
}

std::vector<Int64Range> ResolveTableCellRanges(const DocumentRef& document, Int64Range row) {
  std::vector<Int64Range> cells;
  if (!document || row.start < 0 || row.end < row.start) return cells;
  const Int64Range table = document->FindTableRange(row.end - 1);
  if (!table.IsValid()) return cells;
  const ErrorOr<int64_t> index = document->GetRowIndex(row.end - 1);
  if (!index.ok() || !index.val) return cells;
  int64_t next = row.start;
  for (const int64_t cell_break : document->GetTableCellBreakIdxs(table.start, *index)) {
    cells.push_back({next, cell_break + 1});
    next = cell_break + 1;
  }
  return cells;
}

Int64Range ResolveParentRowRange(const DocumentRef& document, Int64Range cell) {
  if (!document) return kInvalidInt64Range;
  const doc::Document& doc = *document;
  const Int64Range table = doc.FindTableRange(cell.end - 1);
  if (!table.IsValid()) return kInvalidInt64Range;
  int64_t row_start = table.start + 1;
  int64_t end = row_start;
  while (end < table.end - 1) {
    auto row = doc.table_rows().FindUpper(end);
    while (row && row.value().is_placeholder()) ++row;
    if (!row) return kInvalidInt64Range;
    end = row.position();
    if (doc.FindTableRange(end - 1) != table) continue;  // A row of a nested table.
    if (ContainsRange({row_start, end}, cell)) return {row_start, end};
    row_start = end;
  }
  return kInvalidInt64Range;
}

// ---- Table ----

NodeList TableNode::GetChildren() const {
  NodeList nodes;
  for (Int64Range row : ResolveTableRowRanges(document_, range_)) {
    while (IsSdtStartOfLevel(*document_, row.start, model::STSdtType_row)) {
      nodes.push_back(MakeNode<SdtNode>(document_, {row.start, row.start + 1}));
      ++row.start;
    }
    nodes.push_back(MakeNode<TableRowNode>(document_, row));
  }
  return nodes;
}

NodeRef TableNode::GetParent() const {
  if (!document_) return nullptr;
  const doc::Document& doc = *document_;
  const Int64Range outer = doc.FindTableRange(range_.end);
  if (outer.IsValid() && ContainsRange(outer, range_)) {
    // The rows tile the outer table and its cells lie inside them: only the first row that ends
    // at or after this table can hold it, and only that row is cut into cells, so that the nested
    // tables of a long table do not each cut all of its rows.
    const std::vector<Int64Range> rows = ResolveTableRowRanges(document_, outer);
    const auto row =
        std::ranges::lower_bound(rows, range_.end, {}, [](Int64Range r) { return r.end; });
    if (row != rows.end()) {
      Int64Range cells = *row;  // Without the row-level content-control starts, as GetChildren.
      while (IsSdtStartOfLevel(doc, cells.start, model::STSdtType_row)) ++cells.start;
      for (const NodeRef& cell : TableRowNode(document_, cells).GetChildren()) {
        if (ContainsRange(cell->GetDataRange(), range_)) return cell;
      }
    }
  }
  const auto section = doc.sections().Range(range_.start);
  if (section.start >= 0 && section.end >= section.start) {
    return MakeNode<SectionNode>(document_, {section.start, section.end});
  }
  return ResolveSubStory(document_,
                         doc.FindSubstoryRangeByPos(range_.start, model::STStoryType_PBDEFAULT));
}

std::shared_ptr<model::CTTbl> TableNode::GetProperty(PropertyInheritanceToggle toggle) const {
  if (!document_) return nullptr;
  const model::CTTbl* stored = document_->tables().Find(range_.end);
  if (!stored) return nullptr;
  if (!Inherits(toggle)) return CopyOf(stored);
  std::shared_ptr<model::CTTbl> resolved =
      ApplyTableStyle(*document_, TableStyleOf(*document_, stored), *stored);
  if (resolved->has_tbl_pr() && !resolved->tbl_pr().has_tbl_borders()) {
    model::CTTblBorders& borders = *resolved->mutable_tbl_pr()->mutable_tbl_borders();
    const style::DocDefaultStyle& defaults = document_->default_style();
    for (model::CTBorderWml* border :
         {borders.mutable_top(), borders.mutable_left(), borders.mutable_right(),
          borders.mutable_bottom(), borders.mutable_inside_h(), borders.mutable_inside_v()}) {
      SetDefaultTableBorderProperty(defaults, *border);
    }
  }
  return resolved;
}

ErrorOr<std::vector<float>> TableNode::GetTblGrid() const {
  ErrorOr<doc::TableWidths> widths = doc::GetSingleTableCellWidths(*document_, range_.start);
  if (!widths.ok()) return MakeErrorBy(std::move(widths), 11015, "get table cell widths failed");
  return doc::CalculateGridCol(*widths);
}

ErrorOr<doc::GridSpans> TableNode::GetGridSpans() const {
  ErrorOr<doc::TableWidths> widths = doc::GetSingleTableCellWidths(*document_, range_.start);
  if (!widths.ok()) return MakeErrorBy(std::move(widths), 11016, "get table cell widths failed");
  ErrorOr<std::vector<float>> grid = GetTblGrid();
  if (!grid.ok()) return MakeErrorBy(std::move(grid), 11016, "get table tbl grid failed");
  return doc::CalculateGridSpan(*widths, *grid);
}

// ---- Row ----

NodeList TableRowNode::GetChildren() const {
  NodeList nodes;
  for (Int64Range cell : ResolveTableCellRanges(document_, range_)) {
    while (IsSdtStartOfLevel(*document_, cell.start, model::STSdtType_cell)) {
      nodes.push_back(MakeNode<SdtNode>(document_, {cell.start, cell.start + 1}));
      ++cell.start;
    }
    nodes.push_back(MakeNode<TableCellNode>(document_, cell));
  }
  return nodes;
}

NodeRef TableRowNode::GetParent() const {
  if (!document_) return nullptr;
  const Int64Range table = document_->FindTableRange(range_.start - 1);
  if (!table.IsValid()) {
    kDocNodeLogger.E("TableRowNode::GetParent() find table range failed. {}", range_.start - 1);
    return nullptr;
  }
  return MakeNode<TableNode>(document_, table);
}

int64_t TableRowNode::GetRowNumber() const { return *document_->GetRowIndex(range_.end - 1); }

std::shared_ptr<model::CTTrPr> TableRowNode::GetProperty(PropertyInheritanceToggle toggle) const {
  if (!document_) return nullptr;
  const model::CTTrPr* stored = document_->table_rows().Find(range_.end);
  if (!stored) return nullptr;
  const NodeRef parent = Inherits(toggle) ? GetParent() : nullptr;
  if (!parent || parent->GetType() != DocNodeType::kTable) return CopyOf(stored);
  const auto& table = static_cast<const TableNode&>(*parent);
  const std::shared_ptr<model::CTTbl> tbl =
      table.GetProperty(PropertyInheritanceToggle::kInheritanceOff);
  const int64_t row = GetRowNumber();
  const TableConditions conditions = {
      {model::STTblStyleOverrideType_wholeTable, true},
      {model::STTblStyleOverrideType_firstRow, row == 0},
      {model::STTblStyleOverrideType_lastRow, table.GetRowSize() == row + 1},
  };
  return ApplyTableRowStyle(*document_, TableStyleOf(*document_, tbl.get()), *stored, conditions);
}

// ---- Cell ----

NodeList TableCellNode::GetChildren() const {
  if (!document_) return {};
  return ScanBlocks(document_, range_.start, range_.end - 1, range_.end,
                    {.owner = "TableCellNode"});
}

NodeRef TableCellNode::GetParent() const {
  const Int64Range row = ResolveParentRowRange(document_, range_);
  if (!row.IsValid()) return nullptr;
  return MakeNode<TableRowNode>(document_, row);
}

int64_t TableCellNode::GetColumnNumber() const {
  const ErrorOr<int64_t> column = document_->GetColIndex(range_.end - 1);
  CHECK_NOT_FALSE(column.ok());
  return *column;
}

std::shared_ptr<model::CTTcPr> TableCellNode::GetProperty(PropertyInheritanceToggle toggle) const {
  if (!document_) return nullptr;
  const model::CTTcPr* stored = document_->table_cols().Find(range_.end);
  if (!stored) return nullptr;
  const NodeRef row = Inherits(toggle) ? GetParent() : nullptr;
  if (!row || row->GetType() != DocNodeType::kTableRow) return CopyOf(stored);
  const NodeRef table = row->GetParent();
  if (!table || table->GetType() != DocNodeType::kTable) return CopyOf(stored);
  const auto& row_node = static_cast<const TableRowNode&>(*row);
  const auto& table_node = static_cast<const TableNode&>(*table);
  const std::shared_ptr<model::CTTbl> tbl =
      table_node.GetProperty(PropertyInheritanceToggle::kInheritanceOff);
  const int64_t row_number = row_node.GetRowNumber();
  const int64_t column = GetColumnNumber();
  const TableConditions conditions = {
      {model::STTblStyleOverrideType_wholeTable, true},
      {model::STTblStyleOverrideType_firstRow, row_number == 0},
      {model::STTblStyleOverrideType_lastRow, row_number == table_node.GetRowSize() - 1},
      {model::STTblStyleOverrideType_firstCol, column == 0},
      {model::STTblStyleOverrideType_lastCol, column == row_node.GetColumnSize() - 1},
  };
  return ApplyTableCellStyle(*document_, TableStyleOf(*document_, tbl.get()), *stored, conditions);
}

int64_t TableCellNode::GetWidth() const {
  const model::CTTcPr* stored = document_ ? document_->table_cols().Find(range_.end) : nullptr;
  if (!stored || !stored->has_tc_w() || !stored->tc_w().has_w()) return 0;
  return static_cast<int64_t>(stored->tc_w().w().value());
}

std::shared_ptr<ParagraphNode> TableCellNode::GetLastParagraphNode() const {
  const NodeList children = GetChildren();
  if (children.empty() || children.back()->GetType() != DocNodeType::kParagraph) return nullptr;
  return std::static_pointer_cast<ParagraphNode>(children.back());
}

}  // namespace brevane::docs::core
