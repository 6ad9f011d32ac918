// Reading Gumbo's tree.
#pragma once

#include <cstddef>

#include "gumbo.h"

namespace selector {

// The children of a document, an element or a template; null for the other kinds.
inline const GumboVector* ChildrenOf(const GumboNode* node) {
  if (node == nullptr) return nullptr;
  if (node->type == GUMBO_NODE_DOCUMENT) return &node->v.document.children;
  if (node->type == GUMBO_NODE_ELEMENT || node->type == GUMBO_NODE_TEMPLATE) {
    return &node->v.element.children;
  }
  return nullptr;
}

inline const GumboNode* ChildAt(const GumboVector& children, size_t index) {
  return static_cast<const GumboNode*>(children.data[index]);
}

}  // namespace selector
