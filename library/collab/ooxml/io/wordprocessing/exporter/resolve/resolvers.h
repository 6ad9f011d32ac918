// The resolvers of the word exporter, one per kind of node (see doc_node_resolve.h).
//
// A container drops a child whose conversion fails and goes on; each child message is moved into
// one element of its own in the container.
#pragma once

#include <google/protobuf/repeated_ptr_field.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "bedrock/limits/limits.h"
#include "collab/ooxml/io/exporter/partinfo/export_log.h"
#include "collab/ooxml/io/wordprocessing/exporter/resolve/doc_node_resolve.h"

namespace brevane::docs::ooxml::exporter::doc {

// How run text is written.
enum class TextType : int32_t {
  kText = 0,          // w:t
  kDelText = 1,       // w:delText
  kInstrText = 2,     // w:instrText
  kDelInstrText = 3,  // w:delInstrText
};

using BlockLevelElts = google::protobuf::RepeatedPtrField<model::EGBlockLevelElts>;

// The elements taken out of a list that may hold elements of an arena, in their order; frees
// those on the heap when it goes, and leaves the others to their arena.
class TakenBlocks {
 public:
  explicit TakenBlocks(BlockLevelElts& list);
  TakenBlocks(const TakenBlocks&) = delete;
  TakenBlocks& operator=(const TakenBlocks&) = delete;
  ~TakenBlocks();

  const std::vector<model::EGBlockLevelElts*>& items() const { return items_; }

 private:
  std::vector<model::EGBlockLevelElts*> items_;
};

// Defines a resolver that adds nothing to the framework but the hooks it names.
#define BREVANE_RESOLVER(Name, T)                                                              \
  class Name : public DocNodeResolve<T> {                                                      \
   public:                                                                                     \
    using DocNodeResolve::DocNodeResolve;                                                      \
                                                                                               \
   protected:                                                                                  \
    void ConvertInner(PartContext& part, RelationshipSet& relationships, T& out) override;     \
    void ResolveChild(PartContext& part, const NodePtr& child, RelationshipSet& relationships, \
                      T& out) override;                                                        \
    RangeMarkupProducer AddRangeMarkup(T& out) override;                                       \
  }

// The main document: its background and the main story's body.
class DocumentResolve : public DocNodeResolve<model::CTDocument> {
 public:
  using DocNodeResolve::DocNodeResolve;

 protected:
  void ConvertInner(PartContext& part, RelationshipSet& relationships,
                    model::CTDocument& out) override;
  void ResolveChild(PartContext& part, const NodePtr& child, RelationshipSet& relationships,
                    model::CTDocument& out) override;
};

// The body: each section's content, whose last paragraph carries the section's properties (a
// paragraph of their own follows a section that ends otherwise); the last section's properties
// are the body's own.
class MainStoryResolve : public DocNodeResolve<model::CTBody> {
 public:
  using DocNodeResolve::DocNodeResolve;

 protected:
  void ConvertInner(PartContext& part, RelationshipSet&, model::CTBody&) override;
  void ResolveChild(PartContext& part, const NodePtr& child, RelationshipSet& relationships,
                    model::CTBody& out) override;
  void AfterResolveChildren(PartContext& part, model::CTBody& out) override;
  RangeMarkupProducer AddRangeMarkup(model::CTBody& out) override;

 private:
  // The section break of the section resolved last, which the next section shows not to be the
  // last: its properties then go onto the paragraph that ended the section, as the import read
  // them, unless the section ended with something else.
  struct PendingBreak {
    int index = -1;                // of the block that holds the section-break paragraph
    model::CTP* ending = nullptr;  // the section's last paragraph, or null
  };
  void PlacePendingBreak(BlockLevelElts& list);

  PendingBreak pending_;
};

// Paragraphs, tables and block-level content controls of a section, story or cell.
class EGBlockLevelEltsResolve : public DocNodeResolve<BlockLevelElts> {
 public:
  using DocNodeResolve::DocNodeResolve;
  // Hands `finished` the elements made so far whenever enough of them wait for the next child; it
  // may take them.
  EGBlockLevelEltsResolve(NodePtr node, ResolveContextPtr context, FinishedBlocks finished)
      : DocNodeResolve(std::move(node), std::move(context)), finished_(std::move(finished)) {}

