#pragma once

#include <cstddef>
#include <vector>

#include "bedrock/error/error.h"
#include "collab/ooxml/walker/walker.h"

namespace brevane::docs::ooxml::importer {

// Replays a tree to handlers, without changing it: an element's start, its children, all its text
// as one event, its end. Each handler's node() is the tree's own node.
class TreeNodeWalker final : public Walker {
 public:
  // Goes on to the end of the tree after a failure, and returns the first. A null root is fine.
  ErrorRef Walk(const TreeNodePtr& root);

  TreeNodePtr ExtractSub(const ExtractorOption& option) override;

 private:
  // What has been replayed or consumed of an open element.
  struct Progress {
    size_t children = 0;
    bool text = false;
  };

  void Open(TreeNodePtr node);

  std::vector<Progress> progress_;
};

}  // namespace brevane::docs::ooxml::importer
