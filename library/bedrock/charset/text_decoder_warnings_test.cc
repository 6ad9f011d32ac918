// The warnings of the text decoder: the bytes that it does not read, and the controls and
// non-characters that it leaves out, each counted where it stands.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bedrock/charset/encoding_detection.h"
#include "bedrock/charset/no_text.h"
#include "bedrock/charset/text_decoder.h"
#include "bedrock/charset/text_decoder_test_texts.h"
#include "bedrock/lexconv/utf.h"
#include "bedrock/logging/log.h"

namespace brevane::docs::charset {
namespace {

using std::string_literals::operator""s;

// One warning counts the stray bytes, whole or piece by piece, whether or not a mark or a
// declaration names UTF-8.
TEST(TextDecoderTest, WarnsOfTheStrayBytesOfUtf8) {
  std::vector<std::string> warnings;
  SetLogHandler([&](const Log& record) {
    if (record.level == LogLevel::kWarning) warnings.push_back(record.message);
    return true;
  });
  for (const Edited& edited : kEdited) {
    warnings.clear();
    EXPECT_EQ(DecodeToUtf8(edited.bytes, TextSyntax::kPlain),
              lexconv::ToU8String(std::u16string_view(edited.text)));
    EXPECT_EQ(warnings, edited.warnings);
    warnings.clear();
    TextDecoder decoder(Encoding{"UTF-8", 0}, 0);
    std::u16string decoded;
    for (size_t i = 0; i < edited.bytes.size(); ++i) {
      decoder.Decode(edited.bytes.substr(i, 1), i + 1 == edited.bytes.size(), decoded);
    }
    EXPECT_EQ(decoded, edited.text);
    EXPECT_EQ(warnings, edited.warnings);
  }
  // The piece after an ASCII start counts from that start.
  warnings.clear();
  const std::string ascii(kSniffSize, 'a');
  DetectingDecoder detecting(TextSyntax::kPlain);
  std::u16string decoded;
  detecting.Decode(ascii, false, decoded);
  detecting.Decode(kEdited[0].bytes, true, decoded);
  EXPECT_EQ(warnings, std::vector<std::string>{
                          "a byte that is not UTF-8 is read as windows-1252, at offset 65630"});
  // A mark or a declaration of UTF-8 reads them alike.
  warnings.clear();
  EXPECT_EQ(DecodeToUtf16("\xEF\xBB\xBF"
                          "caf\xE9 cr\xC3\xA8me",
                          TextSyntax::kPlain),
            u"café crème");
  EXPECT_EQ(DecodeToUtf16(Meta("utf-8") + "caf\xE9", TextSyntax::kHtml),
            u"<html><head><meta charset=\"utf-8\"></head><body>café");
  EXPECT_EQ(warnings, (std::vector<std::string>{
                          "a byte that is not UTF-8 is read as windows-1252, at offset 6",
                          "a byte that is not UTF-8 is read as windows-1252, at offset 50"}));
  // Bytes that another encoding does not read are U+FFFD, and counted.
  warnings.clear();
  EXPECT_EQ(
      DecodeToUtf16(Meta("shift_jis") + std::string(kShiftJis) + "\x85\x40\xFD", TextSyntax::kHtml),
      u"<html><head><meta charset=\"shift_jis\"></head><body>" + std::u16string(kShiftJisText) +
          u"\uFFFD\uFFFD");
  EXPECT_EQ(warnings,
            std::vector<std::string>{
                "3 bytes that shift_jis does not read are U+FFFD, the first at offset 112"});
  SetLogHandler({});
}

// The bytes of random or compressed data, from a fixed seed.
std::string RandomBytes(size_t size) {
  std::string bytes(size, '\0');
  uint32_t state = 12345;
  for (char& byte : bytes) {
    state = state * 1103515245 + 12345;
    byte = static_cast<char>(state >> 24);
  }
  return bytes;
}

TEST(TextDecoderTest, CountsEachByteThatALegacyEncodingDoesNotRead) {
  std::vector<std::string> warnings;
  SetLogHandler([&](const Log& record) {
    if (record.level == LogLevel::kWarning) warnings.push_back(record.message);
    return true;
  });
  // Undefined in windows-1252, a C1 control in ISO-8859-15 and in the table of ISO-8859-16, and
  // undefined in windows-1251; the bytes that ICU reads as C1 controls in EUC-JP, EUC-TW, Big5 and
  // windows-949, each after a character of two bytes or more, and counted where it stands.
  // `unread` bytes not read, the first at `offset`; none, no warning.
  struct Case {
    std::string_view encoding;
    std::string bytes;
    std::u16string_view text;
    int unread;
    int offset;
  };
  const Case cases[] = {
      {"windows-1252", "Gr\xFC\xDF\x81 \x8D", u"Grüß\uFFFD \uFFFD", 2, 14},
      {"iso-8859-15", "Thunderbird\x99", u"Thunderbird\uFFFD", 1, 21},
      {"iso-8859-16", "Thunderbird\x99", u"Thunderbird\uFFFD", 1, 21},
      {"windows-1251", "\xD4\xE0\xE9\xEB \x98", u"Файл \uFFFD", 1, 15},
      {"EUC-JP", "\xC6\xFC\xCB\xDC \x81 \x8F\xB0\xA1\x9F", u"日本 \uFFFD 丂\uFFFD", 2, 15},
      {"EUC-TW", "\xC4\xE3\xC5\xC6\x8E\xA2\xA1\xA1 \x85", u"中文乂 \uFFFD", 1, 19},
      {"big5", "\xA4\xA4\xA4\xE5 \x80", u"中文 \uFFFD", 1, 15},
      {"windows-949", "\xC7\xD1\x80\xB1\xDB", u"한\uFFFD글", 1, 12},
      // Bytes that ICU reads as code points for private use: TIS-620's and windows-874's undefined
      // ones, and 0xFF of windows-949 and of Big5. Mac Roman's Apple logo, and a character of
      // two bytes in the range that windows-949 leaves to its users, are characters.
      {"tis-620", "\xBB\xD5 \xDB\xFC", u"ปี \uFFFD\uFFFD", 2, 13},
      {"windows-874", "\xBB\xD5 \xFF", u"ปี \uFFFD", 1, 13},
      {"windows-949", "\xC7\xD1 \xFF \xC9\xA1", u"한 \uFFFD \uE000", 1, 13},
      {"big5", "\xA4\xA4 \xFF", u"中 \uFFFD", 1, 13},
      {"macintosh", "\xF0 Caf\x8E", u"\uF8FF Café", 0, 0},
  };
  for (const Case& c : cases) {
    warnings.clear();
    TextDecoder decoder(Encoding{std::string(c.encoding), 0}, 10);
    std::u16string decoded;
    decoder.Decode(c.bytes, true, decoded);
    EXPECT_EQ(decoded, c.text) << c.encoding;
    std::vector<std::string> expected;
    if (c.unread == 1) {
      expected.push_back(fmt::format("a byte that {} does not read is U+FFFD, at offset {}",
                                     c.encoding, c.offset));
    } else if (c.unread > 1) {
      expected.push_back(
          fmt::format("{} bytes that {} does not read are U+FFFD, the first at offset {}", c.unread,
                      c.encoding, c.offset));
    }
    EXPECT_EQ(warnings, expected) << c.encoding;
  }
  SetLogHandler({});
}

TEST(TextDecoderTest, TellsBytesThatNoEncodingReads) {
  // The first bytes of a PNG of one pixel.
  const std::string png =
      "\x89PNG\r\n\x1A\n\0\0\0\rIHDR\0\0\0\x01\0\0\0\x01\x08\x06\0\0\0\x1F\x15"s;
  // The header of an executable, then code whose immediates are mostly zeros.
  std::string executable = "\x7F\x45LF\x02\x01\x01"s + std::string(9, '\0') +
                           "\x03\0>\0\x01\0\0\0\x10\x10\0\0\0\0\0\0@\0\0\0\0\0\0\0"s;
  for (int i = 0; i < 40; ++i) executable += "\x48\x8B\x05\x10\0\0\0\xE8\x01\0\0\0\xC3"s;
  const std::string zip = "PK\x03\x04\x14\0\0\0\x08\0\x5A\x7B"s + RandomBytes(2000);
  std::string controls = "log line";
  for (int i = 0; i < 20; ++i) controls += "\x01\x02";
  // DEL is such a control too, which a reader leaves out.
  const std::string deletes = "log line" + std::string(40, '\x7F');
  const std::u16string english = u"The meeting moves to Thursday at ten; the agenda follows.\n";
  const std::string french = Encoded(u"Une journée d’été au bord de la mer.\n", "windows-1252");
  std::string terminal = "a\0b"s;
  for (int i = 0; i < 40; ++i) terminal += "\x07\x08\x1B[0m";
  std::string records;
  for (int i = 0; i < 8; ++i) records += "A line of a table of names, each of them ended\n\0"s;
  const std::string between_words = "a\1quick\1brown\1fox\1jumps\1over\1the\1lazy\1dog";
  // Words of a script beyond the first plane (Adlam), whose letters are pairs of UTF-16 units.
  const std::string adlam = Encoded(u"𞤢𞤤𞤢𞤥 𞤪𞤫𞤱𞤦𞤫 𞤲𞤣𞤫𞤪 𞤸𞤵𞤥𞤺𞤢𞤤 𞤥𞤢𞤳𞤳𞤮.\n", "UTF-8");
  struct Case {
    std::string_view name;
    std::string bytes;
    // Read as detected where empty.
    std::string_view encoding;
    bool no_text;
  };
  const Case cases[] = {
      {"random bytes", RandomBytes(3000), "", true},
      {"a picture", png, "", true},
      {"the head of a picture", png.substr(0, 16), "", true},
      {"an executable", executable, "", true},
      {"a zip", zip, "", true},
      {"controls after a few letters", controls, "", true},
      {"DELs after a few letters", deletes, "", true},
      {"DELs alone", std::string(3000, '\x7F'), "", true},
      // Words parted by controls are fields of a record, not a text that holds stray controls.
      {"a control between each two words", between_words, "", true},
      {"UTF-16 read as bytes", Utf16Bytes(english, true), "windows-1252", true},
      // A line of it holds too few runs of junk to be told from a line of text by them.
      {"big-endian UTF-16 of Han read as bytes",
       Utf16Bytes(std::u16string(kGb18030Text) + std::u16string(kGb18030Text) +
                      std::u16string(kGb18030Text),
                  false),
       "windows-1252", true},
      {"windows-1252", std::string(kWindows1252), "", false},
      {"gb18030", std::string(kGb18030), "", false},
      {"utf-16 with its mark", "\xFF\xFE" + Utf16Bytes(u"Grüße", true), "", false},
      {"utf-16 without a mark", Utf16Bytes(english, true), "", false},
      {"two controls", std::string(kShiftJis) + "\x01\x02", "", false},
      {"a terminal's escapes", terminal, "", false},
      {"a 41-byte line with a dense run of junk",
       "The meeting moves to\0\0\x01\x1F\x02\x03 Thursday at ten."s, "", false},
      {"a 41-byte line with two runs of junk", "Total:\0\0\0 42 items\x01\x01\x01 shipped today."s,
       "", false},
      // As close as the runs of random bytes, and too few for them.
      {"a short mail with three runs of junk",
       "Dear all,\n\nThe meeting moves\0\0 to Thursday at ten;\x01\x02 the agenda\0\0\0 follows.\n"s,
       "", false},
      {"random bytes of a mail's length", RandomBytes(300), "", true},
      {"a text padded with NULs to its block", french + std::string(400, '\0'), "", false},
      {"a text with a block of NULs inside", french + std::string(30, '\0') + french, "", false},
      // More NULs than characters of text, whose letters are letters as code points.
      {"a text with a long block of NULs inside", french + std::string(150, '\0') + french,
       "windows-1252", false},
      {"a text of Adlam with a long block of NULs inside", adlam + std::string(150, '\0') + adlam,
       "UTF-8", false},
      {"lines that each end in a NUL", records, "", false},
  };
  for (const Case& c : cases) {
    const Encoding encoding = c.encoding.empty() ? DetectEncoding(c.bytes, TextSyntax::kPlain, true)
                                                 : Encoding{std::string(c.encoding), 0};
    EXPECT_EQ(HoldsNoText(c.bytes, encoding), c.no_text) << c.name << " read as " << encoding.name;
  }
}

// A stray control between the bytes of a character (a NUL that a copy brought in, or a DEL) is left
// out as any other, and the character is kept; the offsets that warnings give are of the bytes as
// they stand.
TEST(TextDecoderTest, KeepsACharacterThatAStrayControlSplits) {
  const std::u16string text = u"Grüße 日本語 한국어";
  for (const char* encoding :
       {"UTF-8", "Shift_JIS", "EUC-JP", "GB18030", "Big5", "windows-949", "EUC-TW"}) {
    const std::u16string written = encoding == std::string_view("UTF-8") ? text
                                   : encoding == std::string_view("windows-949")
                                       ? std::u16string(u"한국어 日本")
                                       : std::u16string(u"日本語");
    const std::string bytes = Encoded(written, encoding);
    std::string split;
    for (const char byte : bytes) {
      split += byte;
      if (static_cast<unsigned char>(byte) >= 0x80) split += "\0\x01\x7F"[split.size() % 3];
    }
    const Read read = ReadIn(encoding, split);
    EXPECT_EQ(read.whole, written) << encoding;
    EXPECT_EQ(read.by_bytes, written) << encoding;
    ASSERT_EQ(read.warnings.size(), 1U) << encoding;
    EXPECT_TRUE(read.warnings[0].ends_with("control characters that no text holds are left out"))
        << read.warnings[0];
  }
  EXPECT_EQ(
      ReadIn("UTF-8", std::string("a\0\0b\xFF\xE6\0\x97\xA5", 9)).warnings,
      (std::vector<std::string>{"a byte that is not UTF-8 is read as windows-1252, at offset 4",
                                "3 control characters that no text holds are left out"}));
  // UTF-16 holds NULs in its characters, and keeps them.
  EXPECT_EQ(ReadIn("UTF-16LE", std::string("A\0\0\x4E", 4)).whole, u"A\u4E00");
}

// A C1 control of a form of Unicode is a control that no text holds, left out and counted as the
// others are, on each road alike: the HTML parser would read it as U+FFFD without a word. The
// continuation bytes 0x80 to 0x9F of other characters stay. In a legacy encoding of more than one
// byte a character, a byte that ICU reads as a C1 control is one that it does not read, counted
// where it stands however many stray controls before it were left out.
TEST(TextDecoderTest, LeavesOutTheC1ControlsOfUnicode) {
  const std::string utf8 = "a\xC2\x85 b\xC2\x9F\xE2\x80\x99s \xC2\xA0\xC3\x80";
  const std::u16string text = u"a b’s \u00A0À";
  const std::vector<std::string> counted = {"2 control characters that no text holds are left out"};
  for (const auto& [encoding, bytes] :
       {std::pair<std::string, std::string>{"UTF-8", utf8},
        {"UTF-16LE", Utf16Bytes(u"a\u0085 b\u009F’s \u00A0À", true)},
        {"UTF-16BE", Utf16Bytes(u"a\u0085 b\u009F’s \u00A0À", false)}}) {
    const Read read = ReadIn(encoding, bytes);
    EXPECT_EQ(read.whole, text) << encoding;
    EXPECT_EQ(read.by_bytes, text) << encoding;
    EXPECT_EQ(read.warnings, counted) << encoding;
  }
  std::vector<std::string> warnings;
  SetLogHandler([&](const Log& record) {
    if (record.level == LogLevel::kWarning) warnings.push_back(record.message);
    return true;
  });
  EXPECT_EQ(DecodeToUtf8(utf8, Encoding{"UTF-8", 0}), lexconv::ToU8String(text));
  EXPECT_EQ(DecodeToUtf16(utf8, Encoding{"UTF-8", 0}), text);
  EXPECT_EQ(warnings, (std::vector<std::string>{counted[0], counted[0]}));
  SetLogHandler({});
  const Read legacy = ReadIn("EUC-JP", "\xC6\0\xFC \x81"s);
  EXPECT_EQ(legacy.whole, u"日 \uFFFD");
  EXPECT_EQ(legacy.by_bytes, u"日 \uFFFD");
  EXPECT_EQ(legacy.warnings,
            (std::vector<std::string>{"a byte that EUC-JP does not read is U+FFFD, at offset 4",
                                      "a control character that no text holds is left out"}));
  // Counted where it stands after controls left out before, between and after the character.
  const Read after_many = ReadIn("EUC-JP", "\0\x01\xC6\0\xFC\0\x81\0"s);
  EXPECT_EQ(after_many.whole, u"日\uFFFD");
  EXPECT_EQ(after_many.warnings,
            (std::vector<std::string>{"a byte that EUC-JP does not read is U+FFFD, at offset 6",
                                      "5 control characters that no text holds are left out"}));
}

// A non-character (U+FFFE, U+FFFF, U+FDD0 to U+FDEF, the last two of each plane) is left out and
// counted as a stray control is, on each road alike: the HTML parser would read it as U+FFFD
// without a word, and XML cannot hold U+FFFE or U+FFFF. The characters around them stay.
TEST(TextDecoderTest, LeavesOutTheNonCharacters) {
  const std::u16string written =
      u"a\uFFFE b\uFFFF c\uFDD0 d\uFDEF e\U0001FFFE f\U0010FFFF g"
      u" \uFDCF\uFFFD\uFFFC\U0001FFFD";
  const std::u16string text = u"a b c d e f g \uFDCF\uFFFD\uFFFC\U0001FFFD";
  const std::vector<std::string> counted = {"6 control characters that no text holds are left out"};
  for (const char* encoding : {"UTF-8", "UTF-16LE", "UTF-16BE"}) {
    const Read read = ReadIn(encoding, Encoded(written, encoding));
    EXPECT_EQ(read.whole, text) << encoding;
    EXPECT_EQ(read.by_bytes, text) << encoding;
    EXPECT_EQ(read.warnings, counted) << encoding;
  }
  std::string references = lexconv::ToU8String(written);
  EXPECT_EQ(EraseStrayControls(references), 6);
  EXPECT_EQ(references, lexconv::ToU8String(text));
}

}  // namespace
}  // namespace brevane::docs::charset