 protected:
  void ConvertInner(PartContext&, RelationshipSet&, BlockLevelElts&) override {}
  void ResolveChild(PartContext& part, const NodePtr& child, RelationshipSet& relationships,
                    BlockLevelElts& out) override;
  RangeMarkupProducer AddRangeMarkup(BlockLevelElts& out) override;

 private:
  FinishedBlocks finished_;
};

// A paragraph. Its equations stand in math paragraphs when it is one, as the import marks a
// paragraph that held m:oMathPara, or when one fills it; otherwise they stand inline.
BREVANE_RESOLVER(ParagraphResolve, model::CTP);
BREVANE_RESOLVER(SdtBlockResolve, model::CTSdtBlock);
BREVANE_RESOLVER(SdtRunResolve, model::CTSdtRun);
BREVANE_RESOLVER(SdtRowResolve, model::CTSdtRow);
BREVANE_RESOLVER(SdtCellResolve, model::CTSdtCell);
// A table whose model holds no grid gets one of equal columns, as many as its widest row covers.
class TblResolve : public DocNodeResolve<model::CTTbl> {
 public:
  using DocNodeResolve::DocNodeResolve;

 protected:
  void ConvertInner(PartContext& part, RelationshipSet& relationships, model::CTTbl& out) override;
  void ResolveChild(PartContext& part, const NodePtr& child, RelationshipSet& relationships,
                    model::CTTbl& out) override;
  void AfterResolveChildren(PartContext& part, model::CTTbl& out) override;
  RangeMarkupProducer AddRangeMarkup(model::CTTbl& out) override;
};

BREVANE_RESOLVER(TblRowResolve, model::CTRowWml);

class TblCellResolve : public DocNodeResolve<model::CTTc> {
 public:
  using DocNodeResolve::DocNodeResolve;

 protected:
  void ConvertInner(PartContext& part, RelationshipSet& relationships, model::CTTc& out) override;
  // The cell's content is its block-level elements.
  void ResolveChildren(PartContext& part, const Nodes& children, RelationshipSet& relationships,
                       model::CTTc& out) override;
  RangeMarkupProducer AddRangeMarkup(model::CTTc& out) override;
};

// The content of a tracked change; which change element holds it is its parent's choice.
class RevisionBlockResolve : public DocNodeResolve<model::CTRunTrackChange> {
 public:
  // What the change holds: runs of a paragraph, or the math runs and objects of an equation.
  enum class Content : uint8_t { kRuns, kMath };

  RevisionBlockResolve(NodePtr node, ResolveContextPtr context, Content content = Content::kRuns)
      : DocNodeResolve(std::move(node), std::move(context)), content_(content) {}

 protected:
  void ConvertInner(PartContext& part, RelationshipSet& relationships,
                    model::CTRunTrackChange& out) override;
  void ResolveChild(PartContext& part, const NodePtr& child, RelationshipSet& relationships,
                    model::CTRunTrackChange& out) override;
  // Bookmarks and comments that start or end inside the change stand between its runs.
  RangeMarkupProducer AddRangeMarkup(model::CTRunTrackChange& out) override;

 private:
  Content content_;
  TextType text_type_ = TextType::kText;
};

// The change element of `changes` that a tracked change of `type` goes into; null for a type that
// is not run-level.
model::CTRunTrackChange* RunChangeOf(model::EGRunLevelElts& changes, model::STRevisionType type);

// A run of text: its properties, field character and content.
class RunResolve : public DocNodeResolve<model::CTRWml> {
 public:
  RunResolve(NodePtr node, ResolveContextPtr context, TextType text_type = TextType::kText)
      : DocNodeResolve(std::move(node), std::move(context)), text_type_(text_type) {}

  // Drops an unset highlight and a character style without a value.
  static void FixRpr(model::CTRPrWml& properties);

