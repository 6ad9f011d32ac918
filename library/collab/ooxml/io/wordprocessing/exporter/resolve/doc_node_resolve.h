// Resolvers turn one export node and its subtree into one mirror message (docs/exporting.md).
//
// Convert() runs, in this order: ConvertInner, the markers that start at the node, each child with
// the markers before and after it, the bookmarks at the node's end, AfterResolveChildren. Markers
// due at a position go to the outermost content that can hold them: those at a table's start in
// front of the table, as in a header, note or text box that begins with one, and none in front of
// a row or cell. A resolver converts its node once; all resolvers of a story share one
// ResolveContext and must reach its nodes in document order.
#pragma once

#include <memory>
#include <optional>
#include <utility>

#include "bedrock/error/error_or.h"
#include "bedrock/text/format.h"
#include "collab/core/base/placeholder/placeholder.h"
#include "collab/ooxml/io/exporter/context/part_context.h"
#include "collab/ooxml/io/wordprocessing/exporter/node/markup.h"
#include "collab/ooxml/io/wordprocessing/exporter/node/node.h"

namespace brevane::docs::ooxml::exporter::doc {

inline constexpr ErrorConst kInvalidNodeRangeError{
    15011, "DocNodeResolve: Invalid OOXMLNode, which type is:[{}]"};

using ResolveContextPtr = std::shared_ptr<ResolveContext>;

// Converts `node` with a new Resolver; null when that fails or gives nothing.
template <typename Resolver, typename... Args>
std::shared_ptr<typename Resolver::Message> ConvertNode(const NodePtr& node,
                                                        const ResolveContextPtr& context,
                                                        PartContext& part,
                                                        RelationshipSet& relationships,
                                                        Args&&... args) {
  Resolver resolver(node, context, std::forward<Args>(args)...);
  auto result = resolver.Convert(part, relationships);
  return result.ok() ? std::move(result.val) : nullptr;
}

template <typename T>
class DocNodeResolve {
 public:
  using Message = T;

  DocNodeResolve(NodePtr node, ResolveContextPtr context)
      : node_(std::move(node)), resolve_context_(std::move(context)) {}
  virtual ~DocNodeResolve() = default;

  // Fails (15011) only for a node whose range is malformed; nothing is consumed then.
  ErrorOr<T> Convert(PartContext& part, RelationshipSet& relationships) {
    if (!node_->range().IsValid()) {
      return kInvalidNodeRangeError("DocNodeResolve: Invalid OOXMLNode, which type is:[{}]",
                                    DocNodeTypeToString(node_->GetType()));
    }
    std::shared_ptr<T> message = NewMessage();
    ConvertInner(part, relationships, *message);
    const Nodes children = node_->GetChildren();
    if (!IsTablePart(*node_)) InsertMarkers(part, node_->start(), *message);
    ResolveChildren(part, children, relationships, *message);
    if (children.empty() && node_->GetType() == OOXMLNodeType::kSdt &&
        node_->end() - node_->start() == 2) {
      // A control emptied of its text keeps the ranges that stand between its two marks.
      InsertMarkers(part, node_->start() + 1, *message);
    }
    if (!BookmarksWaitForParent()) {
      InsertBookmark(part, *resolve_context_, node_->end(), AddRangeMarkup(*message));
    }
    AfterResolveChildren(part, *message);
    return MakeOKWithShared(std::move(message));
  }

 protected:
  virtual void ConvertInner(PartContext& part, RelationshipSet& relationships, T& message) = 0;
  virtual void ResolveChild(PartContext& part, const NodePtr& child, RelationshipSet& relationships,
                            T& message) {}
  virtual void ResolveChildren(PartContext& part, const Nodes& children,
                               RelationshipSet& relationships, T& message) {
    for (const NodePtr& child : children) {
      if (!IsRowOrCell(*child)) InsertMarkers(part, child->start(), message);
      ResolveChild(part, child, relationships, message);
      InsertMarkers(part, child->end(), message);
    }
  }
  virtual void AfterResolveChildren(PartContext& part, T& message) {}
  // Null for content that holds no markers.
  virtual RangeMarkupProducer AddRangeMarkup(T& message) { return {}; }

  // Converts `child` with a resolver of its own; null when that fails.
  template <typename Resolver, typename... Args>
  std::shared_ptr<typename Resolver::Message> ConvertChild(const NodePtr& child, PartContext& part,
                                                           RelationshipSet& relationships,
                                                           Args&&... args) {
    return ConvertNode<Resolver>(child, resolve_context_, part, relationships,
                                 std::forward<Args>(args)...);
  }

  // The comments' marks, streamed changes and bookmarks at `position`, in slots of `message`.
  void InsertMarkers(PartContext& part, int64_t position, T& message) {
    const RangeMarkupProducer produce = AddRangeMarkup(message);
    if (!produce) return;
    InsertCommentMarkup(part, *resolve_context_, position, produce);
    InsertRevisionStream(*resolve_context_, position, produce);
    InsertBookmark(part, *resolve_context_, position, produce);
  }

  const NodePtr& node() const { return node_; }
  const core::doc::Document& document() const { return node_->document(); }
  const ResolveContextPtr& resolve_context() const { return resolve_context_; }

 private:
  // On the context's arena, which owns it, when it has one.
  std::shared_ptr<T> NewMessage() const {
    google::protobuf::Arena* arena = resolve_context_->arena();
    if (!arena) return std::make_shared<T>();
    return std::shared_ptr<T>(std::shared_ptr<void>(),
                              google::protobuf::Arena::CreateMessage<T>(arena));
  }

  static bool IsTablePart(const OOXMLNode& node) {
    const OOXMLNodeType type = node.GetType();
    return type == OOXMLNodeType::kTable || type == OOXMLNodeType::kTableRow ||
           type == OOXMLNodeType::kTableCell;
  }
  static bool IsRowOrCell(const OOXMLNode& node) {
    return node.GetType() == OOXMLNodeType::kTableRow ||
           node.GetType() == OOXMLNodeType::kTableCell;
  }

  // A bookmark right behind a closing place-holder goes after the element, unless one before it in
  // the element is still waiting.
  bool BookmarksWaitForParent() const {
    const int64_t end = node_->end();
    const int64_t last = end > 0 ? end - 1 : 0;
    if (!core::PlaceHolder::IsPlaceHolder(document().CharAt(last))) return false;
    const std::optional<int64_t> first = resolve_context_->BookmarkList().FirstFrom(node_->start());
    return first && *first >= end;
  }

  NodePtr node_;
  ResolveContextPtr resolve_context_;
};

}  // namespace brevane::docs::ooxml::exporter::doc
