// Tables, rows and cells. A table runs from its start mark through its end mark; a row ends with
// its row break and a cell with its cell break, the characters whose entries carry the row's and
// the cell's properties.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "bedrock/error/error_or.h"
#include "collab/core/doc/document/backfill_table_grid.h"
#include "collab/core/doc/wrapper/nodes/doc_node.h"
#include "collab/core/doc/wrapper/nodes/paragraph_node.h"

namespace brevane::docs::core {

// The rows of `table`, each through its row break; rows of nested tables are left out.
std::vector<Int64Range> ResolveTableRowRanges(const DocumentRef& document, Int64Range table);
// The cells of `row`, each through its cell break.
std::vector<Int64Range> ResolveTableCellRanges(const DocumentRef& document, Int64Range row);
// The row of the innermost table that holds `cell`, from behind the previous row break.
Int64Range ResolveParentRowRange(const DocumentRef& document, Int64Range cell);

class TableNode final : public DocNode {
 public:
  using DocNode::DocNode;
  DocNodeType GetType() const override { return DocNodeType::kTable; }
  // The rows, each after the row-level content-control starts that open it.
  NodeList GetChildren() const override;
  // The cell of an outer table, the section, or the sub-story that holds the table.
  NodeRef GetParent() const override;

  // Resolved: completed from the table style chain, with single default borders where neither
  // the table nor its style has any.
  std::shared_ptr<model::CTTbl> GetProperty(PropertyInheritanceToggle toggle) const;
  int64_t GetRowSize() const { return static_cast<int64_t>(GetChildren().size()); }

  // The grid of the table's cell widths, and each cell's span over it.
  // Fail with 11015 and 11016, caused by the document's error.
  ErrorOr<std::vector<float>> GetTblGrid() const;
  ErrorOr<doc::GridSpans> GetGridSpans() const;
};

class TableRowNode final : public DocNode {
 public:
  using DocNode::DocNode;
  DocNodeType GetType() const override { return DocNodeType::kTableRow; }
  NodeList GetChildren() const override;
  NodeRef GetParent() const override;

  std::shared_ptr<model::CTTrPr> GetProperty(PropertyInheritanceToggle toggle) const;
  int64_t GetRowNumber() const;
  int64_t GetColumnSize() const { return static_cast<int64_t>(GetChildren().size()); }
};

class TableCellNode final : public DocNode {
 public:
  using DocNode::DocNode;
  DocNodeType GetType() const override { return DocNodeType::kTableCell; }
  // Paragraphs, nested tables and block-level content-control starts; never the cell break.
  NodeList GetChildren() const override;
  NodeRef GetParent() const override;

  std::shared_ptr<model::CTTcPr> GetProperty(PropertyInheritanceToggle toggle) const;
  int64_t GetColumnNumber() const;
  // The stored width, truncated; 0 without one.
  int64_t GetWidth() const;
  std::shared_ptr<ParagraphNode> GetLastParagraphNode() const;
};

}  // namespace brevane::docs::core
