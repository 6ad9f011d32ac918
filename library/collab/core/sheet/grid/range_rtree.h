#pragma once

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "collab/core/sheet/grid/location.h"

namespace brevane::docs::core::sheet {

// A Guttman R-tree of two-dimensional boxes with the quadratic split. Boxes are measured by the
// volume of the ball whose radius is half their diagonal, and a removal dissolves nodes that fall
// below kMinNodes branches and inserts their branches again. Bounds are inclusive: boxes that share
// an edge overlap. Boxes are stored as given, never tested. A copy copies every node.
//
// The shape of the tree, and so the order in which searches meet entries, follows from these rules
// alone, which the callers' results rely on.
template <typename Data, typename Coord, int kMaxNodes = 8, int kMinNodes = 4>
class RTree {
  static_assert(kMinNodes < kMaxNodes && kMinNodes > 0);

 public:
  struct Box {
    Coord min[2];
    Coord max[2];
  };

  RTree() : root_(NewNode(0)) {}
  RTree(const RTree& other) : root_(CopyRec(*other.root_)) {}
  RTree& operator=(const RTree& other) {
    if (this != &other) root_ = CopyRec(*other.root_);
    return *this;
  }
  RTree(RTree&&) noexcept = default;
  RTree& operator=(RTree&&) noexcept = default;

  void Insert(const Coord min[2], const Coord max[2], const Data& data) {
    Branch branch;
    branch.box = {{min[0], min[1]}, {max[0], max[1]}};
    branch.data = data;
    InsertRect(std::move(branch), 0);
  }

  // Removes the first entry, in search order, whose data equals `data` and whose box equals `box`
  // (`exact`) or overlaps it. False when it removed one, true when nothing matched.
  bool RemoveRect(const Box& box, const Data& data, bool exact = true) {
    std::vector<std::unique_ptr<Node>> dissolved;
    if (RemoveRectRec(box, data, *root_, dissolved, exact)) return true;
    // The node dissolved last, the highest, comes back first.
    for (auto it = dissolved.rbegin(); it != dissolved.rend(); ++it) {
      Node& node = **it;
      for (int i = 0; i < node.count; ++i) InsertRect(std::move(node.branches[i]), node.level);
    }
    if (root_->count == 1 && root_->level > 0) {
      std::unique_ptr<Node> child = std::move(root_->branches[0].child);
      root_ = std::move(child);
    }
    return false;
  }

  // Calls visit(box, data) for each entry whose box overlaps the query, until it answers false.
  // Returns the number of entries met, the one that answered false included.
  template <typename Visit>
  int32_t Search(const Coord min[2], const Coord max[2], Visit&& visit) const {
    const Box query{{min[0], min[1]}, {max[0], max[1]}};
    int32_t found = 0;
    SearchRec(*root_, query, found, visit);
    return found;
  }
  int32_t Count(const Coord min[2], const Coord max[2]) const {
    return Search(min, max, [](const Box&, const Data&) { return true; });
  }

  void RemoveAll() { root_ = NewNode(0); }
  int32_t size() const { return CountRec(*root_); }

  // Whether every box lies inside the box of the branch above it, those of the root inside
  // `bound`, with no coordinate below zero. The tree's own operations keep it so.
  bool Nests(const Box& bound) const { return NestsRec(*root_, bound); }

 private:
  struct Node;
  struct Branch {
    Box box{};
    std::unique_ptr<Node> child;
    Data data{};
  };
  struct Node {
    int32_t count = 0;
    int32_t level = -1;
    Branch branches[kMaxNodes];
  };

  static std::unique_ptr<Node> NewNode(int32_t level) {
    auto node = std::make_unique<Node>();
    node->level = level;
    return node;
  }

  static std::unique_ptr<Node> CopyRec(const Node& source) {
    auto node = NewNode(source.level);
    node->count = source.count;
    for (int i = 0; i < source.count; ++i) {
      node->branches[i].box = source.branches[i].box;
      if (source.level > 0) {
        node->branches[i].child = CopyRec(*source.branches[i].child);
      } else {
        node->branches[i].data = source.branches[i].data;
      }
    }
    return node;
  }

