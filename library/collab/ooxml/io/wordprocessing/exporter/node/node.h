// The export node tree: the word document seen as light nodes over ranges of its text.
//
// A node is a kind, the document and a half-open range [start, end) of UTF-16 positions. A
// structure with an opening and a closing place-holder spans both, the opening one at start and
// the closing one at end - 1; the document's lists key a node's own entries at end (closing) or at
// start + 1 (opening). Nodes hold no content and no child lists: children are found again from the
// text on every GetChildren(), in document order. A node describes the document as it was when the
// node was made.
//
// Nodes are used on one thread, as their document is.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "collab/core/base/range/range.h"
#include "collab/core/doc/document/document.h"
#include "collab/core/doc/structure/inline_structure.h"
#include "collab/ooxml/io/wordprocessing/exporter/node/node_type.h"
#include "collab/ooxml/pb/word.pb.h"

namespace brevane::docs::ooxml::exporter::doc {

using DocumentPtr = std::shared_ptr<core::doc::Document>;

using core::doc::RunRevision;
using core::doc::RunRevisionIndex;

// What all the nodes of one tree share: the document and the indexes built on first use.
class NodeSource {
 public:
  explicit NodeSource(DocumentPtr document) : document_(std::move(document)) {}

  const core::doc::Document& document() const { return *document_; }
  const DocumentPtr& shared_document() const { return document_; }
  const RunRevisionIndex& run_revisions() const;

  // Whether the text at `position` belongs to the instruction of a field around it, from its
  // begin mark to its separator, rather than to its result. The innermost field decides: the
  // result of a field nested in another's instruction is a result, as Word writes it, and the
  // instruction around it goes on after its end mark.
  bool IsFieldInstruction(int64_t position) const;

  // The paragraph mark's properties `own` with the mark's run properties `mark` copied in by
  // field name. Paragraphs share few such pairs, so each is merged once; the result lasts as long
  // as the source.
  const model::CTParaRPr& MarkProperties(const model::CTParaRPr& own,
                                         const model::CTRPrWml& mark) const;

  // Where the children of a node met text that no node of theirs takes, and ended before it: the
  // first such position, or -1 while there is none. The part is then not to be written, since it
  // would lack what follows.
  void NoteUnwritable(int64_t position) const {
    if (unwritable_ < 0) unwritable_ = position;
  }
  int64_t unwritable() const { return unwritable_; }

 private:
  DocumentPtr document_;
  mutable int64_t unwritable_ = -1;
  mutable std::unique_ptr<RunRevisionIndex> run_revisions_;
  // Where the field that begins at `start` and ends at `end` is separated.
  int64_t FieldSeparator(int64_t start, int64_t end) const;
  // Whether some field holds `position`, so that it may be part of an instruction.
  bool InSomeField(int64_t position) const;

  mutable std::unordered_map<int64_t, int64_t> field_separators_;  // By the field's start.
  // What the fields cover, as disjoint ranges by start; made on first use.
  mutable std::optional<std::vector<core::Int64Range>> field_cover_;
  // By the stored forms of both, the first one's length in front.
  mutable std::unordered_map<std::string, model::CTParaRPr> mark_properties_;
};

using NodeSourcePtr = std::shared_ptr<const NodeSource>;

class OOXMLNode;
using NodePtr = std::shared_ptr<OOXMLNode>;
using Nodes = std::vector<NodePtr>;

class OOXMLNode {
 public:
  OOXMLNode(NodeSourcePtr source, int64_t start, int64_t end)
      : source_(std::move(source)), start_(start), end_(end) {}
  OOXMLNode(const OOXMLNode&) = delete;
  OOXMLNode& operator=(const OOXMLNode&) = delete;
  virtual ~OOXMLNode() = default;

  virtual OOXMLNodeType GetType() const = 0;

  // Unless a kind says otherwise, the children found walking back from end - 2 to start, each
  // skipped whole.
  virtual Nodes GetChildren() const;

  // Whether the export validator accepts the node's range. Asked once; the answer is kept.
  bool IsValid();

  int64_t start() const { return start_; }
  int64_t end() const { return end_; }
  core::Int64Range range() const { return {start_, end_}; }
  const core::doc::Document& document() const { return source_->document(); }
  const NodeSourcePtr& source() const { return source_; }

