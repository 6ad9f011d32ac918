// The top of the node tree: the document, its main story with its sections, the sub-stories after
// it (headers, footers, notes, comments, text boxes) and the boundaries of content controls.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <utility>

#include "collab/core/doc/wrapper/nodes/doc_node.h"

namespace brevane::docs::core {

// The root: the main story, then every sub-story in text order, story by story.
class DocumentNode final : public DocNode {
 public:
  explicit DocumentNode(DocumentRef document);
  DocNodeType GetType() const override { return DocNodeType::kDocument; }
  NodeList GetChildren() const override;
  NodeRef GetNextSibling() const override { return nullptr; }
  NodeRef GetPrevSibling() const override { return nullptr; }
  std::u16string GetText() const override;

  // The sub-story nodes of all six kinds whose marks lie in [start, end), kind by kind.
  NodeList LoadSubStorys(int64_t start, int64_t end) const;
};

// [0, the position behind the main story's story break); its children are the sections.
class MainStoryNode final : public DocNode {
 public:
  using DocNode::DocNode;
  DocNodeType GetType() const override { return DocNodeType::kMainStory; }
  NodeList GetChildren() const override;
  NodeRef GetNextSibling() const override;
  NodeRef GetPrevSibling() const override { return nullptr; }
  NodeRef GetParent() const override;
};

// One section of the main story; its last character carries the section properties.
class SectionNode final : public DocNode {
 public:
  using DocNode::DocNode;
  DocNodeType GetType() const override { return DocNodeType::kSection; }
  // Paragraphs, tables and block-level content-control starts.
  NodeList GetChildren() const override;
  NodeRef GetParent() const override;

  std::shared_ptr<model::CTSectPr> GetProperty() const;
  // The section's headers and footers by reference type; see HeaderFooter.
  std::pair<struct Header, struct Footer> GetHeaderFooter() const;
};

// One boundary character of a content control.
class SdtNode final : public DocNode {
 public:
  using DocNode::DocNode;
  DocNodeType GetType() const override { return DocNodeType::kSdt; }
  std::u16string GetText() const override { return {}; }
  NodeRef GetParent() const override;
  // "Sdt_block_start [10,11)".
  std::string ShortDebugString() const override;

  // 0 when the control's properties name none.
  model::STSdtType GetSdtType() const;
};

// A header, footer, note, comment or text-box story, from its sub-story begin mark through its
// end mark.
class SubStoryNode : public DocNode {
 public:
  using DocNode::DocNode;
  // Paragraphs, tables and block-level content-control starts, between the two marks.
  NodeList GetChildren() const override;
  // Always the document.
  NodeRef GetParent() const override;
  // The `id` of the end mark's entry; empty without one.
  virtual std::string SubStoryId() const;
};

template <DocNodeType kType>
class SubStoryNodeOf : public SubStoryNode {
 public:
  using SubStoryNode::SubStoryNode;
  DocNodeType GetType() const override { return kType; }
};

using HeaderNode = SubStoryNodeOf<DocNodeType::kHeader>;
using FooterNode = SubStoryNodeOf<DocNodeType::kFooter>;
using FootnoteNode = SubStoryNodeOf<DocNodeType::kFootnote>;
using EndnoteNode = SubStoryNodeOf<DocNodeType::kEndnote>;

class CommentNode final : public SubStoryNodeOf<DocNodeType::kComment> {
 public:
  using SubStoryNodeOf::SubStoryNodeOf;
  // The span of the comment's range marks; {-1, -1} for none.
  Int64Range GetCommentRange() const;
  // The comment's reference character in the text, or null.
  NodeRef GetCommentRefNode() const;
};

class TextBoxNode final : public SubStoryNodeOf<DocNodeType::kTextBox> {
 public:
  using SubStoryNodeOf::SubStoryNodeOf;
  // The first drawing in text order that holds this story, or null.
  NodeRef GetDrawingNode() const;
  // The story's properties mark it as a light block.
  bool IsLightBlock() const;
};

// The node of the sub-story kind that `story_type` names, or null for the main story and others.
NodeRef MakeSubStoryNode(const DocumentRef& document, model::STStoryType story_type,
                         Int64Range range);

// The story whose two marks carry `id`, searching text boxes, comments, footers, headers, endnotes
// and footnotes in this order; null when none does.
std::shared_ptr<SubStoryNode> ResolveSubStoryById(const DocumentRef& document,
                                                  const std::string& id);

// A section's headers and footers by reference type; null where it has none.
struct Header {
  std::shared_ptr<HeaderNode> first_node;
  std::shared_ptr<HeaderNode> default_node;
  std::shared_ptr<HeaderNode> even_node;
};
struct Footer {
  std::shared_ptr<FooterNode> first_node;
  std::shared_ptr<FooterNode> default_node;
  std::shared_ptr<FooterNode> even_node;
};

// The range of each story of a header or footer list by its id; of two with the same id, the
// first in text order.
using StoryRanges = std::unordered_map<std::string, Int64Range>;
template <typename List>
StoryRanges ResolveStoryRanges(const List& list);

}  // namespace brevane::docs::core
