// The walk over a property list that turns the entries meeting a range into nodes.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "collab/core/base/range/range.h"
#include "collab/core/doc/wrapper/nodes/doc_node.h"

namespace brevane::docs::core {

// The nodes that `make` builds over the span of every entry of `list` whose span meets [start,
// end), in list order; for an empty range, of the entry that covers start. Place-holder entries
// build no node but still end the walk at range.end; a null node is left out. One tree search,
// then a step per entry.
template <typename Node, typename List>
std::vector<std::shared_ptr<Node>> FindDocNodesCoveredByRange(
    const List& list, Int64Range range,
    const std::function<std::shared_ptr<Node>(Int64Range)>& make) {
  std::vector<std::shared_ptr<Node>> nodes;
  if (!range.IsValid() || !make) return nodes;
  for (auto entry = list.FindUpper(range.start); entry; ++entry) {
    const int64_t key = entry.position();
    if (!list.IsPlaceholder(entry.value())) {
      if (auto node = make(list.Range(key - 1))) nodes.push_back(std::move(node));
    }
    if (key >= range.end) break;
  }
  return nodes;
}

// The numbered paragraphs that hold more than their mark, of those whose spans meet the range:
// each list label counts as one word.
int64_t CountNumberingParagraphs(const DocumentRef& document, Int64Range range);

}  // namespace brevane::docs::core
