// DocData: the read-only questions that code outside the word model asks of a document, in nodes,
// anchors and ranges rather than in raw list entries. The command builders, the event builder and
// the resource collectors use it instead of walking property lists themselves.
//
//   const auto data = DocDataWith(document);
//   const FieldResult field = data->CheckAndGetField(pos);
//   for (const auto& paragraph : data->GetParagraphNodesCoveredByDataRange(range)) ...
//
// A DocData keeps no cache and takes no lock: every answer is built anew from the document, which
// must not change while a query runs. Nodes and anchors it returns hold the document and outlive
// the DocData. Nothing throws: a position or range that cannot be served is logged at level E under
// "DocNode" where stated, and answered with null, an empty list or text, 0, -1, {-1, -1}, false or
// the invalid anchor or range.
//
// Positions count UTF-16 code units of the document's one text; a data range is [start, end).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "collab/core/base/placeholder/placeholder.h"
#include "collab/core/base/range/range.h"
#include "collab/core/doc/data/doc_range.h"
#include "collab/core/doc/wrapper/nodes/doc_node.h"
#include "collab/core/doc/wrapper/nodes/paragraph_node.h"
#include "collab/core/doc/wrapper/nodes/run_nodes.h"
#include "collab/core/doc/wrapper/nodes/story_nodes.h"

namespace brevane::docs::core {

// What a field is, by its code. A hyperlink carries 0 to 4.
enum class HyperLinkKind : int32_t {
  kNormalLink = 0,
  kAddonIframe = 1,
  kAudio = 2,
  kLocation = 3,
  kDocLink = 4,
  kMention = 5,
  kOther = 6,
};

// The value of a hyperlink's \zult switch.
enum class HyperlinkDisplayType : int32_t {
  kNone = 0,
  kText = 1,
  kInline = 2,
  kCard = 3,
  kPreview = 4,
  kIframe = 5,
  kTessel = 6,
};

// Chooses the palette of a code block: 0 the normal one, any other value the dark one.
enum class ColorType : int32_t { kNormal = 0, kDark = 1 };

// The field around a position: from its begin place-holder through its end place-holder.
struct FieldResult {
  // The field was found and walked completely.
  bool valid = false;
  // Pieces of the code and of the result, in text order, one per node; each range's anchor and
  // focus lie on the same node.
  std::vector<DocRange> code_ranges;
  std::vector<DocRange> result_ranges;
  NodeRef end_node;                      // The node of the end place-holder.
  std::vector<NodeRef> separator_nodes;  // The runs of the separators met, nested ones included.
  NodeRef begin_node;                    // The node of the begin place-holder.
  HyperLinkKind kind = HyperLinkKind::kOther;
  Int64Range range = kInvalidInt64Range;  // The whole field, end place-holder included.
};

// A decoded HYPERLINK field code.
struct HyperLinkResult {
  bool valid = false;
  std::u16string url;
  HyperLinkKind kind = HyperLinkKind::kNormalLink;
  // The switches after the kind keyword: name (with its backslash) to value.
  std::unordered_map<std::u16string, std::u16string> params;
  std::u16string text;  // The displayed text, the field's result.
  bool is_inline = false;
  int32_t file_ext = -10;                                           // \zufe
  HyperlinkDisplayType display_type = HyperlinkDisplayType::kNone;  // \zult
  int32_t layout = 0;        // \zuly: 1 for "text", 2 for "container".
  std::u16string embed_url;  // \zueu
};

// A comment resolved to its text and ranges.
struct DocTextComment {
  // The texts of the story's top-level paragraphs, joined with nothing between them.
  std::u16string text;
  // A copy of the story's properties; null when it has none.
  std::shared_ptr<model::CTCommentStoryPr> story_pr;
  DocRange range = DocRange::InvalidDocRange();          // The commented text.
  DocRange content_range = DocRange::InvalidDocRange();  // The comment story itself.
};

using DocNodePredicate = std::function<bool(const NodeRef&)>;
using RunNodeList = std::vector<std::shared_ptr<RunNode>>;
using ParagraphNodeList = std::vector<std::shared_ptr<ParagraphNode>>;

class DocData {
 public:
  virtual ~DocData() = default;

  // ---- The document ----

  virtual DocumentRef document() const = 0;
  // A new DocumentNode each time.
  virtual NodeRef root_node() const = 0;
  // The document's local revision counter; 0 for a fresh document.
  virtual int64_t local_revision() const = 0;
  // The word count of the main story and the text-box story: words, CJK characters one each, and
  // one per list label; field codes are left out.
  virtual int64_t length() const = 0;

  // ---- Text and nodes ----

