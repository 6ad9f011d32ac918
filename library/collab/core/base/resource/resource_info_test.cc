/*
 * Checks the size suffix in both directions, and the choice of a cached copy by its size.
 */
#include "collab/core/base/resource/resource_info.h"

#include <gtest/gtest.h>

namespace brevane::docs::core {
namespace {

TEST(ResourceInfo, WritesAndReadsTheSuffix) {
  EXPECT_EQ(MakeResourceIdWithInfo("id1", {ImageInfo{.kind = 1, .height = 80, .width = 120}}),
            "id1-120x80");
  EXPECT_EQ(MakeResourceIdWithInfo("id1", {ImageInfo{.kind = 2}}), "id1");
  EXPECT_EQ(MakeResourceIdWithInfo("id1", {}), "id1");
  EXPECT_EQ(GetImageInfoSuffix("a-b-120x80.png"), "120x80");
  EXPECT_EQ(GetImageInfoSuffix("abc.png-120x80"), "120x80");
  EXPECT_EQ(GetImageInfoSuffix("abc.png"), "");
  // None of these splits at the x into exactly two numbers: a part is missing or empty, or there
  // is one too many.
  for (const std::string_view suffix : {"", "120", "120x", "120x80x4"}) {
    EXPECT_EQ(MakeImageInfoBySuffix(suffix).code(), InvalidArgumentError.code) << suffix;
  }
}

TEST(ResourceInfo, FindsTheFirstCopyThatIsLargeEnough) {
  const std::string names[] = {"a.png", "a-120x80.png", "a-80x120.png", "a-120x100.png",
                               "a-200x200.png"};
  // The wanted size is 110x100: 120x80 is too low and 80x120 too narrow, so 120x100 wins before
  // 200x200 is looked at.
  EXPECT_EQ(FindResourceCacheWithInfo({ImageInfo{.kind = 1, .height = 100, .width = 110}}, names),
            "a-120x100.png");
  EXPECT_EQ(FindResourceCacheWithInfo({ImageInfo{.kind = 2}}, names), "");
  EXPECT_EQ(FindResourceCacheWithInfo({}, names), "");
}

}  // namespace
}  // namespace brevane::docs::core
