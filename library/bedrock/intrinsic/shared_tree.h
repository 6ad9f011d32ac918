// Freeing a tree whose nodes hold their children through shared pointers, as a node's destructor
// does: without recursion, however deep the tree, and without allocating, so that it is safe where
// a failure to allocate unwinds through that destructor.
#pragma once

#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

namespace brevane::docs {

// Lets go of every child of `root` (its member `Children`), and of everything below them that
// nobody else holds. A node held from elsewhere only loses one reference and stays whole. Each node
// that dies here is first given to `release` (to drop what else it holds), which must neither throw
// nor touch its children; every node then dies without children, so its destructor never recurses.
// Allocates nothing: each move goes into the room that another left in the same list. Leaves
// `root` without children. O(nodes freed).
template <typename Node, std::vector<std::shared_ptr<Node>> Node::* Children, typename Release>
void FreeSharedChildren(Node& root, Release&& release) noexcept {
  using Ptr = std::shared_ptr<Node>;
  // The node whose children are being let go: `root` while null, or a descendant that nobody else
  // holds. Such a descendant keeps the node above it (null for `root`) as its first child, where it
  // is not taken for a child, until its own children are gone.
  Ptr current;
  for (;;) {
    std::vector<Ptr>& list = current ? (*current).*Children : root.*Children;
    const size_t above = current ? 1 : 0;
    if (list.size() == above) {
      if (!current) return;
      Ptr up = std::move(list.front());
      list.clear();
      current = std::move(up);  // The node done with dies here, childless.
      continue;
    }
    Ptr child = std::move(list.back());
    list.pop_back();
    // Held from elsewhere, or without children, it goes here without a walk below it.
    if (child.use_count() != 1) continue;
    release(*child);
    if (((*child).*Children).empty()) continue;
    std::vector<Ptr>& below = (*child).*Children;
    // Its last child takes its room in `list`, and the node above takes that child's room, first.
    list.push_back(std::move(below.back()));
    below.pop_back();
    below.push_back(std::move(current));
    std::swap(below.front(), below.back());
    current = std::move(child);
  }
}

template <typename Node, std::vector<std::shared_ptr<Node>> Node::* Children>
void FreeSharedChildren(Node& root) noexcept {
  FreeSharedChildren<Node, Children>(root, [](Node&) noexcept {});
}

}  // namespace brevane::docs
