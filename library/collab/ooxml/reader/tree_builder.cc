#include "collab/ooxml/reader/tree_builder.h"

#include <cstdint>
#include <iterator>
#include <utility>

namespace brevane::docs::ooxml::importer {

TreeNodePtr MakeStartNode(const XmlEvent& start) {
  return std::make_shared<TreeNode>(start.text, start.attributes, *start.namespace_map);
}

TreeNodePtr TreeBuilder::ReadRoot(EventStream& stream) {
  if (stream.Empty() || stream.Front().type != EventType::kStart) return nullptr;
  const TreeNodePtr root = MakeStartNode(stream.Front());
  stream.Pop();
  ReadContent(stream, root, SIZE_MAX);
  root->closed = !stream.Empty();
  // Reading on to the end finds junk after the root and lets the source verify its checksum.
  while (!stream.Empty()) stream.Pop();
  return root;
}

void TreeBuilder::ReadContent(EventStream& stream, const TreeNodePtr& element, size_t child_limit,
                              const Take& take, const TakeEvents& take_events) {
  nodes_.push_back(element);
  open_.push_back(0);
  while (!stream.Empty()) {
    const EventType type = stream.Front().type;
    if (type == EventType::kEnd && open_.size() == 1) break;
    if (type == EventType::kStart && take_events && open_.size() == 2 &&
        take_events(*nodes_[open_.back()], stream)) {
      continue;
    }
    // Taken only now: a grandchild looked at ahead may have queued more events, which moves them.
    const XmlEvent& event = stream.Front();
    stream.Pop();
    if (event.type == EventType::kStart) {
      TreeNodePtr node = MakeStartNode(event);
      node->parent = nodes_[open_.back()];
      open_.push_back(nodes_.size());
      nodes_.push_back(std::move(node));
    } else if (event.type == EventType::kCharacter) {
      nodes_[open_.back()]->text += event.text;
    } else {
      FinishInnermost().closed = true;
      // A grandchild just ended: it is the last node, after its parent and its elder siblings.
      if (take && open_.size() == 2 && take(nodes_.back())) nodes_.pop_back();
      if (open_.size() == 1 && nodes_.size() - 1 >= child_limit) break;
    }
  }
  while (!open_.empty()) FinishInnermost();
  nodes_.clear();
}

TreeNode& TreeBuilder::FinishInnermost() {
  const auto element = nodes_.begin() + static_cast<std::ptrdiff_t>(open_.back());
  open_.pop_back();
  TreeNode& node = **element;
  if (element + 1 == nodes_.end()) return node;  // Most elements have no children.
  node.children.assign(std::make_move_iterator(element + 1), std::make_move_iterator(nodes_.end()));
  nodes_.erase(element + 1, nodes_.end());
  return node;
}

}  // namespace brevane::docs::ooxml::importer
