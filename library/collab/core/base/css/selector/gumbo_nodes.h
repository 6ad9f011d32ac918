// Reading Gumbo's tree and its attribute values.
#pragma once

#include <cstddef>
#include <string_view>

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

// Calls `visit` with each of the words of an attribute value such as a class list, which ASCII
// white space separates; stops when it returns true, and says whether it did.
template <typename Visit>
bool ForEachWord(std::string_view list, Visit visit) {
  const auto blank = [](char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r';
  };
  size_t at = 0;
  while (at < list.size()) {
    while (at < list.size() && blank(list[at])) ++at;
    size_t end = at;
    while (end < list.size() && !blank(list[end])) ++end;
    if (end > at && visit(list.substr(at, end - at))) return true;
    at = end;
  }
  return false;
}

}  // namespace selector
