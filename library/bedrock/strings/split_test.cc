/*
 * Checks both ways of splitting, and joining with a limit.
 */
#include "bedrock/strings/split.h"

#include <gtest/gtest.h>

namespace brevane::docs {
namespace {

using Views = std::vector<std::string_view>;

TEST(Split, AtAWholeSeparatorKeepsEmptyPieces) {
  // The single colon does not split; the last two separators give an empty piece between them and
  // one after.
  EXPECT_EQ(BasicStrSplit("::a:b::::", "::"), (Views{"", "a:b", "", ""}));
  EXPECT_EQ(BasicStrSplit("a", "::"), Views{});
  EXPECT_EQ(BasicStrSplit("ab", ""), Views{"ab"});
}

TEST(Split, AtAnySeparatorDropsEmptyPieces) {
  using Texts = std::vector<std::string>;
  EXPECT_EQ(core::stringutil::Split(",1, 2/3", " ,/"), (Texts{"1", "2", "3"}));
  // With no separators the whole text is one piece.
  EXPECT_EQ(core::stringutil::Split("a b", ""), Texts{"a b"});
  EXPECT_EQ(core::stringutil::Split(",,", ","), Texts{});
}

TEST(Join, StopsAtItsLimit) {
  const Views texts = {"a", "b", "c"};
  EXPECT_EQ(BasicStrJoin(texts.begin(), texts.end(), {.limit = 3}), "a, b, c");
  // Two elements are written, then the marker directly after b.
  EXPECT_EQ(BasicStrJoin(texts.begin(), texts.end(), {.limit = 2, .prefix = "[", .suffix = "]"}),
            "[a, b...]");
}

}  // namespace
}  // namespace brevane::docs
