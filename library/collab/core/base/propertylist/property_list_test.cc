/*
 * Checks a list of protobuf values kept at int64 positions, where each key ends one span and may
 * start the next. Hand-written cases pin span lookup, merging, deletion and copying, with sizes
 * standing for the values so that expectations read as plain maps. The last test sends the same
 * random edits to a list and to a simple map model and compares them after each step.
 */
#include "collab/core/base/propertylist/property_list.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <random>
#include <utility>
#include <vector>

#include "collab/core/base/protoutil/testing/sample.pb.h"

namespace brevane::docs::core::propertylist {
namespace {

using protoutil::sample::Node;

Node Sized(int32_t size) {
  Node node;
  // Calling mutable_size() makes the submessage present even for a size of 0, so a merge can tell
  // a size of 0 from no size.
  node.mutable_size()->set_value(size);
  return node;
}

Node Coloured(protoutil::sample::Colour colour) {
  Node node;
  node.set_colour(colour);
  return node;
}

// A value of -1 marks a placeholder.
class ProtectedList : public PropertyList<Node> {
 public:
  // A node without a size reads as 0 here, so one that carries just a colour is not a placeholder.
  bool IsPlaceholder(const Node& value) const override { return value.size().value() == -1; }
};

std::map<int64_t, int32_t> Sizes(const PropertyList<Node>& list) {
  std::map<int64_t, int32_t> sizes;
  for (const auto& [position, value] : list) sizes[position] = value.size().value();
  return sizes;
}

PropertyList<Node> ListOf(const std::map<int64_t, int32_t>& sizes) {
  PropertyList<Node> list;
  for (const auto& [position, size] : sizes) list.Insert(position, Sized(size));
  return list;
}

TEST(PropertyListTest, RangeFollowsTheSpanRule) {
  const PropertyList<Node> empty;
  EXPECT_EQ(empty.Range(0), Span{});
  const PropertyList<Node> list = ListOf({{5, 1}, {10, 2}});
  // A span starts at the last key at or before the position, or at 0, and ends at the next key.
  // With keys 5 and 10, position 4 lies in {0, 5} and 5 already in {5, 10}. No key follows 10, so
  // it gets a default Span, as does -1.
  const std::vector<std::pair<int64_t, Span>> cases = {{-1, {}},     {0, {0, 5}},  {4, {0, 5}},
                                                       {5, {5, 10}}, {9, {5, 10}}, {10, {}}};
  for (const auto& [position, span] : cases) EXPECT_EQ(list.Range(position), span) << position;
}

TEST(PropertyListTest, ModifyMergesAtItsKeyAndCutsASpanElsewhere) {
  PropertyList<Node> list;
  list.Modify(7, Sized(1));
  EXPECT_EQ(Sizes(list), (std::map<int64_t, int32_t>{{7, 1}}));

  // This patch has no size, so the earlier 1 must survive: the entry is merged, not replaced.
  list.Modify(7, Coloured(protoutil::sample::RED));
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list.begin().value().size().value(), 1);
  EXPECT_EQ(list.begin().value().colour(), protoutil::sample::RED);

