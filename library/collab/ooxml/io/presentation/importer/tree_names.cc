/*
 * Looks up a node's prefix in the bindings the node itself carries, and tests children in document
 * order.
 */
#include "collab/ooxml/io/presentation/importer/tree_names.h"

#include "collab/ooxml/xmlns/namespace_map.h"

namespace brevane::docs::ooxml::importer::slide {

NamespaceId NamespaceOf(const TreeNode& node) {
  if (!node.namespaces) return kUnknownNamespaceId;
  const NamespaceBinding* binding = node.namespaces->Find(node.prefix());
  return binding ? binding->id : kUnknownNamespaceId;
}

const TreeNodePtr* FindChild(const TreeNode& node, NamespaceId ns, std::string_view local_name) {
  for (const TreeNodePtr& child : node.children) {
    // Null children are skipped, and the result points into the node's own child list.
    if (child && IsElement(*child, ns, local_name)) return &child;
  }
  return nullptr;
}

}  // namespace brevane::docs::ooxml::importer::slide
