/*
 * Links, copies, searches and prints trees in which parents share ownership of their children and
 * children point back weakly. AppendChild sets both links, and CopyTree builds through it, so
 * copied descendants point to copied parents. PrintNodePath follows the weak links up to the root
 * and then prints downwards.
 */
#include "collab/ooxml/tree/tree_node.h"

#include <algorithm>
#include <ostream>
#include <utility>

#include "bedrock/intrinsic/shared_tree.h"

namespace brevane::docs::ooxml {
namespace {

void PrintTag(std::ostream& os, const TreeNode& node, std::string_view note, bool verbose) {
  os << '<' << node.name;
  if (!note.empty()) os << '{' << note << '}';
  if (verbose) {
    for (const auto [name, value] : node.attributes) os << ' ' << name << '=' << value;
  }
  os << (verbose ? ">\n" : ">");
}

void PrintArrow(std::ostream& os, const TreeNode& node, const TreeNodePtr& child, bool verbose) {
  if (node.children.size() != 1) {
    // The index counts from zero and is left out for an only child. If the child is not in the
    // list, the number printed equals the count of children.
    os << '[' << std::ranges::find(node.children, child) - node.children.begin() << ']';
    if (verbose) os << "... ";
  }
  os << (verbose ? " -> \n" : " -> ");
}

}  // namespace

// Default destruction would free each child inside its parent's destructor, using more call stack
// with every level.
TreeNode::~TreeNode() { FreeSharedChildren<TreeNode, &TreeNode::children>(*this); }

TreeNode& AppendChild(const TreeNodePtr& parent, TreeNodePtr child) {
  // The link is set first because the move below leaves child null. A former parent, if there is
  // one, still lists the child.
  child->parent = parent;
  return *parent->children.emplace_back(std::move(child));
}

TreeNodePtr CopyElement(const TreeNode& node) {
  auto copy = std::make_shared<TreeNode>(node.name, node.attributes, node.namespaces);
  copy->text = node.text;
  copy->closed = node.closed;
  return copy;
}

TreeNodePtr CopyTree(const TreeNode& node) {
  TreeNodePtr root = CopyElement(node);
  // Holds originals paired with copies that still lack their children. Each node's list is filled
  // in one go, so sibling order survives although the last pair is taken first.
  std::vector<std::pair<const TreeNode*, TreeNodePtr>> childless = {{&node, root}};
  while (!childless.empty()) {
    // Moved out before pop_back, which destroys the entry.
    const auto [original, copy] = std::move(childless.back());
    childless.pop_back();
    copy->children.reserve(original->children.size());
    for (const TreeNodePtr& child : original->children) {
      AppendChild(copy, CopyElement(*child));
      if (!child->children.empty()) childless.emplace_back(child.get(), copy->children.back());
    }
  }
  return root;
}

TreeNodePtr FindChildNodeByName(const TreeNodePtr& node, std::string_view name) {
  if (!node) return nullptr;
  const auto found = std::ranges::find(node->children, name, &TreeNode::name);
  return found == node->children.end() ? nullptr : *found;
}

void PrintNodePath(std::ostream& os, const TreeNodePtr& node, std::string_view note, bool verbose) {
  std::vector<TreeNodePtr> path;
  // The climb ends at a node whose parent is unset or already freed.
  for (TreeNodePtr step = node; step; step = step->parent.lock()) path.push_back(step);
  std::ranges::reverse(path);
  for (size_t depth = 0; depth < path.size(); ++depth) {
    const std::string indent(verbose ? depth : 0, ' ');
    const bool is_ancestor = depth + 1 < path.size();
    PrintTag(os << indent, *path[depth], is_ancestor ? "" : note, verbose);
    if (is_ancestor) PrintArrow(os << indent, *path[depth], path[depth + 1], verbose);
  }
}

}  // namespace brevane::docs::ooxml