  // The code unit at `pos`; 0 (logged) outside the text.
  virtual char16_t ValueAt(int64_t pos) const = 0;
  // ValueAt(pos) when it is a place-holder, else 0.
  virtual PlaceHolder::PlaceHolderType PlaceholderTypeAt(int64_t pos) const = 0;
  // The text of `range` without place-holders; empty (logged) for a range outside the text.
  virtual std::u16string StringOf(Int64Range range) const = 0;
  // The node the character at `pos` belongs to: the structural node for a place-holder (a table
  // for a table mark, a paragraph for a paragraph mark, a run for a field character), a text node
  // for ordinary text. Null (logged) outside the text.
  virtual NodeRef GetDocNode(int64_t pos) const = 0;
  // The node whose data range is exactly `range`, a text node's run for its range, or a run over
  // exactly one run-list span; null (logged) for anything else.
  virtual NodeRef GetDocNode(Int64Range range) const = 0;
  virtual NodeRef GetSubStoryNode(const std::string& id) const = 0;
  virtual NodeRef GetSubStoryNodeByDocAnchor(const DocAnchor& anchor) const = 0;
  // Walking back from range.end - 1: the node of each character met, jumping over its whole data
  // range. Ascending position order, each node once. For whole paragraphs it yields the paragraph
  // nodes; where the range ends inside a paragraph, the nodes of the characters met there.
  virtual NodeList GetDocNodesInRange(Int64Range range) const = 0;
  // The same, keeping only the nodes that `accept` takes; an empty predicate takes every node.
  // A node it rejects is stepped into, one position back.
  virtual NodeList GetDocNodesInRangeIf(Int64Range range, const DocNodePredicate& accept) const = 0;

  // ---- Anchors ----

  // The anchor at `pos` rounded up (Floor: down) to a character (grapheme) boundary of its node;
  // the invalid anchor (logged) when no node holds the position.
  virtual DocAnchor GetDocAnchor(int64_t pos) const = 0;
  // One character before and after; across a node boundary, onto the neighbouring node.
  virtual DocAnchor GetPrevDocAnchor(const DocAnchor& anchor) const = 0;
  virtual DocAnchor GetNextDocAnchor(const DocAnchor& anchor) const = 0;
  // Steps forward or back past the invisible place-holders (row, cell, section and sub-story ends,
  // table marks); the invalid anchor on reaching a story end. An anchor at position 0 or on a
  // visible character is returned as it is.
  virtual DocAnchor GetVisibleDocAnchor(const DocAnchor& anchor, bool forward) const = 0;
  virtual DocAnchor GetFloorDocAnchor(int64_t pos) const = 0;
  // GetDocAnchor of both ends; an invalid end stays invalid.
  virtual DocRange GetDocRange(Int64Range range) const = 0;
  // Whether `pos` lies in a temporary mark.
  virtual bool IsInTempRange(int64_t pos) const = 0;

  // ---- Fields and hyperlinks ----

  // The field around `pos`, split into code and result. Nested fields are not tracked: their
  // marks land in the pieces of the outer field.
  virtual FieldResult CheckAndGetField(int64_t pos) const = 0;
  // Document::FindFieldRange: a negative start for none.
  virtual Int64Range FindFieldRange(int64_t pos) const = 0;
  // Document::FindTableRange.
  virtual Int64Range FindTableRange(int64_t pos) const = 0;
  // The hyperlink of the field around the anchor, of the field that holds the whole range, or of a
  // field already found; invalid where there is none.
  virtual HyperLinkResult CheckAndGetHyperLink(const DocAnchor& anchor) const = 0;
  virtual HyperLinkResult CheckAndGetHyperLink(const DocRange& range) const = 0;
  virtual HyperLinkResult CheckAndGetHyperLink(const FieldResult& field) const = 0;
  // The outermost field whose text carries "\zuaci <id> "; {-1, -1} for none or an empty id.
  virtual Int64Range FindFieldRangeWithAnchorId(const std::string& id) const = 0;

  // ---- Numbering, comments and coverage ----

  // The numbered paragraphs from the one holding range.start through the last that starts before
  // range.end and before `limit`, in text order; empty (logged) when a paragraph entry has no
  // paragraph node.
  virtual NodeList GetNumberingParagraphs(Int64Range range, int64_t limit) const = 0;
  // The comment stories that a reference in the text points to, in text order.
  virtual std::vector<std::shared_ptr<CommentNode>> GetCommentNodes() const = 0;
  virtual std::vector<DocTextComment> GetTextComments() const = 0;
  // For each valid range in turn, the nodes lying wholly inside it (text nodes as soon as they are
  // met), in ascending order; a node under two ranges is listed twice.
  virtual NodeList GetCompleteDocNodesCoveredByDocRanges(
      const std::vector<DocRange>& ranges) const = 0;
  // The runs and paragraphs, not place-holder entries, whose spans meet the range; an empty range
  // gives the one that covers its start.
  virtual RunNodeList GetRunNodesCoveredByDocRange(const DocRange& range) const = 0;
  virtual RunNodeList GetRunNodesCoveredByDataRange(Int64Range range) const = 0;
  virtual ParagraphNodeList GetParagraphNodesCoveredByDocRange(const DocRange& range) const = 0;
  virtual ParagraphNodeList GetParagraphNodesCoveredByDataRange(Int64Range range) const = 0;

