/*
 * Holds the CRC to a known check value, and to the rule that a text cut in two gives the CRC of
 * the whole, by continuing or by combining.
 */
#include "collab/core/base/crypt/crc64.h"

#include <gtest/gtest.h>

#include <string_view>

namespace brevane::docs::core::crypt {
namespace {

TEST(Crc64, MatchesTheCheckValue) {
  EXPECT_EQ(CRC64::CalcCRC(0, "123456789", 9), 0x995DC9BBDF1939FAu);
  EXPECT_EQ(CRC64::CalcCRC(0, nullptr, 0), 0u);
}

TEST(Crc64, ContinuesAndCombinesAtEveryCut) {
  constexpr std::string_view kText = "Pack my box with five dozen liquor jugs \xFF\x80";
  const uint64_t whole = CRC64::CalcCRC(0, kText.data(), kText.size());
  // The cut runs from 0 to 42, so each side is empty once, and the lengths reach both CalcCRC's
  // eight-byte steps and its single-byte tail.
  for (size_t cut = 0; cut <= kText.size(); ++cut) {
    const std::string_view rest = kText.substr(cut);
    const uint64_t first = CRC64::CalcCRC(0, kText.data(), cut);
    EXPECT_EQ(CRC64::CalcCRC(first, rest.data(), rest.size()), whole);
    EXPECT_EQ(CRC64::CombineCRC(first, CRC64::CalcCRC(0, rest.data(), rest.size()), rest.size()),
              whole);
  }
}

}  // namespace
}  // namespace brevane::docs::core::crypt
