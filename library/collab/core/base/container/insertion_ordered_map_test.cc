/*
 * Checks that iteration follows first insertion through overwrites, erasures, copies and moves.
 * One map is carried through the test, so each block starts from the state that the one before it
 * left.
 */
#include "collab/core/base/container/insertion_ordered_map.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace brevane::docs::core {
namespace {

std::vector<std::string> Keys(const InsertionOrderedMap<std::string, int>& map) {
  std::vector<std::string> keys;
  for (const auto& [key, value] : map) keys.push_back(key);
  return keys;
}

TEST(InsertionOrderedMapTest, ListsKeysInTheOrderOfTheirFirstInsertion) {
  InsertionOrderedMap<std::string, int> map;
  for (const char* key : {"k", "c", "x", "a"}) map[key] = 1;
  // TryEmplace on a present key keeps its 1, while InsertOrAssign writes 3; neither moves the key.
  EXPECT_FALSE(map.TryEmplace("c", 2).second);
  map.InsertOrAssign("x", 3);
  EXPECT_EQ(Keys(map), (std::vector<std::string>{"k", "c", "x", "a"}));
  EXPECT_EQ(*map.Find("x"), 3);
  EXPECT_EQ(*map.Find("c"), 1);

  EXPECT_TRUE(map.Erase("c"));
  EXPECT_FALSE(map.Erase("c"));
  // An erased key counts as new, so "c" goes from second place to last.
  map["c"] = 4;
  EXPECT_EQ(Keys(map), (std::vector<std::string>{"k", "x", "a", "c"}));
  EXPECT_EQ(map.Find("missing"), nullptr);
  EXPECT_EQ(map.size(), 4u);

  // Erasing and writing in the copy must leave the source's keys, and its 3 for "x", alone.
  InsertionOrderedMap<std::string, int> copy = map;
  copy.Erase("k");
  *copy.Find("x") = 9;
  EXPECT_EQ(Keys(map), (std::vector<std::string>{"k", "x", "a", "c"}));
  EXPECT_EQ(*map.Find("x"), 3);
  EXPECT_EQ(Keys(copy), (std::vector<std::string>{"x", "a", "c"}));
  const InsertionOrderedMap<std::string, int> moved = std::move(copy);
  EXPECT_EQ(*moved.Find("x"), 9);
}

}  // namespace
}  // namespace brevane::docs::core