  list.Modify(4, Sized(2));
  list.Modify(9, Sized(3));
  list.Modify(0, Sized(4));
  EXPECT_EQ(Sizes(list), (std::map<int64_t, int32_t>{{0, 4}, {4, 2}, {7, 1}, {9, 3}}));
  EXPECT_EQ(list.Range(8), (Span{7, 9}));
}

TEST(PropertyListTest, APlaceholderIsNeverMergedInto) {
  ProtectedList list;
  list.Insert(4, Sized(-1));
  list.Modify(4, Coloured(protoutil::sample::BLUE));
  EXPECT_EQ(list.begin().value().colour(), protoutil::sample::NO_COLOUR);
  list.Modify(3, Sized(5));
  EXPECT_EQ(list.size(), 2u);
}

TEST(PropertyListTest, DeleteJoinsTheFrontOfACutSpanToTheNext) {
  // Keys above the start, up to and including start + length, are dropped and later ones move
  // down. Deleting 2 at 3 drops 5 and takes 10 to 8; deleting 2 at 5 keeps 5. For {-2, 4} the part
  // below 0 does not count, so the keys move by 2.
  const std::vector<std::pair<std::pair<int64_t, int64_t>, std::map<int64_t, int32_t>>> cases = {
      {{3, 2}, {{8, 2}}},          {{5, 2}, {{5, 1}, {8, 2}}},  {{0, 10}, {}},
      {{2, 0}, {{5, 1}, {10, 2}}}, {{-2, 4}, {{3, 1}, {8, 2}}},
  };
  for (const auto& [edit, expected] : cases) {
    PropertyList<Node> list = ListOf({{5, 1}, {10, 2}});
    list.Delete(edit.first, edit.second);
    EXPECT_EQ(Sizes(list), expected) << edit.first << "+" << edit.second;
  }
  PropertyList<Node> three = ListOf({{5, 1}, {10, 2}, {15, 3}});
  three.Delete(4, 6);
  EXPECT_EQ(Sizes(three), (std::map<int64_t, int32_t>{{9, 3}}));
}

TEST(PropertyListTest, ACopyKeepsItsOwnEntries) {
  PropertyList<Node> list = ListOf({{5, 1}});
  const PropertyList<Node> copy = list;
  list.Modify(5, Sized(9));
  list.InsertSpace(0, 3);
  EXPECT_EQ(Sizes(copy), (std::map<int64_t, int32_t>{{5, 1}}));
  EXPECT_EQ(Sizes(list), (std::map<int64_t, int32_t>{{8, 9}}));
}

// The rules, over a plain map whose keys are shifted one by one.
class ReferenceList {
 public:
  void Modify(int64_t position, int32_t size) {
    if (position < 0) return;
    const auto found = entries_.find(position);
    if (found == entries_.end()) {
      entries_[position] = size;
    } else if (found->second != -1) {
      // A size of -1 is written like the others and turns the entry into a placeholder, which
      // later calls leave alone.
      found->second = size;
    }
  }
  void InsertSpace(int64_t position, int64_t length) {
    // Filling a fresh map keeps a shifted key from landing on one that has not moved yet.
    std::map<int64_t, int32_t> shifted;
    for (const auto& [key, size] : entries_) shifted[key >= position ? key + length : key] = size;
    entries_ = std::move(shifted);
  }
  // Expects a start of 0 or more: a negative one is not clipped here.
  void Delete(int64_t start, int64_t length) {
    std::map<int64_t, int32_t> kept;
    for (const auto& [key, size] : entries_) {
      if (key <= start) {
        kept[key] = size;
      } else if (key > start + length) {
        kept[key - length] = size;
      }
    }
    entries_ = std::move(kept);
  }
  const std::map<int64_t, int32_t>& entries() const { return entries_; }

 private:
  std::map<int64_t, int32_t> entries_;
};

TEST(PropertyListTest, RandomEditsMatchAReference) {
  std::mt19937 random(7);
  ProtectedList list;
  ReferenceList reference;
  int64_t length = 0;
  for (int step = 0; step < 5000; ++step) {
    const int64_t position =
        length == 0 ? 0 : std::uniform_int_distribution<int64_t>(0, length)(random);
    const int64_t count = std::uniform_int_distribution<int64_t>(0, 6)(random);
    switch (random() % 3) {
      case 0: {
        // Gives -1 to 3, so about one edit in five carries the placeholder value.
        const int32_t size = static_cast<int32_t>(random() % 5) - 1;
        list.Modify(position, Sized(size));
        reference.Modify(position, size);
        break;
      }
      case 1:
        list.InsertSpace(position + 1, count);
        reference.InsertSpace(position + 1, count);
        length += count;
        break;
      default: {
        const int64_t erased = std::min(count, length - position);
        list.Delete(position, erased);
        reference.Delete(position, erased);
        length -= erased;
        break;
      }
    }
    ASSERT_EQ(Sizes(list), reference.entries()) << "step " << step;
  }
}

}  // namespace
}  // namespace brevane::docs::core::propertylist
