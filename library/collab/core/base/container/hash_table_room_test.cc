#include "collab/core/base/container/hash_table_room.h"

#include <absl/container/flat_hash_map.h>
#include <absl/container/node_hash_set.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace brevane::docs::core {
namespace {

// Room made for some entries takes them without a rehash, whatever the table held and erased, and
// keeps what it held.
TEST(HashTableRoomTest, EntriesGoInWithoutGrowingTheTable) {
  for (const int held : {0, 1, 13, 14, 27, 500}) {
    for (const int more : {1, 3, 100}) {
      absl::flat_hash_map<uint64_t, std::string> table;
      for (int i = 0; i < held; ++i) table[i] = std::to_string(i);
      // Erased entries leave marks that an insert may have to clear.
      for (int i = 0; i < held; i += 2) table.erase(i);
      MakeRoomFor(table, more);
      const size_t capacity = table.bucket_count();
      for (int i = 0; i < more; ++i) table.emplace(1000 + i, "new");
      EXPECT_EQ(table.bucket_count(), capacity) << held << " " << more;
      EXPECT_EQ(table.size(), static_cast<size_t>(held / 2 + more));
      for (int i = 1; i < held; i += 2) EXPECT_EQ(table.at(i), std::to_string(i));
    }
  }
}

TEST(HashTableRoomTest, NodeTablesToo) {
  absl::node_hash_set<std::string> table = {"a", "b"};
  MakeRoomFor(table, 40);
  const size_t capacity = table.bucket_count();
  for (int i = 0; i < 40; ++i) table.insert(std::to_string(i));
  EXPECT_EQ(table.bucket_count(), capacity);
  EXPECT_TRUE(table.contains("a") && table.contains("b") && table.contains("39"));
}

}  // namespace
}  // namespace brevane::docs::core
