#pragma once

#include <utility>

#include "bedrock/error/error.h"
#include "collab/ooxml/io/importer/handler/handler_factory.h"
#include "collab/ooxml/tree/tree_node.h"
#include "collab/ooxml/walker/handler.h"

namespace brevane::docs::ooxml::importer {

// Lets the mapping of an element hand a subtree, such as the content of a text box, back to the
// element handlers.
class TreeNodeProcessor {
 public:
  explicit TreeNodeProcessor(HandlerFactoryPtr handler_factory = nullptr,
                             PartContextPtr part_context = nullptr)
      : handler_factory(std::move(handler_factory)), part_context(std::move(part_context)) {}

  // Replays `node` and its subtree to handlers from the factory alone, and returns the first
  // failure. Fails at once when too many replays of the part are running inside one another.
  ErrorRef operator()(const TreeNodePtr& node) const;
  // Whether the factory has a handler for `node` itself, which the replay of `node` would reach.
  bool Handles(const TreeNode& node) const;

  HandlerFactoryPtr handler_factory;
  // The handler sets this before it maps its element.
  PartContextPtr part_context;
};

}  // namespace brevane::docs::ooxml::importer
