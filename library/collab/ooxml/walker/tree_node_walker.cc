/*
 * Replays a tree in memory with a loop instead of recursion; `progress_` has one entry for each
 * open element of the base class. A handler may call ExtractSub from within an event, and
 * consuming there advances the same entry, so Walk then passes over what was taken. Open adds the
 * entry before it sends the start event for that reason.
 */
#include "collab/ooxml/walker/tree_node_walker.h"

#include <algorithm>
#include <utility>

namespace brevane::docs::ooxml::importer {

ErrorRef TreeNodeWalker::Walk(const TreeNodePtr& root) {
  if (root) Open(root);
  while (!progress_.empty()) {
    const TreeNode& node = *CurrentNode();
    Progress& done = progress_.back();
    if (done.children < node.children.size()) {
      // Opening a child grows `progress_` and can invalidate `done`, so the count moves on first
      // and `continue` fetches the entry anew.
      Open(node.children[done.children++]);
      continue;
    }
    if (!done.text && !node.text.empty()) Characters(node.text);
    EndElement();
    progress_.pop_back();
  }
  return handler_error().Clone();
}

TreeNodePtr TreeNodeWalker::ExtractSub(const ExtractorOption& option) {
  TreeNodePtr root = MakeExtractedRoot();
  if (progress_.empty()) return root;

  const TreeNode& element = *CurrentNode();
  // A limit of 0 counts as 1; a negative one converts to a huge size_t and so bounds nothing.
  const size_t limit = std::max<size_t>(static_cast<size_t>(option.extract_limit), 1);
  Progress done = progress_.back();
  while (done.children < element.children.size() && root->children.size() < limit) {
    AppendChild(root, CopyTree(*element.children[done.children++]));
  }
  if (root->children.size() < limit && !std::exchange(done.text, true)) root->text = element.text;
  root->closed = element.closed && done.children == element.children.size();
  if (option.consume) progress_.back() = done;
  return root;
}

void TreeNodeWalker::Open(TreeNodePtr node) {
  progress_.emplace_back();
  StartElement(std::move(node));
}

}  // namespace brevane::docs::ooxml::importer
