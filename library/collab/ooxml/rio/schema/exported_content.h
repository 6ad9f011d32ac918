// What the markup export of an element's content hands back.
#pragma once

#include <cstddef>
#include <vector>

#include "collab/ooxml/tree/tree_node.h"

namespace brevane::docs::ooxml::rio {

// The child elements of an element that the markup export writes, in order: nodes without a
// name, whose text is the markup of elements, and elements that stay trees, which are those that
// hold a reference attribute (IsReferenceAttribute) or hold one that does.
struct ExportedContent {
  std::vector<TreeNodePtr> pieces;
  size_t elements = 0;  // How many child elements the pieces hold.
};

}  // namespace brevane::docs::ooxml::rio
