/*
 * Checks boundary searches on random texts made of known clusters, then iteration, cutting and the
 * empty text on fixed ones. RandomSample() notes where each cluster ends as it joins them, so the
 * expected boundaries come from no breaker. Between queries the random test also asks a second
 * breaker, as both share the thread's ICU iterator.
 */
#include "collab/core/base/grapheme/character_breaker.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <vector>

namespace brevane::docs::core {
namespace {

// Each is one cluster, whichever of them stands beside it.
constexpr std::u16string_view kClusters[] = {
    u"a",
    u"\r\n",
    u"\x06",
    u"\u4E2D",
    u"e\u0301",
    u"\u4E2D\u0301\u0302",
    u"\U0001F600",
    u"\u1100\u1161",
    u"\U0001F1E9\U0001F1EA",
    u"\U0001F468\u200D\U0001F469",
    u"\u0600b",
};

struct Sample {
  std::u16string text;
  // Holds 0 and the end of the text too, so the set lookups in the test find an entry for each
  // inner position.
  std::set<int64_t> boundaries = {0};
};

Sample RandomSample(std::mt19937& random) {
  Sample sample;
  for (int i = 0; i < 12; ++i) {
    sample.text += kClusters[random() % std::size(kClusters)];
    sample.boundaries.insert(std::ssize(sample.text));
  }
  return sample;
}

TEST(CharacterBreaker, FindsEveryBoundaryWhileSharingTheIterator) {
  std::mt19937 random(1);
  const CharacterBreaker other(u"e\u0301\u0301e\u0301");
  for (int round = 0; round < 200; ++round) {
    const auto [text, boundaries] = RandomSample(random);
    const CharacterBreaker breaker(text);
    for (int64_t pos = 1; pos < std::ssize(text); ++pos) {
      // LF occurs here only after CR, so the second condition covers just the split inside that
      // pair.
      ASSERT_EQ(breaker.IsBoundary(pos), boundaries.contains(pos) || text[pos] == u'\n');
      ASSERT_EQ(breaker.FindUpper(pos), *boundaries.upper_bound(pos));
      // Works on the other text between two queries of `breaker`, so FindLower() cannot rely on
      // where FindUpper() left the shared iterator. Position 1 lies in the cluster [0, 3).
      ASSERT_EQ(other.FindCeiling(1), 3);
      ASSERT_EQ(breaker.FindLower(pos), *std::prev(boundaries.lower_bound(pos)));
    }
  }
}

TEST(CharacterBreaker, IteratesAndCuts) {
  const CharacterBreaker breaker(u"a\r\nbe\u0301");
  std::vector<std::u16string_view> clusters;
  for (auto it = breaker.Begin(); it != breaker.End(); it = breaker.Next(it)) {
    clusters.push_back(breaker.Substr(it, breaker.Next(it)));
  }
  EXPECT_EQ(clusters, (std::vector<std::u16string_view>{u"a", u"\r\n", u"b", u"e\u0301"}));
  EXPECT_EQ(breaker.Front(), clusters.front());
  EXPECT_EQ(breaker.Back(), clusters.back());
  // Position 2 splits CR and LF, which IsBoundary() accepts, so it is its own floor. Position 5
  // lies between e and its accent.
  EXPECT_EQ(breaker.FindFloor(2), 2);
  EXPECT_EQ(breaker.FindFloor(5), 4);
  EXPECT_EQ(breaker.Forward(breaker.Begin(), 3).end, 4);
  EXPECT_EQ(breaker.Forward(breaker.Begin(), 6), breaker.End());
  EXPECT_EQ(breaker.Next(breaker.End()), breaker.End());
  EXPECT_EQ(breaker.SubstringView(4, 100), clusters.back());
}

TEST(CharacterBreaker, EmptyText) {
  const CharacterBreaker breaker(u"");
  EXPECT_EQ(breaker.Begin(), breaker.End());
  EXPECT_TRUE(breaker.Front().empty() && breaker.Back().empty());
  EXPECT_TRUE(breaker.IsBoundary(0));
  EXPECT_FALSE(breaker.IsBoundary(1));
  EXPECT_EQ(breaker.FindUpper(0), -1);
  EXPECT_EQ(breaker.FindLower(0), -1);
}

}  // namespace
}  // namespace brevane::docs::core
