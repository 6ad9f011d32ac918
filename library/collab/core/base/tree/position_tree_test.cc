/*
 * Plays the same random edits on a position tree and a std::map and compares the two, then covers
 * with fixed cases what the map cannot show: steps past the ends, remembered searches,
 * transactions, and the release of values. A random edit changes both containers before it
 * compares what they return, and the tests then check colours, links and the full contents. Copies
 * take the tree and its map together, so a later write that leaked into a copied tree would make
 * it differ from its own map.
 */
#include "collab/core/base/tree/position_tree.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <iterator>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace brevane::docs::core {
namespace {

using ::testing::ElementsAre;
using ::testing::Pair;

using Tree = PositionTree<std::string>;
using Model = std::map<int64_t, std::string>;
using Entries = std::vector<std::pair<int64_t, std::string>>;

// The black height of a subtree, or -1 if it breaks a rule of colours or links.
int BlackHeight(const PositionTreeCore& tree, NodeId id, NodeId parent) {
  const PositionNode& node = tree.node(id);
  const bool red = node.color == PositionNode::Color::kRed;
  // Red is refused under a red parent and also at the root, which has kNilNode as its parent.
  if (red && (parent == kNilNode || tree.node(parent).color == node.color)) return -1;
  // A missing child has height 0. It must read as black, so a nil node that some write had
  // coloured red gives -1.
  if (id == kNilNode) return red ? -1 : 0;
  const int left = BlackHeight(tree, node.child[PositionNode::kLeft], id);
  const int right = BlackHeight(tree, node.child[PositionNode::kRight], id);
  // Two broken subtrees both give -1 and would pass as equal heights, hence the separate test for
  // a negative one.
  if (node.parent != parent || left < 0 || left != right) return -1;
  return red ? left : left + 1;
}

// A tree and a std::map that take the same random edits.
class Twins {
 public:
  explicit Twins(int64_t width) : width_(width) {}

  void Edit(std::mt19937& random) {
    // Positions start below 0 and lengths may be 0, so edits at negative positions and edits of no
    // extent occur too.
    const int64_t position = std::uniform_int_distribution<int64_t>(-3, width_)(random);
    const int64_t length = std::uniform_int_distribution<int64_t>(0, 9)(random);
    const std::string value = std::to_string(random());
    // Only the plain insert, drawn two times in ten, goes on to the searches at the end; the other
    // cases return first.
    switch (random() % 10) {
      case 0:
        tree_.InsertSpace(position, length);
        return ShiftModel(position, length);
      case 1:
        return Erase(position, length);
      case 2:
      case 3:
        return Remove(position);
      case 4:
        return Change(position, value);
      case 5:
        return Append(position, length, value);
      case 6:
        return InsertBetween(position, length, value);
      case 7:
        return AddInOrder(position, length, value);
      default:
        tree_.Insert(position, value);
        model_[position] = value;
    }
    CheckSearches(position + length);
  }

  bool Agree() const {
    return BlackHeight(tree_.core(), tree_.core().root(), kNilNode) >= 0 &&
           tree_.size() == model_.size() && tree_.GetAll() == Entries(model_.begin(), model_.end());
  }

 private:
  void ShiftModel(int64_t from, int64_t distance) {
    // The keys of a std::map cannot change in place, so the entries move into a new map.
    Model shifted;
    for (auto& [position, value] : model_) {
      shifted[position >= from ? position + distance : position] = std::move(value);
    }
    model_ = std::move(shifted);
  }

  void Erase(int64_t start, int64_t length) {
    Entries erased;
    tree_.EraseSpace(start, length, std::back_inserter(erased));
    const auto first = model_.lower_bound(start);
    const auto last = model_.lower_bound(start + length);
    // EraseSpace hands out the erased entries from last to first, so they are read backwards to
    // match the order of the map.
    EXPECT_EQ(Entries(erased.rbegin(), erased.rend()), Entries(first, last));
    model_.erase(first, last);
    // The erased keys are gone by now, so no two entries can meet. With start 10 and length 4, the
    // entries at 10 to 13 go and one at 14 moves to 10.
    ShiftModel(start, -length);
  }

