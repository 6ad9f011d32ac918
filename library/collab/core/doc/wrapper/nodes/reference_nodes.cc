/*
 * Leads from the one-character anchors of comments, footnotes and endnotes to their properties,
 * sub-stories and parent run. Property entries are keyed by the position just past their
 * character, so an anchor with range [12, 13) is looked up at 13, its range_.end. The entry yields
 * an id, and the id selects the sub-story or the commented span. Nodes are built afresh on request
 * and hold only the document and a range.
 */
#include "collab/core/doc/wrapper/nodes/reference_nodes.h"

#include "collab/core/base/placeholder/placeholder.h"
#include "collab/core/doc/wrapper/nodes/run_nodes.h"

namespace brevane::docs::core {
namespace {

using PH = PlaceHolder;

constexpr bool kIsFootnote(DocNodeType type) { return type == DocNodeType::kFootnoteRef; }

}  // namespace

NodeRef ReferenceNode::GetParent() const { return ResolveParentRunNode(document_, range_); }

std::shared_ptr<model::CTMarkup> CommentRefNode::GetProperty() const {
  const model::CTMarkup* markup = document_ ? document_->comments().Find(range_.end) : nullptr;
  return markup ? std::make_shared<model::CTMarkup>(*markup) : nullptr;
}

Int64Range CommentRefNode::GetCommentRange() const {
  const model::CTMarkup* markup = document_ ? document_->comments().Find(range_.end) : nullptr;
  // An empty entry or one without an id names no comment, so it gets the same invalid range as a
  // missing entry.
  if (!markup || markup->ByteSizeLong() == 0 || !markup->has_id()) return kInvalidInt64Range;
  return document_->comment_ranges().FindRange(markup->id().value());
}

ErrorOr<std::string> CommentRefNode::GetCommentRefId() const {
  const model::CTMarkup* markup = document_ ? document_->comments().Find(range_.end) : nullptr;
  if (!markup) return kInvalidCommentPropertyError();
  return markup->id().value();
}

void ForEachCommentStory(
    const doc::Document& document,
    const std::function<void(const std::string& ref_id, Int64Range range)>& visit) {
  const auto& stories = document.comment_contents();
  // Entries are read in pairs, begin mark then end mark. Entries at 101, 120, 121 and 140 give
  // [100, 120) and [120, 140): begin is moved onto the end mark and ++begin steps to the next
  // pair. A begin mark without a successor ends the walk unreported.
  for (auto begin = stories.begin(); begin; ++begin) {
    const auto close = begin.Successor();
    if (!close) break;
    visit(close.value().ref_id().value(), Int64Range{begin.position() - 1, close.position()});
    begin = close;
  }
}

std::vector<std::shared_ptr<CommentNode>> CommentRefNode::GetCommentStoryNodes() const {
  std::vector<std::shared_ptr<CommentNode>> nodes;
  const ErrorOr<std::string> id = GetCommentRefId();
  if (!id.ok()) return nodes;
  ForEachCommentStory(*document_, [&](const std::string& ref_id, Int64Range range) {
    if (ref_id == *id) nodes.push_back(std::make_shared<CommentNode>(document_, range));
  });
  return nodes;
}

std::shared_ptr<CommentNode> CommentRefNode::GetCommentStoryNode() const {
  std::vector<std::shared_ptr<CommentNode>> nodes = GetCommentStoryNodes();
  return nodes.empty() ? nullptr : nodes.front();
}

int64_t CommentRefNode::GetRunOffsetFromCommentStart() const {
  return GetRunDistance(*document_, range_.start, GetCommentRange().start);
}

int64_t CommentRefNode::GetRunOffsetFromCommentEnd() const {
  return GetRunDistance(*document_, range_.start, GetCommentRange().end);
}

bool ShouldCountThisRun(const doc::Document& document,
                        const PositionIterator<model::CTRPrWml>& run) {
  const char16_t last = document.CharAt(run.position() - 1);
  if (last == PH::kFootnoteEndnoteReference || last == PH::kCommentReference) return true;
  return !run.value().is_placeholder();
}

int64_t GetRunDistance(const doc::Document& document, int64_t comment_ref_idx, int64_t target_idx) {
  if (comment_ref_idx < target_idx) {
    kDocNodeLogger.E("target_idx({}) > comment_ref_idx({})", target_idx, comment_ref_idx);
    return -1;
  }
  int64_t count = 0;
  // With runs ending at 5, 8, 12 and 15, a target of 5 and a reference at 12, the walk looks at
  // the runs ending at 8 and 12, so the result is at most 2. The run that holds the reference ends
  // past it and is not counted.
  for (auto run = document.runs().FindUpper(target_idx); run && run.position() <= comment_ref_idx;
       ++run) {
    if (ShouldCountThisRun(document, run)) ++count;
  }
  return count;
}

template <DocNodeType kType, typename Story>
std::shared_ptr<model::CTFtnEdnRef> NoteRefNode<kType, Story>::GetProperty() const {
  if (!this->document_) return nullptr;
  // Both kinds of note share one place-holder character, so kType, not the text, chooses the list.
  const auto& list =
      kIsFootnote(kType) ? this->document_->footnote_refs() : this->document_->endnote_refs();
  const model::CTFtnEdnRef* reference = list.Find(this->range_.end);
  return reference ? std::make_shared<model::CTFtnEdnRef>(*reference) : nullptr;
}

template <DocNodeType kType, typename Story>
std::shared_ptr<Story> NoteRefNode<kType, Story>::GetNoteNode() const {
  const std::shared_ptr<model::CTFtnEdnRef> reference = GetProperty();
  if (!reference || reference->ByteSizeLong() == 0 || !reference->has_id()) return nullptr;
  const model::STStoryType story =
      kIsFootnote(kType) ? model::STStoryType_footnoteContent : model::STStoryType_endnoteContent;
  const std::string& id = reference->id().value();
  const int64_t begin = this->document_->FindSubstoryBeginPos(story, id);
  const int64_t end = this->document_->FindSubstoryEndPos(story, id);
  // The begin position is one past the begin mark, hence the subtraction below: 41 and 60 give
  // [40, 60). A begin below 1 or an end before it yields null.
  if (begin < 1 || end < begin) return nullptr;
  return std::make_shared<Story>(this->document_, Int64Range{begin - 1, end});
}

// The member templates are defined in this file, so other files can link only against the pairs
// instantiated here.
template class NoteRefNode<DocNodeType::kFootnoteRef, FootnoteNode>;
template class NoteRefNode<DocNodeType::kEndnoteRef, EndnoteNode>;

}  // namespace brevane::docs::core
