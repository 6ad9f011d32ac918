/*
 * Checks the form of the generated ids and that new threads do not repeat each other's.
 */
#include "collab/core/base/uniqueid/unique_id.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <thread>

namespace brevane::docs::core::uniqueid {
namespace {

TEST(UniqueId, HasItsForm) {
  const std::regex uuid("[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}");
  for (int i = 0; i < 100; ++i) ASSERT_TRUE(std::regex_match(GenerateUuid(), uuid));
  const auto alphabet = [](const std::string& id) {
    // The set sorts and drops duplicates, leaving each character used once, in order. In 5000
    // draws a missing one is practically impossible.
    const std::set<char> used(id.begin(), id.end());
    return std::string(used.begin(), used.end());
  };
  EXPECT_EQ(alphabet(GenerateUniqueId(5000)), "0123456789abcdefghijklmnopqrstuvwxyz");
  EXPECT_EQ(alphabet(GenerateFixedLengthRandomId(5000)), "0123456789");
  EXPECT_EQ(GenerateRandomId().size(), 6u);
}

TEST(UniqueId, ThreadsDrawDifferentIds) {
  std::set<std::string> ids;
  // Each thread is joined before the next starts, so `ids` needs no lock.
  for (int i = 0; i < 8; ++i) std::thread([&ids] { ids.insert(GenerateUuid()); }).join();
  EXPECT_EQ(ids.size(), 8u);
}

}  // namespace
}  // namespace brevane::docs::core::uniqueid
