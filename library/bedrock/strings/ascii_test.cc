/*
 * Checks that only ASCII letters and white space are affected.
 */
#include "bedrock/strings/ascii.h"

#include <gtest/gtest.h>

namespace brevane::docs {
namespace {

TEST(Ascii, LeavesOtherUnitsAlone) {
  // @ and [ stand right beside A and Z, so a range one too wide would show.
  EXPECT_EQ(ToLowerAscii("@AZ[\u00C4"), "@az[\u00C4");
  EXPECT_EQ(ToUpperAscii(u"`az{\u0161"), u"`AZ{\u0161");
  EXPECT_EQ(TrimAsciiWhitespace(u" \t\v\u00A0a b\f\r\n"), u"\u00A0a b");
  EXPECT_TRUE(StartsWithIgnoreCase("Http:", "hTTP") && EndsWithIgnoreCase("a.XML", ".xml"));
  EXPECT_FALSE(StartsWithIgnoreCase("ht", "http") || EndsWithIgnoreCase("ml", ".xml"));
}

}  // namespace
}  // namespace brevane::docs
