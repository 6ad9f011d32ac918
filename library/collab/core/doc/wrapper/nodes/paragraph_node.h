// A paragraph of a word document: from its first character through its paragraph mark, whose
// entries in the paragraph and run lists sit at the range's end.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "collab/core/doc/wrapper/nodes/doc_node.h"

namespace brevane::docs::core {

struct ParagraphHint;

// Which conditional formats of a table style apply to a stretch of text.
using TableConditions = std::map<model::STTblStyleOverrideType, bool>;

struct TableLook {
  TableConditions overrides;
  // Null when the range lies in no table.
  std::shared_ptr<model::CTStyleWml> table_style;
};

// The table style around `range` and which of its parts apply: wholeTable always, firstRow and
// lastRow for the first and last row, firstCol and lastCol for the first and last cell, as the
// table's look asks. Empty overrides and no style outside a table or across two cells.
TableLook ResolveTableLook(const DocumentRef& document, Int64Range range);

class ParagraphNode final : public DocNode {
 public:
  using DocNode::DocNode;

  DocNodeType GetType() const override { return DocNodeType::kParagraph; }
  // Runs, math objects and content-control boundaries; never the paragraph mark.
  NodeList GetChildren() const override;
  // The table cell, section or sub-story that holds the paragraph.
  NodeRef GetParent() const override;

  // The cell that holds the paragraph mark, or null. The argument is not read.
  NodeRef LoadTableCellNode(const Int64Range& range) const;
  NodeRef LoadSubStoryNode() const;
  bool HasCommentRefNode() const;

  // As stored (with the mark's run properties as `r_pr`, unless they are the place-holder
  // defaults), or resolved through numbering, styles, table style and document defaults. Null
  // without a paragraph entry.
  std::shared_ptr<model::CTPPr> GetProperty(PropertyInheritanceToggle toggle) const;
  // The style that the paragraph names, or null.
  std::shared_ptr<model::CTStyleWml> GetStyle() const;
  // The resolved run properties of the paragraph mark.
  std::shared_ptr<model::CTRPrWml> GetInheritedCharacterProperty() const;

  // Numbering, directly or through the paragraph style.
  std::optional<std::string> GetParagraphNumId() const;
  std::optional<int64_t> GetParagraphLvlId() const;
  std::optional<std::string> GetParagraphAbstractNumId() const;
  std::shared_ptr<model::CTAbstractNum> GetParagraphAbstractNum() const;
  bool IsValidNumStyle(const std::string& abstract_num_id, int64_t level) const;
  // The paragraph is a list item: its numbering and level exist.
  bool HasNumbering() const;
  std::shared_ptr<model::CTLvlWml> GetParagraphLvl() const;
  std::shared_ptr<model::CTLvlWml> GetLvlByLvlId(int64_t level) const;
  // The paragraphs of the same story that name the same numbering id directly.
  std::vector<std::shared_ptr<ParagraphNode>> GetNumberingParagraphs() const;

  // The outline level of the paragraph's style; 9 for none.
  int32_t GetOutlineLvl() const;
  bool IsQuote() const;
  bool IsTask() const;
  bool IsTaskDone() const;

  // Null when the paragraph opens with a content-control boundary or has no children.
  NodeRef GetFirstRunNode() const;
  std::vector<std::shared_ptr<ParagraphHint>> GetHints() const;

 private:
  const model::CTPPr* StoredProperty() const;
};

}  // namespace brevane::docs::core