 protected:
  void ConvertInner(PartContext& part, RelationshipSet& relationships, model::CTRWml& out) override;
  void ResolveChild(PartContext& part, const NodePtr& child, RelationshipSet& relationships,
                    model::CTRWml& out) override;
  void AfterResolveChildren(PartContext& part, model::CTRWml& out) override;

 private:
  TextType text_type_;
};

// The w:fldChar of a field-character run.
class FieldResolve : public DocNodeResolve<model::CTFldChar> {
 public:
  using DocNodeResolve::DocNodeResolve;

 protected:
  void ConvertInner(PartContext& part, RelationshipSet& relationships,
                    model::CTFldChar& out) override;
};

// A footnote or endnote reference, numbered as its notes part numbers the note.
class FtnEdnRefResolve : public DocNodeResolve<model::CTFtnEdnRef> {
 public:
  using DocNodeResolve::DocNodeResolve;

 protected:
  void ConvertInner(PartContext& part, RelationshipSet& relationships,
                    model::CTFtnEdnRef& out) override;
};

// The reference mark of one comment.
class CommentRefResolve : public DocNodeResolve<model::CTMarkup> {
 public:
  CommentRefResolve(NodePtr node, ResolveContextPtr context, std::string comment_id)
      : DocNodeResolve(std::move(node), std::move(context)), comment_id_(std::move(comment_id)) {}

 protected:
  void ConvertInner(PartContext& part, RelationshipSet& relationships,
                    model::CTMarkup& out) override;

