#include "bedrock/charset/lead_byte_decoder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string_view>

namespace brevane::docs::charset {
namespace {

TEST(LeadByteDecoderTest, ReadsTheEncodingsWhoseFirstBytesTellTheirCharacters) {
  // A byte's character, or the length of the characters that it starts, and a character of
  // those; "\x80" starts none in Shift_JIS.
  struct Case {
    std::string_view label;
    std::string_view character;
    int32_t lead;
    int32_t read;
  };
  constexpr Case kCases[] = {
      {"windows-1252", "\x80", 0x20AC, -1},  {"ISO-8859-15", "\xA4", 0x20AC, -1},
      {"KOI8-R", "\xF0", 0x041F, -1},        {"ISO-8859-16", "\xAA", 0x0218, -1},
      {"Shift_JIS", "\x93\xFA", -2, 0x65E5}, {"Shift_JIS", "\xB6", 0xFF76, -1},
      {"Shift_JIS", "\x80", -1, -1},         {"EUC-JP", "\x8F\xB0\xA1", -3, 0x4E02},
      {"EUC-KR", "\xC7\xD1", -2, 0xD55C},    {"Big5", "\xA4\xA4", -2, 0x4E2D},
      {"GBK", "\xD6\xD0", -2, 0x4E2D},
  };
  for (const Case& test : kCases) {
    SCOPED_TRACE(test.label);
    const std::optional<LeadByteDecoder> decoder = LeadByteDecoder::Open(test.label);
    ASSERT_TRUE(decoder.has_value());
    EXPECT_EQ(decoder->lead_bytes()[static_cast<unsigned char>(test.character[0])], test.lead);
    EXPECT_EQ(decoder->Decode(test.character.data()), test.read);
  }
  // The first bytes of GB18030 start characters of two bytes and of four; escapes switch
  // ISO-2022-JP; and no encoding has the last label.
  for (const std::string_view label : {"GB18030", "ISO-2022-JP", "UTF-7", "x-unknown"}) {
    EXPECT_FALSE(LeadByteDecoder::Open(label).has_value()) << label;
  }
}

}  // namespace
}  // namespace brevane::docs::charset
