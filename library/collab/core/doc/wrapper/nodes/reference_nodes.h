// The characters that anchor a comment, footnote or endnote in the text, and the way from them to
// what they refer to.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bedrock/error/error_or.h"
#include "collab/core/doc/wrapper/nodes/story_nodes.h"

namespace brevane::docs::core {

inline constexpr ErrorConst kInvalidCommentPropertyError{11007, "invalid comment property"};

// Calls visit(ref_id, range) for each comment sub-story in text order: the `ref_id` of its end mark
// and its range from its begin mark to its end mark. One walk of the comment sub-story list.
void ForEachCommentStory(
    const doc::Document& document,
    const std::function<void(const std::string& ref_id, Int64Range range)>& visit);

// A leaf over one reference character; its parent is the run that holds it.
class ReferenceNode : public DocNode {
 public:
  using DocNode::DocNode;
  NodeRef GetNextSibling() const override { return NoSibling(); }
  NodeRef GetPrevSibling() const override { return NoSibling(); }
  NodeRef GetParent() const override;
  std::u16string GetText() const override { return {}; }
};

class CommentRefNode final : public ReferenceNode {
 public:
  using ReferenceNode::ReferenceNode;
  DocNodeType GetType() const override { return DocNodeType::kCommentRef; }

  std::shared_ptr<model::CTMarkup> GetProperty() const;
  // The span of the comment in the text; a negative start when it has none.
  Int64Range GetCommentRange() const;
  // Fails with 11007 without a comment entry.
  ErrorOr<std::string> GetCommentRefId() const;
  // The comment's sub-stories in text order. Walks every comment sub-story: a caller that asks for
  // many references walks ForEachCommentStory once instead.
  std::vector<std::shared_ptr<CommentNode>> GetCommentStoryNodes() const;
  std::shared_ptr<CommentNode> GetCommentStoryNode() const;
  // The runs between the comment's start (or end) and the reference; -1 when the comment begins
  // (or ends) after it.
  int64_t GetRunOffsetFromCommentStart() const;
  int64_t GetRunOffsetFromCommentEnd() const;
};

template <DocNodeType kType, typename Story>
class NoteRefNode final : public ReferenceNode {
 public:
  using ReferenceNode::ReferenceNode;
  DocNodeType GetType() const override { return kType; }

  std::shared_ptr<model::CTFtnEdnRef> GetProperty() const;
  // The note's sub-story, or null.
  std::shared_ptr<Story> GetNoteNode() const;
  std::shared_ptr<Story> GetFootnoteNode() const
    requires(kType == DocNodeType::kFootnoteRef)
  {
    return GetNoteNode();
  }
  std::shared_ptr<Story> GetEndnoteNode() const
    requires(kType == DocNodeType::kEndnoteRef)
  {
    return GetNoteNode();
  }
};

using FootnoteRefNode = NoteRefNode<DocNodeType::kFootnoteRef, FootnoteNode>;
using EndnoteRefNode = NoteRefNode<DocNodeType::kEndnoteRef, EndnoteNode>;

// The runs that end after `target_idx` and no later than `comment_ref_idx`, counting place-holder
// runs only when they end with a note or comment reference; -1 when the target comes after the
// reference.
int64_t GetRunDistance(const doc::Document& document, int64_t comment_ref_idx, int64_t target_idx);
bool ShouldCountThisRun(const doc::Document& document,
                        const PositionIterator<model::CTRPrWml>& run);

}  // namespace brevane::docs::core