  static double Volume(const Box& box) {
    double sum = 0.0;
    for (int d = 0; d < 2; ++d) {
      const double half = (static_cast<double>(box.max[d]) - static_cast<double>(box.min[d])) * 0.5;
      sum += half * half;
    }
    const double radius = std::sqrt(sum);
    // The single-precision number nearest 3.141593, as the tie-breaks were tuned with it.
    constexpr double kUnitBallVolume = 3.1415929794311523;
    return radius * radius * kUnitBallVolume;
  }

  static Box Cover(const Box& a, const Box& b) {
    Box box;
    for (int d = 0; d < 2; ++d) {
      box.min[d] = std::min(a.min[d], b.min[d]);
      box.max[d] = std::max(a.max[d], b.max[d]);
    }
    return box;
  }

  static Box NodeCover(const Node& node) {
    Box box = node.branches[0].box;
    for (int i = 1; i < node.count; ++i) box = Cover(box, node.branches[i].box);
    return box;
  }

  static bool Overlap(const Box& a, const Box& b) {
    for (int d = 0; d < 2; ++d) {
      if (a.min[d] > b.max[d] || b.min[d] > a.max[d]) return false;
    }
    return true;
  }

  // Exact for integer coordinates; floating ones may differ by the machine epsilon.
  static bool EqualRect(const Box& a, const Box& b) {
    const Coord* const pairs[4][2] = {{&a.min[0], &b.min[0]},
                                      {&a.max[0], &b.max[0]},
                                      {&a.min[1], &b.min[1]},
                                      {&a.max[1], &b.max[1]}};
    for (const auto& [x, y] : pairs) {
      if constexpr (std::is_floating_point_v<Coord>) {
        if (std::abs(*x - *y) > std::numeric_limits<Coord>::epsilon()) return false;
      } else if (*x != *y) {
        return false;
      }
    }
    return true;
  }

  void InsertRect(Branch branch, int32_t level) {
    std::unique_ptr<Node> sibling;
    if (!InsertRectRec(std::move(branch), *root_, sibling, level)) return;
    auto root = NewNode(root_->level + 1);
    Branch old_root;
    old_root.box = NodeCover(*root_);
    old_root.child = std::move(root_);
    AddBranch(std::move(old_root), *root, nullptr);
    Branch split;
    split.box = NodeCover(*sibling);
    split.child = std::move(sibling);
    AddBranch(std::move(split), *root, nullptr);
    root_ = std::move(root);
  }

  // True when `node` split, the new sibling then lying in `sibling`.
  // A node below `level` takes nothing.
  bool InsertRectRec(Branch branch, Node& node, std::unique_ptr<Node>& sibling, int32_t level) {
    if (node.level == level) return AddBranch(std::move(branch), node, &sibling);
    if (node.level < level) return false;
    const int i = PickBranch(branch.box, node);
    std::unique_ptr<Node> other;
    const Box box = branch.box;
    if (!InsertRectRec(std::move(branch), *node.branches[i].child, other, level)) {
      node.branches[i].box = Cover(box, node.branches[i].box);
      return false;
    }
    node.branches[i].box = NodeCover(*node.branches[i].child);
    Branch split;
    split.box = NodeCover(*other);
    split.child = std::move(other);
    return AddBranch(std::move(split), node, &sibling);
  }

  bool AddBranch(Branch branch, Node& node, std::unique_ptr<Node>* sibling) {
    if (node.count < kMaxNodes) {
      node.branches[node.count++] = std::move(branch);
      return false;
    }
    SplitNode(node, std::move(branch), *sibling);
    return true;
  }

  static int PickBranch(const Box& box, const Node& node) {
    int best = 0;
    double best_increase = 0;
    double best_area = 0;
    for (int i = 0; i < node.count; ++i) {
      const double area = Volume(node.branches[i].box);
      const double increase = Volume(Cover(box, node.branches[i].box)) - area;
      if (i == 0 || increase < best_increase || (increase == best_increase && area < best_area)) {
        best = i;
        best_increase = increase;
        best_area = area;
      }
    }
    return best;
  }

