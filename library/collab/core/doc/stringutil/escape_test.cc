/*
 * Checks the escapes by a round trip over all 256 byte values and by fixed strings for lenient,
 * cut-off and wide input.
 */
#include "collab/core/doc/stringutil/escape.h"

#include <gtest/gtest.h>

namespace brevane::docs::core::stringutil {
namespace {

TEST(EscapeTest, EveryByteSurvives) {
  EXPECT_EQ(Escape("a b+c/中"), "a%20b%2Bc/%E4%B8%AD");
  std::string bytes;
  for (int byte = 0; byte < 256; ++byte) bytes += static_cast<char>(byte);
  EXPECT_EQ(*Unescape(Escape(bytes)), bytes);
}

TEST(EscapeTest, UnescapeIsLenientUnlessTheTextIsCutShort) {
  // "%4z" stops at the z and gives 4; "%-1" is minus one, kept as the byte 0xFF.
  EXPECT_EQ(*Unescape("a+b%4z%-1% a%+b"), "a b\x04\xFF\x0A\x0B");
  EXPECT_EQ(*Unescape("%zz"), std::string(1, '\0'));
  EXPECT_EQ(Unescape("%4").code(), 22);
  EXPECT_EQ(Unescape("a%").code(), 22);
}

TEST(EscapeTest, EncodesCodeUnits) {
  EXPECT_EQ(UrlEncodeU16(u"é x+/中\u0100\U0001F600"), "%E9%20x+/%u4E2D%u0100%uD83D%uDE00");
}

}  // namespace
}  // namespace brevane::docs::core::stringutil