  // "Paragraph,[3,9)", and the whole subtree, one line per node, each indented by one tab more.
  std::string DebugOwnString() const;
  std::string DebugAllString(int indent = 0) const;

 private:
  NodeSourcePtr source_;
  int64_t start_;
  int64_t end_;
  std::optional<bool> validity_;
};

template <OOXMLNodeType kType, typename Base = OOXMLNode>
class TypedNode : public Base {
 public:
  using Base::Base;
  OOXMLNodeType GetType() const override { return kType; }
};

// A node over one place-holder, which has no children.
template <OOXMLNodeType kType>
class LeafNode final : public TypedNode<kType> {
 public:
  using TypedNode<kType>::TypedNode;
  Nodes GetChildren() const override { return {}; }
};

using PictureNode = LeafNode<OOXMLNodeType::kPicture>;
using EmbeddedObjectNode = LeafNode<OOXMLNodeType::kEmbeddedObject>;
using CommentRefNode = LeafNode<OOXMLNodeType::kCommentRef>;
using RunContentPropertyNode = LeafNode<OOXMLNodeType::kRunContentProperty>;

// Nodes whose children the generic walk finds.
using MainStoryNode = TypedNode<OOXMLNodeType::kMainStory>;
using FootnoteRefNode = TypedNode<OOXMLNodeType::kFootnoteRef>;
using EndnoteRefNode = TypedNode<OOXMLNodeType::kEndnoteRef>;
using FieldNode = TypedNode<OOXMLNodeType::kField>;

class TextNode final : public TypedNode<OOXMLNodeType::kText> {
 public:
  using TypedNode::TypedNode;
  // A node that holds its text already: the document's text from `start` to `end`.
  TextNode(NodeSourcePtr source, int64_t start, int64_t end, std::u16string text)
      : TypedNode(std::move(source), start, end), text_(std::move(text)) {}

  Nodes GetChildren() const override { return {}; }
  // The document's text from start to end, the node's own or read into `storage`; valid while
  // both are.
  std::u16string_view Text(std::u16string& storage) const;
  // The text of the field that holds the node's start; empty outside every field.
  std::u16string GetFieldRangeText() const;

 private:
  std::optional<std::u16string> text_;
};

// A span of the run list, or part of one. Its properties are the run entry at `property_key`,
// which is end unless the span was cut short.
class RunNode final : public TypedNode<OOXMLNodeType::kRun> {
 public:
  // A span cut from one entry of the run list gives that entry's end as `property_key`.
  RunNode(NodeSourcePtr source, int64_t start, int64_t end, int64_t property_key = -1)
      : TypedNode(std::move(source), start, end),
        property_key_(property_key < 0 ? end : property_key),
        within_run_(property_key >= 0) {}

  // Text, drawings, pictures, objects, references and run contents; none for a field character.
  Nodes GetChildren() const override;
  // 0 ordinary, 1 field begin, 2 field separator, 3 field end: by the last character.
  int32_t GetRunType() const;
  // The chain of back-to-back fields that begins with the one around the start (or `position`).
  std::vector<core::Int64Range> GetFieldRanges() const { return GetFieldRanges(start()); }
  std::vector<core::Int64Range> GetFieldRanges(int64_t position) const;
  int64_t property_key() const { return property_key_; }

 private:
  int64_t property_key_;
  // Whether the span lies within one entry of the run list, so that its text nodes can be found
  // in its own text.
  bool within_run_;
};

class DrawingNode final : public TypedNode<OOXMLNodeType::kDrawing> {
 public:
  using TypedNode::TypedNode;
  Nodes GetChildren() const override { return {}; }

  bool IsAnchorPicture() const;
  bool IsInlinePicture() const;
  bool IsPicture() const { return IsAnchorPicture() || IsInlinePicture(); }
  // The inline form wins over the anchored one. Null when neither holds a picture.
  std::shared_ptr<model::CTPictureDmlPct> GetPictureProperty() const;
  std::optional<std::string> PictureResourceId() const;
  bool IsSign() const;
  bool IsLatex() const;
  // The story id of the text box that `drawing`'s shape holds; empty when none.
  static std::string GetTextBoxId(const model::CTDrawingWml& drawing);
  // The run that holds the drawing.
  std::shared_ptr<RunNode> GetParent() const;
};

class ParagraphNode final : public TypedNode<OOXMLNodeType::kParagraph> {
 public:
  using TypedNode::TypedNode;
  // Runs, content controls, math and revision blocks; the paragraph mark is none of them.
  Nodes GetChildren() const override;

