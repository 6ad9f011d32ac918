// Making a DocData, the node walks over ranges, numbering and comments.
#include <memory>
#include <vector>

#include "collab/core/doc/data/doc_data_impl.h"
#include "collab/core/doc/data/node_coverage.h"

namespace brevane::docs::core {

// The other overloads end here, so a missing document gives null in all of them, and each result
// works on the document that its node, anchor or range belongs to.
DocDataRef DocDataWith(DocumentRef document) {
  if (!document) return nullptr;
  return std::make_shared<DocDataImpl>(std::move(document));
}

DocDataRef DocDataWith(const DocNode& node) {
  return DocDataWith(DocNodeHelper::GetDocument(node));
}

DocDataRef DocDataWith(const NodeRef& node) { return node ? DocDataWith(*node) : nullptr; }

DocDataRef DocDataWith(const DocAnchor& anchor) {
  if (anchor.IsInvalid()) return nullptr;
  return DocDataWith(anchor.node);
}

DocDataRef DocDataWith(const DocRange& range) {
  if (range.IsInvalid()) return nullptr;
  return DocDataWith(range.anchor.node);
}

// Walks backward because a paragraph's mark gives the whole paragraph, while its inner characters
// give smaller nodes. With paragraphs [0,3) and [3,7), the range {1, 7} meets the mark at 6, takes
// [3,7), jumps to 2 and takes [0,3), so a node may reach outside the range.
NodeList DocDataImpl::GetDocNodesInRangeIf(Int64Range range, const DocNodePredicate& accept) const {
  NodeList found;
  for (int64_t at = range.end - 1; at >= range.start;) {
    const NodeRef node = GetDocNode(at);
    // A refused node costs one step back, not a jump, so that smaller nodes inside it can still be
    // offered; `accept` never sees null.
    if (!node || (accept && !accept(node))) {
      --at;
      continue;
    }
    found.push_back(node);
    // Jump over the whole node, but always move back.
    at = std::min(at - 1, node->GetDataRange().start - 1);
  }
  std::reverse(found.begin(), found.end());
  return found;
}

NodeList DocDataImpl::GetDocNodesInRange(Int64Range range) const {
  return GetDocNodesInRangeIf(range, nullptr);
}

// Ranges are handled one by one, each in the document of its own anchor, and the results are
// appended, so overlapping ranges give the same nodes twice.
NodeList DocDataImpl::GetCompleteDocNodesCoveredByDocRanges(
    const std::vector<DocRange>& ranges) const {
  NodeList found;
  for (const DocRange& range : ranges) {
    if (range.IsInvalid()) continue;
    const Int64Range covered = range.GetDataRange();
    const DocDataRef data = DocDataWith(range.anchor.node);
    if (!data) continue;
    const auto complete = [covered](const NodeRef& node) {
      if (!node) return false;
      // Text counts as soon as one of its characters is met, even if it reaches past the range;
      // other nodes must lie wholly inside.
      if (node->GetType() == DocNodeType::kText) return true;
      const Int64Range span = node->GetDataRange();
      return covered.IsValid() && span.IsValid() && covered.Contains(span);
    };
    const NodeList inside = data->GetDocNodesInRangeIf(covered, complete);
    found.insert(found.end(), inside.begin(), inside.end());
  }
  return found;
}

// An empty but valid range still gives the run it falls in, whereas a reversed one gives nothing.
RunNodeList GetRunNodesCoveredByRangeInDocument(const DocumentRef& document, Int64Range range) {
  if (!document || !range.IsValid()) return {};
  return FindDocNodesCoveredByRange<RunNode>(document->runs(), range, [&](Int64Range span) {
    return std::make_shared<RunNode>(document, span);
  });
}

ParagraphNodeList GetParagraphNodesCoveredByRangeInDocument(const DocumentRef& document,
                                                            Int64Range range) {
  if (!document || !range.IsValid()) return {};
  return FindDocNodesCoveredByRange<ParagraphNode>(
      document->paragraphs(), range,
      [&](Int64Range span) { return std::make_shared<ParagraphNode>(document, span); });
}

int64_t CountNumberingParagraphs(const DocumentRef& document, Int64Range range) {
  if (!document || !range.IsValid()) return 0;
  return static_cast<int64_t>(FindDocNodesCoveredByRange<ParagraphNode>(
                                  document->paragraphs(), range,
                                  [&](Int64Range span) -> std::shared_ptr<ParagraphNode> {
                                    auto paragraph =
                                        std::make_shared<ParagraphNode>(document, span);
                                    // A length of 1 is a paragraph with only its mark; it is not
                                    // counted here, although GetNumberingParagraphs does list it.
                                    // For the items "a", "" and "cd" the count is 2 and the list
                                    // has 3.
                                    if (paragraph->GetDataLength() > 1 && paragraph->HasNumbering())
                                      return paragraph;
                                    return nullptr;
                                  })
                                  .size());
}

RunNodeList DocDataImpl::GetRunNodesCoveredByDataRange(Int64Range range) const {
  return GetRunNodesCoveredByRangeInDocument(document_, range);
}

ParagraphNodeList DocDataImpl::GetParagraphNodesCoveredByDataRange(Int64Range range) const {
  return GetParagraphNodesCoveredByRangeInDocument(document_, range);
}

// The anchor's document is used here, while the Int64Range form works on document_.
RunNodeList DocDataImpl::GetRunNodesCoveredByDocRange(const DocRange& range) const {
  if (range.IsInvalid()) return {};
  return GetRunNodesCoveredByRangeInDocument(range.anchor.node->document(), range.GetDataRange());
}

ParagraphNodeList DocDataImpl::GetParagraphNodesCoveredByDocRange(const DocRange& range) const {
  if (range.IsInvalid()) return {};
  return GetParagraphNodesCoveredByRangeInDocument(range.anchor.node->document(),
                                                   range.GetDataRange());
}

NodeList DocDataImpl::GetNumberingParagraphs(Int64Range range, int64_t limit) const {
  if (!range.IsValid()) return {};
  const auto& paragraphs = document_->paragraphs();
  NodeList numbered;
  // `limit` is compared with where a step starts, not with the paragraph's end, so a paragraph
  // running across it is still taken.
  for (int64_t at = range.start; at < range.end && at < limit;) {
    auto entry = paragraphs.FindUpper(at);
    while (entry && paragraphs.IsPlaceholder(entry.value())) ++entry;
    if (!entry) break;
    const int64_t key = entry.position();
    const NodeRef node = GetDocNode(key - 1);
    // Either failure below drops the paragraphs found so far, so an empty list can mean an error
    // as well as no numbering.
    if (!node) {
      kDocNodeLogger.E("get paragraph node is empty");
      return {};
    }
    if (node->GetType() != DocNodeType::kParagraph) {
      kDocNodeLogger.E("get paragraph should be paragraph node ! {} -> {},[{},{})", key - 1,
                       DocNodeTypeToString(node->GetType()), node->GetDataRange().start,
                       node->GetDataRange().end);
      return {};
    }
    if (static_cast<const ParagraphNode&>(*node).HasNumbering()) numbered.push_back(node);
    // The key is the paragraph's end and FindUpper looks strictly above it, so each round moves on
    // to the next paragraph.
    at = key;
  }
  return numbered;
}

std::vector<std::shared_ptr<CommentNode>> DocDataImpl::GetCommentNodes() const {
  std::vector<std::shared_ptr<CommentNode>> comments;
  for (const NodeRef& child : DocumentNode(document_).GetChildren()) {
    if (!child || child->GetType() != DocNodeType::kComment) continue;
    auto comment = std::static_pointer_cast<CommentNode>(child);
    // A comment whose reference is gone from the text is left out.
    if (comment->GetCommentRefNode()) comments.push_back(std::move(comment));
  }
  return comments;
}

DocTextComment DocDataImpl::ResolveTextComment(const std::shared_ptr<CommentNode>& node) const {
  DocTextComment comment;
  if (!node) return comment;
  for (const NodeRef& child : node->GetChildren()) {
    // Paragraph texts are joined with nothing between them: "x" and "y" become "xy".
    if (child && child->GetType() == DocNodeType::kParagraph) comment.text += child->GetText();
  }
  // The property is copied; story_pr stays null when the document has no entry for this comment,
  // so readers must check it.
  if (const auto* story = document_->comment_contents().Find(node->GetDataRange().end)) {
    comment.story_pr = std::make_shared<model::CTCommentStoryPr>(*story);
  }
  comment.range = GetDocRange(node->GetCommentRange());
  comment.content_range = GetDocRange(node->GetDataRange());
  return comment;
}

std::vector<DocTextComment> DocDataImpl::GetTextComments() const {
  std::vector<DocTextComment> comments;
  for (const auto& node : GetCommentNodes()) comments.push_back(ResolveTextComment(node));
  return comments;
}

}  // namespace brevane::docs::core
