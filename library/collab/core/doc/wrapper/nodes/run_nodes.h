// Runs, the stretches of plain text inside them and the leaves that stand on the inline
// place-holders of a run (note and comment references, drawings, embedded objects, pictures).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "collab/core/doc/wrapper/nodes/doc_node.h"

namespace brevane::docs::core {

struct RunRevision {
  Int64Range range;
  std::shared_ptr<const model::CTRevisionPr> revision_pr;
};

// One entry of the run list: [the entry before it, or 0, its own position).
class RunNode final : public DocNode {
 public:
  enum class RunType : int32_t { kNormal = 0, kFieldBegin = 1, kFieldSeparator = 2, kFieldEnd = 3 };

  using DocNode::DocNode;
  DocNodeType GetType() const override { return DocNodeType::kRun; }
  // Text nodes and inline place-holder nodes; none for a run that ends with a field character.
  NodeList GetChildren() const override;
  // The math object or the paragraph that holds the run.
  NodeRef GetParent() const override;

  // By the run's last character.
  RunType GetRunType() const;
  // The fields that hold the run's start (or `pos`), innermost first.
  std::vector<Int64Range> GetFieldRanges() const { return GetFieldRanges(range_.start); }
  std::vector<Int64Range> GetFieldRanges(int64_t pos) const;
  std::shared_ptr<model::CTFldChar> GetFieldProperty() const;
  // With the mention colour on the result of a mention field. Null without a run entry.
  std::shared_ptr<model::CTRPrWml> GetProperty(PropertyInheritanceToggle toggle) const;
  std::shared_ptr<model::CTRPrWml> ApplyFieldStyle(std::shared_ptr<model::CTRPrWml> rpr) const;
  // The run is exactly the result of its field.
  bool IsFieldResultNode() const;
  // The keyword of the field that holds the run's start; empty unless a space follows it.
  std::u16string GetFieldTypeString() const;
  // The tracked change that ends at the run's end; at most one.
  std::vector<RunRevision> GetRevisionData() const;
};

// A stretch of plain text of a run; its text keeps every character.
class TextNode final : public DocNode {
 public:
  using DocNode::DocNode;
  DocNodeType GetType() const override { return DocNodeType::kText; }
  NodeRef GetNextSibling() const override { return NoSibling(); }
  NodeRef GetPrevSibling() const override { return NoSibling(); }
  NodeRef GetParent() const override;
  std::u16string GetText() const override;
};

// The leaves over one VML picture or embedded object character.
template <DocNodeType kType>
class RunLeafNode final : public DocNode {
 public:
  RunLeafNode(DocumentRef document, int64_t pos) : DocNode(std::move(document), {pos, pos + 1}) {}
  RunLeafNode(DocumentRef document, Int64Range range) : DocNode(std::move(document), range) {}
  DocNodeType GetType() const override { return kType; }
  NodeRef GetNextSibling() const override { return NoSibling(); }
  NodeRef GetPrevSibling() const override { return NoSibling(); }
  NodeRef GetParent() const override;
  std::u16string GetText() const override { return {}; }
};

using PictureNode = RunLeafNode<DocNodeType::kPicture>;
using EmbeddedObjectNode = RunLeafNode<DocNodeType::kEmbeddedObject>;

// Whether the character becomes a child node of a run.
bool IsPlaceholderOfChildren(char16_t unit);
// The node of the inline place-holder `unit` at `pos`; null for any other character.
NodeRef GenerateChildForPlaceholder(const DocumentRef& document, char16_t unit, int64_t pos);
// The run that holds range.start.
std::shared_ptr<RunNode> ResolveParentRunNode(const DocumentRef& document, Int64Range range);
// The stretch of the run that holds `pos` without drawing, comment or note references.
Int64Range ResolveTextNodeRange(const DocumentRef& document, int64_t pos);
// `range` cut at the place-holders of `list` around `pos`.
template <typename List>
Int64Range ShrinkTextRange(const List& list, Int64Range range, int64_t pos);

}  // namespace brevane::docs::core
