// The element tree that all XML is read into and written from.
#pragma once

#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "collab/ooxml/tree/attributes.h"
#include "collab/ooxml/xmlns/namespace_map.h"

namespace brevane::docs::ooxml {

struct TreeNode;
using TreeNodePtr = std::shared_ptr<TreeNode>;

// One XML element. A worksheet is millions of these, so think twice before adding a member.
// Copying a node shares its children.
struct TreeNode {
  TreeNode() = default;
  explicit TreeNode(std::string_view name) : name(name) {}
  TreeNode(std::string_view name, const Attributes& attributes, const NamespaceMapPtr& namespaces)
      : name(name), attributes(attributes), namespaces(namespaces) {}
  TreeNode(const TreeNode&) = default;
  TreeNode(TreeNode&&) = default;
  TreeNode& operator=(const TreeNode&) = default;
  TreeNode& operator=(TreeNode&&) = default;
  ~TreeNode();  // Does not recurse, however deep the tree.

  std::string_view prefix() const { return SplitNamespace(name).first; }
  std::string_view local_name() const { return SplitNamespace(name).second; }

  // Qualified, as written: "w:p".
  std::string name;
  Attributes attributes;
  // All the character data directly inside the element, joined; indentation included.
  std::string text;
  std::vector<TreeNodePtr> children;
  // In a tree that was read: all declarations in force here. In a tree to be written: those to
  // declare on this element. May be null in a node made by code.
  NamespaceMapPtr namespaces;
  std::weak_ptr<TreeNode> parent;
  // Whether the reader saw the end tag; false in the elements that a cut-off part leaves open.
  bool closed = false;
};

// What a handler sees of an element that is being streamed: a node whose ancestors can be reached
// but whose children are not kept.
using PathNode = TreeNode;
using Node = TreeNode;

inline TreeNodePtr MakeNode(std::string_view name) { return std::make_shared<TreeNode>(name); }

// Makes `child` the last child of `parent` and returns it.
TreeNode& AppendChild(const TreeNodePtr& parent, TreeNodePtr child);

// A copy of the element alone, with neither children nor parent.
TreeNodePtr CopyElement(const TreeNode& node);
// A copy of the element with copies of all its descendants, without a parent.
TreeNodePtr CopyTree(const TreeNode& node);

// The first child with exactly this qualified name. Null when there is none or `node` is null.
TreeNodePtr FindChildNodeByName(const TreeNodePtr& node, std::string_view name);

// Writes the way from the root down to `node`, for diagnostics: "<w:p>[1] -> <w:r{note}>".
// `verbose` adds the attributes and puts each step on its own indented line.
void PrintNodePath(std::ostream& os, const TreeNodePtr& node, std::string_view note, bool verbose);

}  // namespace brevane::docs::ooxml