  void Remove(int64_t from) {
    const Tree::Iterator entry = tree_.FindCeiling(from);
    if (!entry) return;
    // Taken before the removal, to check that an iterator to another entry survives it.
    const Tree::Iterator following = entry.Successor();
    // This is the entry that FindCeiling found. Both containers lose it before anything is
    // compared; Remove then has to return the entry before the gap, or the end if there is none.
    const auto next = model_.erase(model_.lower_bound(from));
    ExpectSame(tree_.Remove(entry), Before(next));
    ExpectSame(following, next);
  }

  // Past the last entry, knowing it; or, half the time, at `position`, which the tree must find.
  void Append(int64_t position, int64_t length, const std::string& value) {
    const Tree::Iterator last = tree_.last();
    // In an empty tree this is {kNilNode, 0}, which tells InsertBetween() that there is no
    // neighbour on either side.
    const PositionTreeCore::Located known = {last.id(), last ? last.position() : 0};
    // With the last entry at 40 and length 4, the new one goes to 45. With an odd length the
    // position stays as drawn and may lie before the last entry, although `known` names that entry
    // as the floor.
    if (last && length % 2 == 0) position = last.position() + 1 + length;
    // Both arguments are edits. They are complete before ExpectSame compares, whichever is
    // evaluated first.
    ExpectSame(tree_.InsertBetween({.floor = known}, position, value),
               model_.insert_or_assign(position, value).first);
  }

  // Between the entries around `position`, found first; or, half the time, just behind the one
  // before it, which is often taken.
  void InsertBetween(int64_t position, int64_t length, const std::string& value) {
    const PositionTreeCore::Around around = tree_.core().FindAround(position);
    // With entries at 7 and 8 and a position of 7, this gives 8, the place of `around.upper`, so
    // the value there must be replaced and no second node added.
    if (length % 2 == 0 && around.floor.id != kNilNode) position = around.floor.position + 1;
    // Covers both ways to pass a value, as a string and as an owned pointer.
    const Tree::Iterator entry =
        length % 3 == 0
            ? tree_.InsertBetween(around, position, value)
            : tree_.InsertBetween(around, position, std::make_unique<std::string>(value));
    ExpectSame(entry, model_.insert_or_assign(position, value).first);
  }

  // Entries one behind the other from `position`, as a list filled in order adds them: each between
  // the neighbours found around its position or the one before, with the searches checked first;
  // every fourth is taken out again.
  void AddInOrder(int64_t position, int64_t count, const std::string& value) {
    // The gaps run 1, 2, 3 and repeat: from 10 the entries go to 10, 11, 13, 16, 17 and so on.
    // Older entries may already lie in that stretch.
    for (int64_t i = 0; i < count; ++i, position += 1 + i % 3) {
      CheckSearches(position);
      const PositionTreeCore::Around around =
          tree_.core().FindAround(i % 2 ? position : position - 1);
      const Tree::Iterator added = tree_.InsertBetween(around, position, value + std::to_string(i));
      ExpectSame(added, model_.insert_or_assign(position, value + std::to_string(i)).first);
      // Now and then the entry goes again, before the search for the next one.
      if (i % 4 == 3) {
        tree_.Remove(added);
        model_.erase(position);
      }
    }
  }

  void Change(int64_t from, const std::string& suffix) {
    const Tree::Iterator entry = tree_.FindCeiling(from);
    if (!entry) return;
    // If a copy shares the value, the change must not reach it, or that copy would no longer agree
    // with its map.
    tree_.MutableValue(entry) += suffix;
    model_.lower_bound(from)->second += suffix;
  }

  void CheckSearches(int64_t position) const {
    ExpectSame(tree_.FindExact(position), model_.find(position));
    ExpectSame(tree_.FindCeiling(position), model_.lower_bound(position));
    ExpectSame(tree_.FindUpper(position), model_.upper_bound(position));
    ExpectSame(tree_.FindLower(position), Before(model_.lower_bound(position)));
    ExpectSame(tree_.FindFloor(position), Before(model_.upper_bound(position)));
    // FindAround must give the same two entries as the separate searches, and report the same
    // positions as their iterators.
    const PositionTreeCore::Around around = tree_.core().FindAround(position);
    ExpectSame(tree_.At(around.floor.id), Before(model_.upper_bound(position)));
    ExpectSame(tree_.At(around.upper.id), model_.upper_bound(position));
    if (around.floor.id != kNilNode)
      EXPECT_EQ(around.floor.position, tree_.At(around.floor.id).position());
    if (around.upper.id != kNilNode)
      EXPECT_EQ(around.upper.position, tree_.At(around.upper.id).position());
    ExpectSame(tree_.begin(), model_.begin());
    ExpectSame(tree_.last(), Before(model_.end()));
  }

