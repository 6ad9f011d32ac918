#include "bedrock/intrinsic/shared_tree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <random>
#include <set>
#include <vector>

#include "bedrock/intrinsic/testing/replaced_new.h"

namespace brevane::docs {
namespace {

// How many nodes have been given to the release of FreeSharedChildren.
int releases = 0;

struct Node {
  Node() = default;
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;
  ~Node() {
    FreeSharedChildren<Node, &Node::children>(*this, [](Node& node) noexcept {
      ++node.released;
      ++releases;
    });
  }

  std::vector<std::shared_ptr<Node>> children;
  int released = 0;
};

enum class Shape { kChain, kWide, kBroom, kRandom };

// A tree of `size` nodes below `root`: each node goes under the last one made (kChain), under the
// root (kWide), under the last for the first half and then anywhere (kBroom), or anywhere or near
// the last (kRandom). Returns the nodes made, in that order.
std::vector<std::weak_ptr<Node>> Grow(Node& root, int size, Shape shape, std::mt19937& random) {
  std::vector<Node*> nodes = {&root};
  std::vector<std::weak_ptr<Node>> made;
  for (int i = 0; i < size; ++i) {
    const bool anywhere = shape == Shape::kRandom  ? random() % 2 == 0
                          : shape == Shape::kBroom ? i >= size / 2
                                                   : false;
    const size_t back = shape == Shape::kRandom ? random() % std::min<size_t>(3, nodes.size()) : 0;
    Node* parent = shape == Shape::kWide ? &root
                   : anywhere            ? nodes[random() % nodes.size()]
                                         : nodes[nodes.size() - 1 - back];
    made.push_back(parent->children.emplace_back(std::make_shared<Node>()));
    nodes.push_back(made.back().lock().get());
  }
  return made;
}

// The nodes of the subtrees of `tops`, these included.
std::set<const Node*> Below(const std::vector<std::shared_ptr<Node>>& tops) {
  std::set<const Node*> below;
  std::vector<const Node*> open;
  for (const auto& top : tops) open.push_back(top.get());
  while (!open.empty()) {
    const Node* next = open.back();
    open.pop_back();
    below.insert(next);
    for (const auto& child : next->children) open.push_back(child.get());
  }
  return below;
}

// Frees the tree below `root` with operator new counted; how many times it was called.
std::atomic<int> allocations{0};

int AllocationsFreeing(std::unique_ptr<Node>& root) {
  allocations = 0;
  testing::allocation_goes_ahead = [](std::size_t) {
    ++allocations;
    return true;
  };
  root.reset();
  testing::allocation_goes_ahead = nullptr;
  return allocations;
}

TEST(SharedTreeTest, FreesEveryShapeWithoutAllocatingOrRecursing) {
  // 300,000 levels would overflow the stack of a destructor that recursed.
  constexpr struct {
    Shape shape;
    int size;
  } kCases[] = {{Shape::kChain, 300'000},  {Shape::kWide, 100'000}, {Shape::kBroom, 200'000},
                {Shape::kRandom, 200'000}, {Shape::kRandom, 1},     {Shape::kChain, 2}};
  std::mt19937 random(7);
  for (const auto& [shape, size] : kCases) {
    SCOPED_TRACE(::testing::Message() << "shape " << static_cast<int>(shape) << ", " << size);
    auto root = std::make_unique<Node>();
    const std::vector<std::weak_ptr<Node>> made = Grow(*root, size, shape, random);
    releases = 0;
    EXPECT_EQ(AllocationsFreeing(root), 0);
    EXPECT_EQ(releases, size);
    EXPECT_TRUE(std::ranges::all_of(made, [](const auto& node) { return node.expired(); }));
  }
}

TEST(SharedTreeTest, KeepsWhatIsHeldFromElsewhereWhole) {
  std::mt19937 random(11);
  for (const Shape shape : {Shape::kChain, Shape::kBroom, Shape::kRandom}) {
    SCOPED_TRACE(static_cast<int>(shape));
    auto root = std::make_unique<Node>();
    const std::vector<std::weak_ptr<Node>> made = Grow(*root, 5'000, shape, random);
    // Every 37th node is held from elsewhere: it keeps its subtree whole, and the rest is freed.
    std::vector<std::shared_ptr<Node>> held;
    for (size_t i = 50; i < made.size(); i += 37) held.push_back(made[i].lock());
    const std::set<const Node*> kept = Below(held);
    std::vector<size_t> sizes;
    for (const auto& node : held) sizes.push_back(Below({node}).size());
    releases = 0;
    EXPECT_EQ(AllocationsFreeing(root), 0);
    EXPECT_EQ(static_cast<size_t>(releases), made.size() - kept.size());
    for (const std::weak_ptr<Node>& node : made) {
      EXPECT_EQ(node.expired(), !kept.contains(node.lock().get()));
    }
    for (size_t i = 0; i < held.size(); ++i) {
      EXPECT_EQ(held[i]->released, 0);
      EXPECT_EQ(Below({held[i]}).size(), sizes[i]);
    }
  }
}

}  // namespace
}  // namespace brevane::docs
