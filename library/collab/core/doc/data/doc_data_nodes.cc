// The text, node and anchor queries, and the table of the node kind built for each place-holder.
#include <array>
#include <memory>
#include <string>

#include "collab/core/base/grapheme/character_breaker.h"
#include "collab/core/doc/data/doc_data_impl.h"
#include "collab/core/doc/wrapper/nodes/drawing_nodes.h"
#include "collab/core/doc/wrapper/nodes/reference_nodes.h"
#include "collab/core/doc/wrapper/nodes/table_nodes.h"

namespace brevane::docs::core {
namespace {

using DocNodeResolver = NodeRef (*)(const DocumentRef& document, int64_t pos);

NodeRef ResolveTextNode(const DocumentRef& document, int64_t pos) {
  return MakeNode<TextNode>(document, ResolveTextNodeRange(document, pos));
}

// Both kinds share one place-holder. An entry among the footnote references, kept at pos + 1,
// makes it a footnote; whatever is not found there is taken as an endnote.
NodeRef ResolveFootenoteEndnoteReferenceNode(const DocumentRef& document, int64_t pos) {
  const Int64Range range{pos, pos + 1};
  if (document->footnote_refs().Find(pos + 1)) return MakeNode<FootnoteRefNode>(document, range);
  return MakeNode<EndnoteRefNode>(document, range);
}

template <typename Node>
NodeRef ResolveLeafNode(const DocumentRef& document, int64_t pos) {
  return MakeNode<Node>(document, {pos, pos + 1});
}

// The place-holders that are nodes of their own, one character long.
constexpr DocNodeResolver ResolveCommentReferenceNode = ResolveLeafNode<CommentRefNode>;
constexpr DocNodeResolver ResolveDrawingNode = ResolveLeafNode<DrawingNode>;
constexpr DocNodeResolver ResolveEmbeddedObjectNode = ResolveLeafNode<EmbeddedObjectNode>;
constexpr DocNodeResolver ResolvePictureNode = ResolveLeafNode<PictureNode>;

NodeRef ResolveTableNode(const DocumentRef& document, int64_t pos) {
  const Int64Range range = document->FindTableRange(pos);
  if (!range.IsValid()) {
    kDocNodeLogger.E("ResolveTableNode/FindTableRange failed. {}", pos);
    return nullptr;
  }
  return MakeNode<TableNode>(document, range);
}

// The table node is a temporary that serves to list the rows; the row whose range holds pos is
// returned. The answer is null, without a log entry, when no row holds it.
NodeRef ResolveTableRowNode(const DocumentRef& document, int64_t pos) {
  const Int64Range range = document->FindTableRange(pos);
  if (!range.IsValid()) {
    kDocNodeLogger.E("ResolveTableRowNode/FindTableRange failed. {}", pos);
    return nullptr;
  }
  for (const NodeRef& row : TableNode(document, range).GetChildren()) {
    if (row && row->GetDataRange().Contains(pos)) return row;
  }
  return nullptr;
}

NodeRef ResolveTableCellNode(const DocumentRef& document, int64_t pos) {
  const Int64Range range = document->FindCellRange(pos);
  if (!range.IsValid()) return nullptr;
  return MakeNode<TableCellNode>(document, range);
}

NodeRef ResolveParagraphNode(const DocumentRef& document, int64_t pos) {
  const Int64Range range = document->FindParagraphRange(pos);
  if (!range.IsValid()) {
    kDocNodeLogger.E("ResolveParagraphNode/FindParagraphRange range is invalid. {} -> [{},{})", pos,
                     range.start, range.end);
    return nullptr;
  }
  return MakeNode<ParagraphNode>(document, range);
}

NodeRef ResolveSectionNode(const DocumentRef& document, int64_t pos) {
  return MakeNode<SectionNode>(document, document->sections().Range(pos));
}

NodeRef ResolveMathNode(const DocumentRef& document, int64_t pos) {
  return MakeNode<MathNode>(document, document->FindMathRange(pos));
}

// A field mark is a run of one unit. CheckAndGetField tells separators from other marks by the run
// type of this node, through IsRunField.
NodeRef HandleFieldPlaceHolder(const DocumentRef& document, int64_t pos) {
  return MakeNode<RunNode>(document, {pos, pos + 1});
}

// Takes a begin mark, an end mark or, from GetSubStoryNodeByDocAnchor, another position in the
// text. The caller must have checked that pos lies in the document.
NodeRef ResolveSubStoryNode(const DocumentRef& document, int64_t pos) {
  // A begin mark lies just before its story's range as the document reckons it.
  const int64_t inside = document->CharAt(pos) == PlaceHolder::kSubStoryBegin ? pos + 1 : pos;
  return ResolveSubStory(document,
                         document->FindSubstoryRangeByPos(inside, model::STStoryType_PBDEFAULT));
}

// The break that closes the main story gives that story, from 0 up to and including the break. A
// break of another story kind gives a node for the whole document, and one with no story entry
// gives null.
NodeRef ResolveStoryOrDocumentNode(const DocumentRef& document, int64_t pos) {
  const model::CTStoryPr* story = document->stories().Find(pos + 1);
  if (!story) return nullptr;
  if (story->story_type() == model::STStoryType_mainDocument) {
    return MakeNode<MainStoryNode>(document, {0, pos + 1});
  }
  return std::make_shared<DocumentNode>(document);
}

// The resolver of each place-holder code unit; null entries (ordinary text and the place-holders
// that open no node of their own) resolve as text.
constexpr auto kDocNodeGeneratorMap = [] {
  // The table has room for units 0 to 31. It is filled during constant evaluation, so a
  // place-holder of 32 or more would fail to compile instead of writing outside the array.
  std::array<DocNodeResolver, 32> map{};
  map[PlaceHolder::kFootnoteEndnoteReference] = ResolveFootenoteEndnoteReferenceNode;
  map[PlaceHolder::kCommentReference] = ResolveCommentReferenceNode;
  map[PlaceHolder::kTableRowBreak] = ResolveTableRowNode;
  map[PlaceHolder::kTableCellBreak] = ResolveTableCellNode;
  map[PlaceHolder::kDrawingAnchor] = ResolveDrawingNode;
  map[PlaceHolder::kParagraphBreak] = ResolveParagraphNode;
  map[PlaceHolder::kParagraphReturn] = ResolveParagraphNode;
  map[PlaceHolder::kSectionBreak] = ResolveSectionNode;
  map[PlaceHolder::kEmbeddedObjectAnchor] = ResolveEmbeddedObjectNode;
  map[PlaceHolder::kPictureAnchor] = ResolvePictureNode;
  map[PlaceHolder::kFieldBegin] = HandleFieldPlaceHolder;
  map[PlaceHolder::kFieldSeparate] = HandleFieldPlaceHolder;
  map[PlaceHolder::kFieldEnd] = HandleFieldPlaceHolder;
  map[PlaceHolder::kMathStart] = ResolveMathNode;
  map[PlaceHolder::kMathEnd] = ResolveMathNode;
  map[PlaceHolder::kTableStart] = ResolveTableNode;
  map[PlaceHolder::kTableEnd] = ResolveTableNode;
  map[PlaceHolder::kSubStoryBegin] = ResolveSubStoryNode;
  map[PlaceHolder::kSubStoryEnd] = ResolveSubStoryNode;
  map[PlaceHolder::kStoryBreak] = ResolveStoryOrDocumentNode;
  return map;
}();

// Never returns null. A unit beyond the table, such as "a" at 97, is stopped before indexing and
// resolves as text, like an empty entry.
DocNodeResolver GetDocNodeResolver(char16_t unit) {
  const DocNodeResolver resolver =
      unit < kDocNodeGeneratorMap.size() ? kDocNodeGeneratorMap[unit] : nullptr;
  return resolver ? resolver : ResolveTextNode;
}

enum class Rounding : uint8_t { kCeiling, kFloor };

// Puts the anchor in the node found at pos and moves it to a character boundary, so it does not
// fall inside a surrogate pair. With a node [10,20) and a pair at 12 and 13, pos 13 is offset 3:
// ceiling gives 4, floor gives 2.
DocAnchor AnchorAt(const DocData& data, int64_t pos, Rounding rounding) {
  const NodeRef node = data.GetDocNode(pos);
  // A node that starts after pos would give a negative offset, so it counts as a failure like a
  // null node.
  if (!node || node->GetDataRange().start > pos) {
    const Int64Range range = node ? node->GetDataRange() : kInvalidInt64Range;
    kDocNodeLogger.E(
        "GetDocNode(index) failed. index: {}, node: {}, node->GetDataRange(): [{},{}) ", pos,
        node ? "not null" : "nullptr", range.start, range.end);
    return DocAnchor::InvalidDocAnchor();
  }
  const Int64Range range = node->GetDataRange();
  const CharacterBreaker breaker(node->document()->SubText(range.start, range.length()));
  const int64_t offset = pos - range.start;
  return {node,
          rounding == Rounding::kCeiling ? breaker.FindCeiling(offset) : breaker.FindFloor(offset)};
}

// The text of the anchor's node, for finding its character boundaries.
CharacterBreaker BreakerOf(const DocAnchor& anchor) {
  const Int64Range range = anchor.node->GetDataRange();
  return CharacterBreaker(anchor.node->document()->SubText(range.start, range.length()));
}

// Paragraph, field and sub-story begin marks are not listed and so count as visible, as does
// ordinary text.
bool IsInvisiblePlaceholder(char16_t unit) {
  switch (unit) {
    case PlaceHolder::kTableRowBreak:
    case PlaceHolder::kTableCellBreak:
    case PlaceHolder::kSectionBreak:
    case PlaceHolder::kTableStart:
    case PlaceHolder::kTableEnd:
    case PlaceHolder::kSubStoryEnd:
    case PlaceHolder::kStoryBreak:
      return true;
    default:
      return false;
  }
}

}  // namespace

// The bounds are tested before CharAt, so callers may probe a neighbour such as -1 or the length
// and get false, as they do for a null document.
bool IsSubStoryBegin(const DocumentRef& document, int64_t pos) {
  return document && pos >= 0 && pos < document->length() &&
         document->CharAt(pos) == PlaceHolder::kSubStoryBegin;
}

bool IsSubStoryEnd(const DocumentRef& document, int64_t pos) {
  return document && pos >= 0 && pos < document->length() &&
         document->CharAt(pos) == PlaceHolder::kSubStoryEnd;
}

// The type test must come first, as the downcast is valid for run nodes alone.
bool IsRunField(const NodeRef& node, RunNode::RunType type) {
  if (!node || node->GetType() != DocNodeType::kRun) return false;
  return static_cast<const RunNode&>(*node).GetRunType() == type;
}

char16_t DocDataImpl::ValueAt(int64_t pos) const {
  if (pos < 0 || pos >= document_->length()) {
    kDocNodeLogger.E("invalid index. {}", pos);
    return 0;
  }
  return document_->CharAt(pos);
}

PlaceHolder::PlaceHolderType DocDataImpl::PlaceholderTypeAt(int64_t pos) const {
  const char16_t unit = ValueAt(pos);
  return PlaceHolder::IsPlaceHolder(unit) ? static_cast<PlaceHolder::PlaceHolderType>(unit)
                                          : PlaceHolder::kNull;
}

// Place-holders are dropped, so the string can be shorter than the range and its indexes do not
// map back to document positions.
std::u16string DocDataImpl::StringOf(Int64Range range) const {
  if (!range.IsValid() || range.end > document_->length()) {
    kDocNodeLogger.E("invalid range. {},{} TextPoolSize:{}", range.start, range.end,
                     document_->length());
    return {};
  }
  return WithoutPlaceholders(document_->SubText(range.start, range.length()));
}

NodeRef DocDataImpl::GetDocNode(int64_t pos) const {
  if (pos < 0 || pos >= document_->length()) {
    kDocNodeLogger.E("GetDocNode(index) invalid index: {},{}", pos, document_->length());
    return nullptr;
  }
  return GetDocNodeResolver(document_->CharAt(pos))(document_, pos);
}

// Starts from the last unit of the range, because paragraphs, cells and rows are found at their
// closing marks. The node must then match the range exactly; failing that, a run with that very
// range is tried before null is returned.
NodeRef DocDataImpl::GetDocNode(Int64Range range) const {
  if (range.start < 0 || range.end <= range.start) {
    kDocNodeLogger.E("GetDocNode(range) invalid range: {},{}", range.start, range.end);
    return nullptr;
  }
  NodeRef node = GetDocNode(range.end - 1);
  if (!node) return nullptr;
  // A story break can stand for the whole document, whose range need not equal the one asked for,
  // so that node is returned before the comparison.
  if (node->GetType() == DocNodeType::kDocument) return node;
  const Int64Range found = node->GetDataRange();
  // A text node is not handed out here: one that fills the range gives its parent.
  if (found == range) return node->GetType() == DocNodeType::kText ? node->GetParent() : node;
  if (document_->runs().Range(range.start) == range) return MakeNode<RunNode>(document_, range);
  kDocNodeLogger.E("GetDocNode(range) failed. give range:[{},{}), got DocNode:[{},{}),{}",
                   range.start, range.end, found.start, found.end,
                   DocNodeTypeToString(node->GetType()));
  return nullptr;
}

NodeRef DocDataImpl::GetSubStoryNode(const std::string& id) const {
  return ResolveSubStoryById(document_, id);
}

NodeRef DocDataImpl::GetSubStoryNodeByDocAnchor(const DocAnchor& anchor) const {
  const int64_t pos = anchor.DataIndex();
  if (pos < 0 || pos >= document_->length()) return nullptr;
  return ResolveSubStoryNode(document_, pos);
}

DocAnchor DocDataImpl::GetDocAnchor(int64_t pos) const {
  return AnchorAt(*this, pos, Rounding::kCeiling);
}

DocAnchor DocDataImpl::GetFloorDocAnchor(int64_t pos) const {
  return AnchorAt(*this, pos, Rounding::kFloor);
}

// A negative offset means the node has no earlier boundary; the search then goes to the unit
// before the node. From a node at 0 that is position -1, which gives an invalid anchor and a log
// entry.
DocAnchor DocDataImpl::GetPrevDocAnchor(const DocAnchor& anchor) const {
  if (anchor.IsInvalid()) return DocAnchor::InvalidDocAnchor();
  const int64_t offset = BreakerOf(anchor).FindLower(anchor.offset);
  if (offset >= 0) return {anchor.node, offset};
  return GetFloorDocAnchor(anchor.node->GetDataRange().start - 1);
}

// Offset 5 in a node [10,15) is already position 15, so looking up 15 would not move. Hence end +
// 1; the ceiling takes 16 to the end of the character it falls in.
DocAnchor DocDataImpl::GetNextDocAnchor(const DocAnchor& anchor) const {
  if (anchor.IsInvalid()) return DocAnchor::InvalidDocAnchor();
  const int64_t offset = BreakerOf(anchor).FindUpper(anchor.offset);
  if (offset >= 0) return {anchor.node, offset};
  return GetDocAnchor(anchor.node->GetDataRange().end + 1);
}

// Steps until the unit is visible or position 0 is reached. The story break is tested after each
// step, so an anchor that starts on one may leave it, but running into one gives an invalid
// anchor.
DocAnchor DocDataImpl::GetVisibleDocAnchor(const DocAnchor& anchor, bool forward) const {
  DocAnchor visible = anchor;
  while (visible.DataIndex() > 0 &&
         IsInvisiblePlaceholder(PlaceholderTypeAt(visible.DataIndex()))) {
    visible = forward ? GetNextDocAnchor(visible) : GetPrevDocAnchor(visible);
    if (visible.DataIndex() >= 0 &&
        PlaceholderTypeAt(visible.DataIndex()) == PlaceHolder::kStoryBreak) {
      return DocAnchor::InvalidDocAnchor();
    }
  }
  return visible;
}

// Both ends round up. The end is looked up like any position, so it must be below the document's
// length; a range that ends at the length gets an invalid focus.
DocRange DocDataImpl::GetDocRange(Int64Range range) const {
  return {GetDocAnchor(range.start), GetDocAnchor(range.end)};
}

// An empty id means that no temporary range covers pos.
bool DocDataImpl::IsInTempRange(int64_t pos) const {
  return !document_->GetTempTree().GetIdByPosition(pos).empty();
}

}  // namespace brevane::docs::core