  Model::const_iterator Before(Model::const_iterator it) const {
    // The map's end stands for "no entry before", as the tree's end does. This also covers an
    // empty map, where begin() equals end().
    return it == model_.begin() ? model_.end() : std::prev(it);
  }

  void ExpectSame(Tree::Iterator actual, Model::const_iterator expected) const {
    // A failure here leaves only this function. Past this line both iterators are at the end or
    // neither is, so `expected` can be read once `actual` is known to be an entry.
    ASSERT_EQ(actual == tree_.end(), expected == model_.end());
    if (!actual) return;
    EXPECT_EQ(actual.position(), expected->first);
    EXPECT_EQ(actual.value(), expected->second);
  }

  int64_t width_;
  Tree tree_;
  Model model_;
};

TEST(PositionTreeTest, RandomEditsMatchAMapAndLeaveCopiesAlone) {
  // The narrow tree often runs empty, the wide one spreads over several segments.
  for (const int64_t width : {4, 100, 3000}) {
    std::mt19937 random(1);
    Twins twins(width);
    std::vector<Twins> copies;
    for (int step = 0; step < 5000; ++step) {
      twins.Edit(random);
      ASSERT_TRUE(twins.Agree()) << "width " << width << ", step " << step;
      if (step % 250 == 0) copies.push_back(twins);
      // Goes on from an older copy and keeps the present state in its place, so both sides of a
      // copy get edited. At the first swap, in step 699, there are three copies and the one from
      // step 250 is taken.
      if (step % 700 == 699) std::swap(twins, copies[copies.size() - 2]);
    }
    // Checked only after all the edits, so a write that reached a copy at any step shows up.
    for (const Twins& copy : copies) EXPECT_TRUE(copy.Agree());
  }
}

TEST(PositionTreeTest, CopiesAreEditedOnSeveralThreads) {
  std::mt19937 seeds(2);
  Twins source(2000);
  for (int step = 0; step < 1500; ++step) source.Edit(seeds);

  std::vector<std::thread> threads;
  for (int i = 0; i < 4; ++i) {
    // The captures are made on this thread, so neither `source` nor `seeds` is used by the new
    // one. Each thread starts from the same tree with a seed of its own.
    threads.emplace_back([twins = source, random = std::mt19937(seeds())]() mutable {
      for (int round = 0; round < 10; ++round) {
        const Twins before = twins;
        for (int step = 0; step < 100; ++step) twins.Edit(random);
        EXPECT_TRUE(before.Agree());
        EXPECT_TRUE(twins.Agree());
      }
    });
  }
  // Gives up the source's hold on the shared tree while the threads may still be copying and
  // editing theirs.
  source = Twins(0);
  for (std::thread& thread : threads) thread.join();
}

TEST(PositionTreeTest, SteppingOffEitherEndStaysAtTheEnd) {
  Tree tree;
  EXPECT_EQ(tree.begin(), tree.end());
  EXPECT_FALSE(tree.FindExact(0));
  const Tree::Iterator first = tree.Insert(5, "a");
  const Tree::Iterator second = tree.Insert(10, "b");

  // Steps from 5 to 10, back to 5, off the front, and then stays at the end in either direction.
  Tree::Iterator it = first;
  EXPECT_EQ(it++, first);
  EXPECT_EQ(it--, second);
  EXPECT_EQ(--it, tree.end());
  EXPECT_EQ(--it, tree.end());
  EXPECT_EQ(++it, tree.end());
  EXPECT_EQ(second.Successor(), tree.end());
  EXPECT_EQ(tree.end().position(), 0);
}

// Searches around the entry added last are answered at once, so each write that takes out, moves
// or adds an entry some other way must forget it.
TEST(PositionTreeTest, SearchesAfterAnAdditionSeeTheWritesAfterIt) {
  using Floor = std::pair<int64_t, std::string>;
  // InsertBetween() is what makes the tree remember an entry; a plain Insert() would not set up
  // the case.
  const auto add_after = [](Tree& tree, int64_t position) {
    return tree.InsertBetween(tree.core().FindAround(position), position, "added");
  };
  const auto floor_of = [](const Tree& tree, int64_t position) {
    const PositionTreeCore::Located floor = tree.core().FindAround(position).floor;
    return Floor(floor.position, floor.id == kNilNode ? "" : tree.At(floor.id).value());
  };
  // Each write, with a position searched after it and the entry found at or before it.
  struct Write {
    void (*write)(Tree& tree, Tree::Iterator added);
    int64_t searched;
    Floor floor;
  };
  // The tree holds 10, 20, 50 and 100 before each write. InsertSpace(15, 5) moves 20 to 25, so the
  // search at 24 must fall back to 10; EraseSpace(5, 3) moves 20 to 17. The last write changes
  // only a value, so the entry must be found at 20 with its new text.
  const Write writes[] = {
      {[](Tree& tree, Tree::Iterator added) { tree.Remove(added); }, 30, {10, "10"}},
      {[](Tree& tree, Tree::Iterator) { tree.InsertSpace(15, 5); }, 24, {10, "10"}},
      {[](Tree& tree, Tree::Iterator) { tree.Insert(25, "put"); }, 30, {25, "put"}},
      {[](Tree& tree, Tree::Iterator) { tree.EraseSpace(5, 3); }, 30, {17, "added"}},
      {[](Tree& tree, Tree::Iterator) {
         Tree other;
         other.Insert(30, "30");
         tree = other;
       },
       35,
       {30, "30"}},
      {[](Tree& tree, Tree::Iterator added) { tree.MutableValue(added) = "changed"; },
       30,
       {20, "changed"}},
  };
  for (const Write& write : writes) {
    SCOPED_TRACE(&write - writes);
    // The added entry stays a leaf, which a removal takes out without moving others.
    Tree tree;
    // With 50 first it becomes the root with a child on each side, and 20 then hangs below 10
    // without a rotation.
    for (const int64_t position : {50, 10, 100}) tree.Insert(position, std::to_string(position));
    const Tree::Iterator added = add_after(tree, 20);
    EXPECT_EQ(floor_of(tree, 30), Floor(20, "added"));
    write.write(tree, added);
    EXPECT_EQ(floor_of(tree, write.searched), write.floor);
  }
}

TEST(PositionTreeTest, CopyDuringATransactionHoldsTheCommittedState) {
  Tree tree;
  tree.Insert(1, "changed");
  tree.Insert(2, "removed");
  tree.BeginTransaction();
  tree.MutableValue(tree.begin()) = "new";
  // A second call inside an open transaction must not take the changed value as committed, and the
  // single CommitTransaction() below ends both.
  tree.BeginTransaction();
  tree.Remove(tree.last());
  tree.Insert(3, "added");
  tree.Insert(4, "added");
  const Tree during = tree;
  tree.CommitTransaction();

  EXPECT_THAT(during.GetAll(), ElementsAre(Pair(1, "changed"), Pair(2, "removed")));
  // Read through a copy, because a copy is what shows whether the new state has been committed.
  EXPECT_THAT(Tree(tree).GetAll(), ElementsAre(Pair(1, "new"), Pair(3, "added"), Pair(4, "added")));

  tree.BeginTransaction();
  tree.EraseSpace(0, 10);
  // Assignment also ends the open transaction, so the insert after it shows in a copy at once,
  // which then counts 1, 2 and 9.
  tree = during;
  tree.Insert(9, "outside any transaction");
  EXPECT_EQ(Tree(tree).size(), 3);
}

TEST(PositionTreeTest, ReleasesValuesAndReusesNodes) {
  const auto value = std::make_shared<int>();
  PositionTree<std::shared_ptr<int>> tree;
  const NodeId id = tree.Insert(1, value).id();
  tree.Insert(1, value);
  // One count is the local pointer and one the tree's: the second insert at 1 replaced the first
  // value and released it.
  EXPECT_EQ(value.use_count(), 2);
  tree.EraseSpace(1, 1);
  EXPECT_EQ(value.use_count(), 1);
  // The erased node is free again, so the next insert takes it and its id returns.
  EXPECT_EQ(tree.Insert(7, nullptr).id(), id);
}

}  // namespace
}  // namespace brevane::docs::core
