/*
 * Holds the text forms to exact strings, with Base64 checked in both directions from one table,
 * and checks that input which cannot be decoded gives nothing.
 */
#include "collab/core/base/crypt/encoding.h"

#include <gtest/gtest.h>

#include <utility>

namespace brevane::docs::core::crypt {
namespace {

TEST(Base64, MatchesRfc4648) {
  // The last row yields the digits 62 and 63, "+" and "/", which the URL-safe alphabet writes
  // differently.
  const std::pair<std::string_view, std::string_view> vectors[] = {{"", ""},
                                                                   {"f", "Zg=="},
                                                                   {"fo", "Zm8="},
                                                                   {"foo", "Zm9v"},
                                                                   {"foob", "Zm9vYg=="},
                                                                   {"fooba", "Zm9vYmE="},
                                                                   {"foobar", "Zm9vYmFy"},
                                                                   {"\xFB\xFF", "+/8="}};
  for (const auto& [bytes, text] : vectors) {
    EXPECT_EQ(Base64Encode(bytes), text);
    EXPECT_EQ(Base64Decode(text), bytes);
  }
  // 100 bytes make 34 groups of three, the last one padded, at four characters each: 136, with no
  // room for line breaks.
  EXPECT_EQ(Base64Encode(std::string(100, 'x')).size(), 136u);
  EXPECT_EQ(Base64Decode("Zm9v\r\nYg==\n"), "foob");
  // One stray character voids the whole text: the valid "Zm9v" before it is not returned.
  EXPECT_EQ(Base64Decode("Zm9v!"), "");
}

TEST(Encoding, HexadecimalAndLittleEndian) {
  EXPECT_EQ(GetRawString(U8ToUint8Buffer("\n\u4EFF")), "0A00FF4E");
  EXPECT_TRUE(U8ToUint8Buffer("\xFF").empty());
  // Byte 16 opens a second line and, alone in its group, prints as two digits.
  EXPECT_EQ(GetXxdPrintString(Bytes(17)), "0000 0000 0000 0000 0000 0000 0000 0000\n00");
  // 0xF4 sets the top bit of the low half, so a signed 32-bit step there would smear ones over the
  // high half.
  const uint8_t bytes[] = {1, 2, 3, 0xF4, 5, 6, 7, 0xF8};
  EXPECT_EQ(EightUint8ToUInt64Le(bytes), 0xF8070605F4030201u);
}

}  // namespace
}  // namespace brevane::docs::core::crypt
