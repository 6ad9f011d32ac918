#pragma once

#include <cstddef>
#include <functional>
#include <vector>

#include "collab/ooxml/reader/event_stream.h"
#include "collab/ooxml/tree/tree_node.h"

namespace brevane::docs::ooxml::importer {

// A node with the name, attributes and namespace map of a start event.
TreeNodePtr MakeStartNode(const XmlEvent& start);

// Builds trees from a stream's events. When the stream runs out first, the tree holds what there
// was, and the elements still open are not `closed`. Worth keeping for a series of small trees.
class TreeBuilder {
 public:
  // Reads all that is left of the stream. Null when there is no element.
  TreeNodePtr ReadRoot(EventStream& stream);

  // Grandchildren of the element read, handed over as each is read whole; true keeps one out of
  // the tree.
  using Take = std::function<bool(const TreeNodePtr& grandchild)>;
  // Grandchildren offered at their start event, the stream's next, with their open parent: one
  // that this answers true for has been read off the stream up to and including its end event
  // and stays out of the tree; for one that it answers false for, it leaves the stream as it was.
  using TakeEvents = std::function<bool(const TreeNode& parent, EventStream& stream)>;

  // Reads the content of `element`, whose start event has been taken, up to its end event, which
  // stays in the stream; or just up to the end of its child number `child_limit`. Each grandchild
  // is offered to `take_events` first, then to `take` once its end event is read.
  void ReadContent(EventStream& stream, const TreeNodePtr& element, size_t child_limit,
                   const Take& take = nullptr, const TakeEvents& take_events = nullptr);

 private:
  // Gives the innermost open element its children, in a vector of exactly their number.
  TreeNode& FinishInnermost();

  // The open elements, each followed by the children it has so far.
  std::vector<TreeNodePtr> nodes_;
  std::vector<size_t> open_;  // Indexes into `nodes_`.
};

}  // namespace brevane::docs::ooxml::importer