  struct PartitionVars {
    static constexpr int kTotal = kMaxNodes + 1;
    int group_of[kTotal];
    int group_size[2] = {0, 0};
    Box group_cover[2];
    double group_area[2] = {0, 0};
    Branch buffer[kTotal];
  };

  static void Classify(int index, int group, PartitionVars& p) {
    p.group_of[index] = group;
    p.group_cover[group] = p.group_size[group] == 0
                               ? p.buffer[index].box
                               : Cover(p.buffer[index].box, p.group_cover[group]);
    p.group_area[group] = Volume(p.group_cover[group]);
    ++p.group_size[group];
  }

  static void PickSeeds(PartitionVars& p) {
    constexpr int kTotal = PartitionVars::kTotal;
    Box whole = p.buffer[0].box;
    for (int i = 1; i < kTotal; ++i) whole = Cover(whole, p.buffer[i].box);
    double area[kTotal];
    for (int i = 0; i < kTotal; ++i) area[i] = Volume(p.buffer[i].box);
    double worst = -1.0 - Volume(whole);
    int seed0 = 0;
    int seed1 = 0;
    for (int a = 0; a < kTotal - 1; ++a) {
      for (int b = a + 1; b < kTotal; ++b) {
        const double waste = Volume(Cover(p.buffer[a].box, p.buffer[b].box)) - area[a] - area[b];
        if (waste > worst) {
          worst = waste;
          seed0 = a;
          seed1 = b;
        }
      }
    }
    Classify(seed0, 0, p);
    Classify(seed1, 1, p);
  }

  static void ChoosePartition(PartitionVars& p) {
    constexpr int kTotal = PartitionVars::kTotal;
    for (int& group : p.group_of) group = -1;
    PickSeeds(p);
    int chosen = 0;
    int better = 0;
    while (p.group_size[0] + p.group_size[1] < kTotal && p.group_size[0] < kTotal - kMinNodes &&
           p.group_size[1] < kTotal - kMinNodes) {
      double biggest = -1.0;
      for (int i = 0; i < kTotal; ++i) {
        if (p.group_of[i] != -1) continue;
        const double growth0 = Volume(Cover(p.buffer[i].box, p.group_cover[0])) - p.group_area[0];
        const double growth1 = Volume(Cover(p.buffer[i].box, p.group_cover[1])) - p.group_area[1];
        double difference = growth1 - growth0;
        int preferred = 0;
        if (difference < 0) {
          preferred = 1;
          difference = -difference;
        }
        if (difference > biggest) {
          biggest = difference;
          chosen = i;
          better = preferred;
        } else if (difference == biggest && p.group_size[preferred] < p.group_size[better]) {
          chosen = i;
          better = preferred;
        }
      }
      Classify(chosen, better, p);
    }
    if (p.group_size[0] + p.group_size[1] < kTotal) {
      const int group = p.group_size[0] >= kTotal - kMinNodes ? 1 : 0;
      for (int i = 0; i < kTotal; ++i) {
        if (p.group_of[i] == -1) Classify(i, group, p);
      }
    }
  }

  static void SplitNode(Node& node, Branch branch, std::unique_ptr<Node>& sibling) {
    PartitionVars p;
    for (int i = 0; i < kMaxNodes; ++i) p.buffer[i] = std::move(node.branches[i]);
    p.buffer[kMaxNodes] = std::move(branch);
    ChoosePartition(p);
    sibling = NewNode(node.level);
    node.count = 0;
    for (int i = 0; i < PartitionVars::kTotal; ++i) {
      Node& target = p.group_of[i] == 0 ? node : *sibling;
      target.branches[target.count++] = std::move(p.buffer[i]);
    }
  }

  static void Disconnect(Node& node, int i) {
    node.branches[i] = std::move(node.branches[node.count - 1]);
    node.branches[node.count - 1] = Branch();
    --node.count;
  }