 private:
  std::string comment_id_;
};

// A producer that gives each marker an item of its own at the end of `items`, a list of block,
// row or cell content.
template <typename Items>
RangeMarkupProducer ItemMarkupProducer(Items& items) {
  return [&items] { return items.Add()->add_eg_run_level_elts()->add_eg_range_markup_elements(); };
}

// Adds a row or cell (`level`), or a content control of that level, as an item of `items()`.
template <typename ChildResolver, typename ControlResolver, typename Items, typename Place>
void AddControlChild(const NodePtr& child, OOXMLNodeType level, const ResolveContextPtr& context,
                     PartContext& part, RelationshipSet& relationships, Items items, Place place) {
  if (child->GetType() == level) {
    if (auto message = ConvertNode<ChildResolver>(child, context, part, relationships)) {
      place(*items()->Add(), std::move(*message));
    }
  } else if (child->GetType() == OOXMLNodeType::kSdt) {
    if (auto control = ConvertNode<ControlResolver>(child, context, part, relationships)) {
      *items()->Add()->mutable_sdt() = std::move(*control);
    }
  }
}

template <typename AddBlock>
void AddBlockChild(const NodePtr& child, const ResolveContextPtr& context, PartContext& part,
                   RelationshipSet& relationships, AddBlock add);

// Adds the blocks of the cells below `node` (a table, a row, or a content control of rows or
// cells), row by row, as AddBlockChild adds them.
template <typename AddBlock>
void AddCellBlocks(const NodePtr& node, const ResolveContextPtr& context, PartContext& part,
                   RelationshipSet& relationships, AddBlock add) {
  for (const NodePtr& child : node->GetChildren()) {
    const OOXMLNodeType type = child->GetType();
    const bool holds_cells =
        type == OOXMLNodeType::kTableRow || type == OOXMLNodeType::kTableCell ||
        (type == OOXMLNodeType::kSdt && node->GetType() != OOXMLNodeType::kTableCell);
    if (holds_cells) {
      AddCellBlocks(child, context, part, relationships, add);
    } else {
      AddBlockChild(child, context, part, relationships, add);
    }
  }
}

// Adds a paragraph, table or block-level content control as the block that `add()` makes;
// other children add nothing. A table nested deeper than limits::kMaxWrittenTableNesting is
// written as the blocks of its cells, in the cell around it.
template <typename AddBlock>
void AddBlockChild(const NodePtr& child, const ResolveContextPtr& context, PartContext& part,
                   RelationshipSet& relationships, AddBlock add) {
  switch (child->GetType()) {
    case OOXMLNodeType::kParagraph:
      if (auto paragraph = ConvertNode<ParagraphResolve>(child, context, part, relationships)) {
        *add()->add_p() = std::move(*paragraph);
      }
      break;
    case OOXMLNodeType::kTable: {
      if (context->table_depth() >= limits::kMaxWrittenTableNesting) {
        if (context->TakeFirstFlattening()) {
          kLogger.W(
              "tables nested more than {} deep are written as their content, in the cell "
              "around them: common readers open no deeper nesting",
              limits::kMaxWrittenTableNesting);
        }
        AddCellBlocks(child, context, part, relationships, add);
        break;
      }
      const ResolveContext::TableScope scope(*context);
      if (auto table = ConvertNode<TblResolve>(child, context, part, relationships)) {
        *add()->add_tbl() = std::move(*table);
      }
      break;
    }
    case OOXMLNodeType::kSdt:
      if (auto control = ConvertNode<SdtBlockResolve>(child, context, part, relationships)) {
        *add()->mutable_sdt() = std::move(*control);
      }
      break;
    default:
      break;
  }
}

// How the text of `node` is written: as instruction text when it lies in a field's instruction,
// and as deleted text inside a deletion.
TextType TextTypeFor(const TextNode& node, bool deleted);

// Adds what a run's child (text, drawing, picture, object, reference) writes to the run; its text
// as deleted text when `deleted`.
void ResolveRunChild(const NodePtr& child, const ResolveContextPtr& context, PartContext& part,
                     RelationshipSet& relationships, model::CTRWml& out, bool deleted);
void ResolveRunChild(const NodePtr& child, const ResolveContextPtr& context, PartContext& part,
                     RelationshipSet& relationships, model::CTRShdM& out, bool deleted);

// Adds the separator or note mark that run properties of `type` stand for.
void AppendRunContent(model::STRunPlaceholderType type, model::CTRWml& run);

// The id under which the notes part writes the note of `story_id`.
std::string NoteReferenceId(PartContext& part, bool footnote, const std::string& story_id);

// Hands `sink` one reference mark for each comment of the range whose reference mark `child` is.
template <typename Sink>
void ForEachCommentReference(const NodePtr& child, const ResolveContextPtr& context,
                             PartContext& part, RelationshipSet& relationships, Sink sink) {
  const model::CTMarkup* mark = child->document().comments().Find(child->end());
  // A reference whose comments were deleted whole names none, and is left out.
  if (!mark) {
    kLogger.D("Run|Invalid CommentRef prorperty!!");
    return;
  }
  const CommentRelationMap& relationships_of = context->CommentRelationships();
  if (relationships_of.empty()) {
    kLogger.E("Run|Invalid CommentRange!!");
    return;
  }
  const auto comments = relationships_of.find(mark->id().value());
  if (comments == relationships_of.end()) {
    kLogger.E("id:{} in CommentRef can not found in comments!", mark->id().value());
    return;
  }
  // A thread that the text refers to more than once keeps its replies at the first reference; the
  // others name its first comment alone, as the file did.
  const bool first = context->TakeFirstReference(mark->id().value());
  for (const std::string& comment_id : comments->second) {
    if (!first && comment_id != mark->id().value()) continue;
    ErrorOr<model::CTMarkup> reference =
        CommentRefResolve(child, context, comment_id).Convert(part, relationships);
    if (reference.ok() && reference.val) sink(std::move(*reference.val));
  }
}

// Points a header or footer reference at the part written for its story, and records the
// relationship.
void CollectHeaderFooterRef(PartContext& part, RelationshipSet& relationships,
                            model::CTHdrFtrRef& reference, std::string_view type);

// Appends the content of a text node to a run: text, breaks, tabs and carriage returns. Field
// instructions are written whole.
void ResolveText(const TextNode& node, model::CTRWml& run, TextType type);
void ResolveText(const TextNode& node, model::CTRShdM& run, TextType type);

#undef BREVANE_RESOLVER

}  // namespace brevane::docs::ooxml::exporter::doc
