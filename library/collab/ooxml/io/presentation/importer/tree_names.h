// Elements of a part, found by namespace and local name whatever prefix the part gives them.
#pragma once

#include <string_view>

#include "collab/ooxml/tree/tree_node.h"
#include "collab/ooxml/xmlns/namespace_table.h"

namespace brevane::docs::ooxml::importer::slide {

inline constexpr NamespaceId kPresentationNs = NamespaceIdOfPrefix("p");
inline constexpr NamespaceId kDrawingNs = NamespaceIdOfPrefix("a");

// The namespace of the element's prefix; kUnknownNamespaceId when the prefix is not bound or its
// namespace is not known.
NamespaceId NamespaceOf(const TreeNode& node);

inline bool IsElement(const TreeNode& node, NamespaceId ns, std::string_view local_name) {
  return node.local_name() == local_name && NamespaceOf(node) == ns;
}

// The first child of that name; null when there is none.
const TreeNodePtr* FindChild(const TreeNode& node, NamespaceId ns, std::string_view local_name);

}  // namespace brevane::docs::ooxml::importer::slide