  // A copy of the properties, with the mark's run properties and its tracked change. Null when
  // the paragraph has no entry.
  std::shared_ptr<model::CTPPr> GetProperty() const;
  // The same, written into `properties`, which is empty; false, writing nothing, without an entry.
  bool GetProperty(model::CTPPr& properties) const;

  bool HasNumbering() const;
  // Direct, or through the paragraph's own style.
  std::optional<std::string> GetParagraphNumId() const;
  std::optional<std::string> GetParagraphAbstractNumId() const;
  std::shared_ptr<model::CTAbstractNum> GetParagraphAbstractNum() const;
  std::optional<int64_t> GetParagraphLvlId() const;
  std::shared_ptr<model::CTLvlWml> GetLvlByLvlId(int64_t level) const;
  bool IsTask() const;
  bool IsTaskDone() const;
  bool IsOrderList() const;
  bool IsBulletList() const;
  std::string StyleName() const;
  bool ParentIsTableCell() const;

 private:
  std::optional<model::STNumberFormat> LevelFormat() const;
};

class TableNode final : public TypedNode<OOXMLNodeType::kTable> {
 public:
  using TypedNode::TypedNode;
  // Rows and row-level content controls.
  Nodes GetChildren() const override;
};

class TableRowNode final : public TypedNode<OOXMLNodeType::kTableRow> {
 public:
  using TypedNode::TypedNode;
  // Cells and cell-level content controls.
  Nodes GetChildren() const override;
};

class TableCellNode final : public TypedNode<OOXMLNodeType::kTableCell> {
 public:
  using TypedNode::TypedNode;
  // Paragraphs, tables and block-level content controls.
  Nodes GetChildren() const override;
};

class SdtNode final : public TypedNode<OOXMLNodeType::kSdt> {
 public:
  using TypedNode::TypedNode;
  // The children of the control's level; none without one.
  Nodes GetChildren() const override;
  // The level of the control whose opening mark is at `position`; 0 for none.
  static int32_t LevelAt(const core::doc::Document& document, int64_t position);
};

class SectionNode final : public TypedNode<OOXMLNodeType::kSection> {
 public:
  using TypedNode::TypedNode;
  // Paragraphs, tables and block-level content controls, from start to before the section mark.
  Nodes GetChildren() const override;
};

class MathFuncNode final : public TypedNode<OOXMLNodeType::kMathFunc> {
 public:
  using TypedNode::TypedNode;
  // An equation's content, or a function object's arguments.
  Nodes GetChildren() const override;
  std::shared_ptr<model::CTOMathPr> GetProperty() const;
};

class MathArgNode final : public TypedNode<OOXMLNodeType::kMathArg> {
 public:
  using TypedNode::TypedNode;
  // Math objects and runs.
  Nodes GetChildren() const override;
};

// The content of one run-level tracked change, cut to the paragraph or block that holds it.
class RevisionBlockNode final : public TypedNode<OOXMLNodeType::kRevisionBlock> {
 public:
  // `enclosing` holds the orders of this change and of the blocks around it.
  RevisionBlockNode(NodeSourcePtr source, int64_t start, int64_t end,
                    std::shared_ptr<const model::CTRevisionPr> properties,
                    std::vector<int32_t> enclosing, bool inside_deletion = false)
      : TypedNode(std::move(source), start, end),
        properties_(std::move(properties)),
        enclosing_(std::move(enclosing)),
        inside_deletion_(inside_deletion) {}

  // Runs, nested changes, math and inline content controls.
  Nodes GetChildren() const override;
  const std::shared_ptr<const model::CTRevisionPr>& properties() const { return properties_; }
  // Whether this change or one around it deletes its text, which is then written as deleted.
  bool IsDeleted() const;

