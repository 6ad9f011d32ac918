// The block elements that become paragraphs, paragraph decorations, line breaks and the section.
// A handler whose node needs a paragraph of its own opens a scope "p" inside its own scope and ends
// it with the paragraph mark and its paragraph's properties.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "collab/ooxml/io/html/handler/html_node_handler.h"
#include "collab/ooxml/pb/word.pb.h"

namespace brevane::docs::ooxml::importer::doc {

// Moves `node`'s paragraph right by what the blocks around it add, from its own left indent
// (`own`, that of its CSS, or `otherwise` when that gives none): each quotation its own left
// margin, or 240 twips, and each division or other block its own; in a list, a block after an
// item's first paragraph stands where the item's text does. A paragraph that an item numbers
// (the item's own, or its first block's) keeps its level's indents, moved as far. Nothing is
// written where the blocks around add nothing; the paragraphs of a table's cells count from the
// cell.
void IndentForContainers(const HtmlNodePtr& node, std::optional<double> own, double otherwise,
                         model::CTPPr& paragraph);
// What the blocks around `node` add to its indent, as above, for a table: 0 in a cell.
double ContainersIndent(const HtmlNodePtr& node);

// p, div, dd, dl, dt, section and pre. A paragraph whose CSS gives properties gets a paragraph
// style of its own, named "pStyle" and an id.
class PHandler : public HtmlNodeDocHandler {
 public:
  using HtmlNodeDocHandler::HtmlNodeDocHandler;

 protected:
  ErrorRef OnProcessStart(const std::shared_ptr<HtmlNodeDocContext>& context,
                          const HtmlNodePtr& node) override;
  void OnAfterEnterScope() override;
  void OnBeforeLeaveScope() override;

 protected:
  // Numbers the paragraph by its "mso-list", when that names a level.
  void NumberByMsoList(const std::shared_ptr<HtmlNodeDocContext>& context, const HtmlNodePtr& node);

  model::CTP paragraph_;
};

// A quotation: the document's one "blockquote" style, indented by 240 twips, and the element's own
// CSS as direct properties, so that no quotation changes another.
class BlockQuoteHandler : public PHandler {
 public:
  using PHandler::PHandler;

 protected:
  ErrorRef OnProcessStart(const std::shared_ptr<HtmlNodeDocContext>& context,
                          const HtmlNodePtr& node) override;
};

// h1 to h6: the document's one style per tag, holding the built-in heading defaults, which hands
// bold and the heading's size down to the text; the element's own CSS as direct properties.
// A heading whose content ends in a block has no paragraph of its own: its style and numbering go
// to the last paragraph of its content, in place of that paragraph's own.
class HHandler : public PHandler {
 public:
  using PHandler::PHandler;

 protected:
  ErrorRef OnProcessStart(const std::shared_ptr<HtmlNodeDocContext>& context,
                          const HtmlNodePtr& node) override;
  void OnSubmit() override;

 private:
  // A heading that shows nothing makes no paragraph, and its style has none to go on.
  bool shows_nothing_ = false;
};

// A horizontal rule: a paragraph with a thick bottom border, when it needs a paragraph.
class HrHandler : public HtmlNodeDocHandler {
 public:
  using HtmlNodeDocHandler::HtmlNodeDocHandler;

 protected:
  void OnAfterEnterScope() override;
  void OnBeforeLeaveScope() override;
};

// A line break, unless nothing follows it in its block.
class BrHandler : public HtmlNodeDocHandler {
 public:
  using HtmlNodeDocHandler::HtmlNodeDocHandler;

 protected:
  ErrorRef OnProcessStart(const std::shared_ptr<HtmlNodeDocContext>& context,
                          const HtmlNodePtr& node) override;
  void OnAfterEnterScope() override;
  void OnBeforeLeaveScope() override;

 private:
  // A break that ends its block draws no line, and is left out.
  bool drawn_ = true;
};

// The section: an A4 page, as wide as the body's "width" in px or em. In a fragment for an
// existing section, nothing of its own.
class BodyHandler : public HtmlNodeDocHandler {
 public:
  using HtmlNodeDocHandler::HtmlNodeDocHandler;

 protected:
  ErrorRef OnProcessStart(const std::shared_ptr<HtmlNodeDocContext>& context,
                          const HtmlNodePtr& node) override;
  void OnAfterEnterScope() override;
  void OnBeforeLeaveScope() override;
  void OnSubmit() override;

 private:
  model::CTSectPr sect_pr_;
};

}  // namespace brevane::docs::ooxml::importer::doc