  // ---- Paragraphs, properties, stories and blocks ----

  virtual std::shared_ptr<ParagraphNode> GetParagraphNodeByDocAnchor(
      const DocAnchor& anchor) const = 0;
  virtual std::shared_ptr<ParagraphNode> GetParagraphNodeByDataIndex(int64_t pos) const = 0;
  // The last real paragraph of the main story, or null.
  virtual std::shared_ptr<ParagraphNode> GetLastParagraphInMainStory() const = 0;
  // The run properties, resolved through styles and defaults, that a caret at `pos` takes: those of
  // the character after it at a paragraph's start, of the character before it elsewhere, of the
  // mark in an empty paragraph. Empty properties (logged) outside every paragraph; null only where
  // no node exists.
  virtual std::shared_ptr<model::CTRPrWml> GetCharacterPropertyAtIndex(int64_t pos) const = 0;
  // The raw text, place-holders included; empty for an invalid range or one past the text.
  virtual std::u16string GetTextInRange(DocRange range) const = 0;
  virtual std::u16string GetTextInRange(Int64Range range) const = 0;
  // The first or last position in the range holding `type`; -1 for none.
  virtual int64_t FindFirstPlaceholderInRange(const Int64Range& range,
                                              PlaceHolder::PlaceHolderType type) const = 0;
  virtual int64_t FindLastPlaceholderInRange(const Int64Range& range,
                                             PlaceHolder::PlaceHolderType type) const = 0;
  // The story (main story or sub-story) that contains the whole range, or null.
  virtual NodeRef FindStoryNode(const Int64Range& range) const = 0;
  // The main story when the range lies inside it, or null.
  virtual std::shared_ptr<MainStoryNode> FindMainStoryNode(const Int64Range& range) const = 0;
  // The run properties of a code block's lines in a palette.
  virtual std::shared_ptr<model::CTRPrWml> GetCodeBlockLineProperty(ColorType color) const = 0;
  // The outermost field whose text holds "MENTION_<word> <id> "; the invalid range for none.
  virtual DocRange FindMentionRange(const std::string& id) const = 0;
  virtual bool IsInCodeBlock(const DocRange& range) const = 0;
  virtual bool IsInLightBlock(const DocRange& range) const = 0;
  virtual bool IsInTextBox(const DocRange& range) const = 0;
  // Document::FindSdtRange.
  virtual Int64Range FindSdtRange(int64_t pos) const = 0;
  // The place-holders of the story ends that do not end the main story, in text order.
  virtual std::vector<Int64Range> FindSubStoryBreaks() const = 0;
  // The place-holder of the first drawing whose inline or anchored form carries `id`; {-1, -1}.
  virtual Int64Range FindDrawingRange(const std::string& id) const = 0;
};

using DocDataRef = std::shared_ptr<DocData>;

// A DocData over the document, or over the document of the node, anchor or range (the node of its
// first anchor); null when there is no document, or the anchor or range is invalid.
DocDataRef DocDataWith(DocumentRef document);
DocDataRef DocDataWith(const DocNode& node);
DocDataRef DocDataWith(const NodeRef& node);
DocDataRef DocDataWith(const DocAnchor& anchor);
DocDataRef DocDataWith(const DocRange& range);

// Whether `pos` lies in one of the field's code pieces.
bool IndexIsInFieldCodeRange(const FieldResult& field, int64_t pos);

// Decodes the HYPERLINK code the suite writes: the first ten code units (the keyword) are dropped,
// then a URL, a kind keyword and the product switches. `result` is the displayed text.
HyperLinkResult ResolveHyperLink(std::u16string_view code, std::u16string_view result);
// Switches split at single blanks into name and value pairs; a doubled blank gives the name an
// empty value, and the last value takes the rest of the text.
std::unordered_map<std::u16string, std::u16string> ResolveHyperLinkParams(std::u16string_view text);

// The sub-story marks and run kinds that the queries test.
bool IsSubStoryBegin(const DocumentRef& document, int64_t pos);
bool IsSubStoryEnd(const DocumentRef& document, int64_t pos);
bool IsRunField(const NodeRef& node, RunNode::RunType type);

// The paragraph node holding `pos`, or null.
std::shared_ptr<ParagraphNode> GetParagraphNodeInDocument(const DocumentRef& document, int64_t pos);
// The runs and paragraphs of the document whose spans meet `range`, place-holder entries left out.
RunNodeList GetRunNodesCoveredByRangeInDocument(const DocumentRef& document, Int64Range range);
ParagraphNodeList GetParagraphNodesCoveredByRangeInDocument(const DocumentRef& document,
                                                            Int64Range range);

}  // namespace brevane::docs::core