  // True when nothing matched.
  static bool RemoveRectRec(const Box& box, const Data& data, Node& node,
                            std::vector<std::unique_ptr<Node>>& dissolved, bool exact) {
    if (node.level > 0) {
      for (int i = 0; i < node.count; ++i) {
        if (!Overlap(box, node.branches[i].box)) continue;
        Node& child = *node.branches[i].child;
        if (RemoveRectRec(box, data, child, dissolved, exact)) continue;
        if (child.count >= kMinNodes) {
          node.branches[i].box = NodeCover(child);
        } else {
          dissolved.push_back(std::move(node.branches[i].child));
          Disconnect(node, i);
        }
        return false;
      }
      return true;
    }
    for (int i = 0; i < node.count; ++i) {
      const Box& entry = node.branches[i].box;
      if ((exact ? EqualRect(entry, box) : Overlap(entry, box)) && node.branches[i].data == data) {
        Disconnect(node, i);
        return false;
      }
    }
    return true;
  }

  template <typename Visit>
  static bool SearchRec(const Node& node, const Box& query, int32_t& found, Visit& visit) {
    for (int i = 0; i < node.count; ++i) {
      const Branch& branch = node.branches[i];
      if (!Overlap(branch.box, query)) continue;
      if (node.level > 0) {
        if (!SearchRec(*branch.child, query, found, visit)) return false;
      } else {
        ++found;
        if (!visit(branch.box, branch.data)) return false;
      }
    }
    return true;
  }

  static bool NestsRec(const Node& node, const Box& parent) {
    for (int i = 0; i < node.count; ++i) {
      const Branch& branch = node.branches[i];
      for (int d = 0; d < 2; ++d) {
        if (branch.box.min[d] < 0 || branch.box.min[d] < parent.min[d]) return false;
        if (branch.box.max[d] < 0 || branch.box.max[d] > parent.max[d]) return false;
      }
      if (node.level > 0 && !NestsRec(*branch.child, branch.box)) return false;
    }
    return true;
  }

  static int32_t CountRec(const Node& node) {
    if (node.level == 0) return node.count;
    int32_t count = 0;
    for (int i = 0; i < node.count; ++i) count += CountRec(*node.branches[i].child);
    return count;
  }

  std::unique_ptr<Node> root_;
};

// An R-tree of the blocks of one sheet: a range's box runs from (r1, c1) to (r2, c2), and open
// bounds are stored as they are. The sheet id takes no part. Results come in the tree's search
// order, and an entry inserted twice is met twice.
template <typename T>
class RangeRTree {
 public:
  using Box = typename RTree<T, int64_t>::Box;

  static Box BoxOf(const Rect& rect) {
    return {{rect.start.row, rect.start.col}, {rect.end.row, rect.end.col}};
  }

  void Insert(const Rect& rect, const T& data) {
    const Box box = BoxOf(rect);
    tree_.Insert(box.min, box.max, data);
  }
  // False when an entry with exactly this block and data was removed.
  bool Remove(const Rect& rect, const T& data) { return tree_.RemoveRect(BoxOf(rect), data); }

  std::vector<std::pair<Rect, T>> Search(const Rect& rect) const {
    std::vector<std::pair<Rect, T>> found;
    const Box box = BoxOf(rect);
    tree_.Search(box.min, box.max, [&found](const Box& entry, const T& data) {
      found.emplace_back(Rect{{entry.min[0], entry.min[1]}, {entry.max[0], entry.max[1]}}, data);
      return true;
    });
    return found;
  }
  std::vector<T> SearchData(const Rect& rect) const {
    std::vector<T> found;
    const Box box = BoxOf(rect);
    tree_.Search(box.min, box.max, [&found](const Box&, const T& data) {
      found.push_back(data);
      return true;
    });
    return found;
  }
  int32_t Count(const Rect& rect) const {
    const Box box = BoxOf(rect);
    return tree_.Count(box.min, box.max);
  }

  void RemoveAll() { tree_.RemoveAll(); }
  int32_t size() const { return tree_.size(); }
  const RTree<T, int64_t>& tree() const { return tree_; }

 private:
  RTree<T, int64_t> tree_;
};

}  // namespace brevane::docs::core::sheet