 private:
  std::shared_ptr<const model::CTRevisionPr> properties_;
  std::vector<int32_t> enclosing_;
  bool inside_deletion_;
};

// A header, footer, note, comment or text box, from its SubStoryBegin through its SubStoryEnd.
class SubStoryNode : public OOXMLNode {
 public:
  using OOXMLNode::OOXMLNode;
  // The content between the two marks.
  Nodes GetChildren() const override;
  // The id in the story's properties; empty when there is none.
  std::string SubStoryId() const;
};

// A header's watermarks: the one recorded for it, the picture at its end, and the one its text
// shows, the last watermark picture inside it, which is the one that the import records (a
// header may show several: a copy pasted beside its own).
bool HasWaterMark(const SubStoryNode& header);
// The position and a copy of the shown one; position 0 and null when there is none.
std::pair<int64_t, std::shared_ptr<model::CTPictureWml>> GetActualWatermark(
    const SubStoryNode& header);
// Puts `picture`, a watermark, in place of the picture at `position` inside the header. Changes the
// document; does nothing for another picture, position or a position without a picture.
void SyncWaterMark(core::doc::Document& document, const SubStoryNode& header, int64_t position,
                   const model::CTPictureWml& picture);

using FootnoteNode = TypedNode<OOXMLNodeType::kFootnote, SubStoryNode>;
using EndnoteNode = TypedNode<OOXMLNodeType::kEndnote, SubStoryNode>;
using CommentNode = TypedNode<OOXMLNodeType::kComment, SubStoryNode>;
using TextBoxNode = TypedNode<OOXMLNodeType::kTextBox, SubStoryNode>;
using HeaderNode = TypedNode<OOXMLNodeType::kHeader, SubStoryNode>;
using FooterNode = TypedNode<OOXMLNodeType::kFooter, SubStoryNode>;

// The whole text: the main story, then the sub-stories.
class DocumentNode final : public TypedNode<OOXMLNodeType::kDocument> {
 public:
  explicit DocumentNode(DocumentPtr document);
  explicit DocumentNode(NodeSourcePtr source);
  Nodes GetChildren() const override;
  // The nodes of any kind that end inside `range`, in text order.
  Nodes GetChildrenInRange(core::Int64Range range) const;
  // The main story, or null.
  std::shared_ptr<MainStoryNode> MainStory() const;
};

// ---- Builders ----
//
// Each gives the node that the character at `position` belongs to, or null.

// By the place-holder at `position`; ordinary text gives a TextNode.
NodePtr ResolveOOXMLNode(const NodeSourcePtr& source, int64_t position);

NodePtr ResolveParagraph(const NodeSourcePtr& source, int64_t position);
NodePtr ResolveSdtNode(const NodeSourcePtr& source, int64_t position);
NodePtr ResolveTable(const NodeSourcePtr& source, int64_t position);
NodePtr ResolveTableRowNode(const NodeSourcePtr& source, int64_t position);
NodePtr ResolveTableCellNode(const NodeSourcePtr& source, int64_t position);
NodePtr ResolveSection(const NodeSourcePtr& source, int64_t position);
NodePtr ResolveMath(const NodeSourcePtr& source, int64_t position);
NodePtr ResolveText(const NodeSourcePtr& source, int64_t position);
// The run that holds `position`, cut to [position, limit).
NodePtr RunSpan(const NodeSourcePtr& source, int64_t position, int64_t limit);
// What a paragraph or an inline content control holds in [first, last): runs, the tracked changes
// around them, math, inline content controls and fields that can be written (WalkInline). A
// control's content passes over the changes that begin before it (`own_changes`): such a change
// holds the whole control already.
Nodes InlineContent(const NodeSourcePtr& source, int64_t first, int64_t last,
                    bool own_changes = false);
// The node of a piece of run-level content; null for one that writes nothing.
NodePtr InlineNode(const NodeSourcePtr& source, core::doc::InlinePiece&& piece,
                   bool inside_deletion = false);
// At a SubStoryBegin, SubStoryEnd or StoryBreak.
NodePtr ResolveStoryNode(const NodeSourcePtr& source, int64_t position);
// The first of text box, comment, footer, header, endnote and footnote that carries `id`.
std::shared_ptr<SubStoryNode> ResolveSubStoryById(const NodeSourcePtr& source,
                                                  const std::string& id);

// The run span that holds `position`, narrowed around it so that it crosses no drawing, comment
// reference or note reference. Invalid when no run holds the position.
core::Int64Range ResolveTextNodeRange(const core::doc::Document& document, int64_t position);

}  // namespace brevane::docs::ooxml::exporter::doc
