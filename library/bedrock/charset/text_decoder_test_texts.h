// The texts and readers that the tests of the text decoder share: texts in several encodings with
// their readings, French in UTF-8 that another program edited, and a reader that reads bytes whole
// and byte by byte with the warnings that it logs.
#pragma once

#include <gtest/gtest.h>
#include <unicode/ucnv.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bedrock/charset/text_decoder.h"
#include "bedrock/logging/log.h"

namespace brevane::docs::charset {

// Each text as Python's codecs encode it.
inline constexpr std::string_view kWindows1252 =
    "Caf\xE9 cr\xE8me, na\xEFve \x93quoted\x94 text \x96 price \x80"
    "5.\nSecond line of fran\xE7"
    "ais \xE0 la carte.";
inline constexpr std::u16string_view kWindows1252Text =
    u"Café crème, naïve “quoted” text – price €5.\nSecond line of français à la carte.";
inline constexpr std::string_view kShiftJis =
    "\x93\xFA\x96{\x8C\xEA\x82\xCC\x83"
    "e\x83L\x83X\x83g\x82\xC5\x82\xB7\x81"
    "B\x82\xB1\x82\xEA\x82"
    "\xCD\x8E\x8E\x8C\xB1\x82\xC5\x82\xB7\x81"
    "B\n\x93\x8C\x8B\x9E\x93s\x82\xC9\x8F"
    "Z\x82\xF1\x82"
    "\xC5\x82\xA2\x82\xDC\x82\xB7\x81"
    "B";
inline constexpr std::u16string_view kShiftJisText =
    u"日本語のテキストです。これは試験です。\n東京都に住んでいます。";
inline constexpr std::string_view kGb18030 =
    "\xD6\xD0\xCE\xC4\xCE\xC4\xB1\xBE\xB2\xE2\xCA\xD4\xA3\xAC\xD5\xE2\xCA\xC7\xD2\xBB\xB8\xF6\xB2"
    "\xE2\xCA\xD4\xA1\xA3\n\xCE\xD2\xC3\xC7\xD4\xDA\xB1\xB1\xBE\xA9\xB9\xA4\xD7\xF7\xBA\xCD\xD1\xA7"
    "\xCF\xB0\xA1\xA3";
inline constexpr std::u16string_view kGb18030Text =
    u"中文文本测试，这是一个测试。\n我们在北京工作和学习。";

inline std::string Utf16Bytes(std::u16string_view text, bool little_endian) {
  std::string bytes;
  for (char16_t unit : text) {
    const char low = static_cast<char>(unit & 0xFF);
    const char high = static_cast<char>(unit >> 8);
    bytes += little_endian ? low : high;
    bytes += little_endian ? high : low;
  }
  return bytes;
}

// `text` in `encoding`, as ICU encodes it.
inline std::string Encoded(std::u16string_view text, const char* encoding) {
  UErrorCode status = U_ZERO_ERROR;
  UConverter* converter = ucnv_open(encoding, &status);
  std::string bytes(text.size() * 4 + 16, '\0');
  const int32_t size = ucnv_fromUChars(converter, bytes.data(), static_cast<int32_t>(bytes.size()),
                                       reinterpret_cast<const UChar*>(text.data()),
                                       static_cast<int32_t>(text.size()), &status);
  ucnv_close(converter);
  EXPECT_TRUE(U_SUCCESS(status)) << encoding;
  bytes.resize(U_SUCCESS(status) ? size : 0);
  return bytes;
}

// French in UTF-8 that another program edited, writing a few letters in windows-1252.
struct Edited {
  std::string bytes;
  std::u16string text;
  std::vector<std::string> warnings;
};
inline const std::string kFrench =
    "Une id\xC3\xA9"
    "e na\xC3\xAFve, d\xC3\xA9j\xC3\xA0 vue \xC3\xA0 No\xC3\xABl.\n"
    "Ils \xC3\xA9taient tr\xC3\xA8s \xC3\xA9mus, m\xC3\xAAme \xC3\xA0 l\xE2\x80\x99"
    "arriv\xC3\xA9"
    "e.\n";
inline const std::u16string kFrenchText =
    u"Une idée naïve, déjà vue à Noël.\nIls étaient très émus, même à l’arrivée.\n";
inline const Edited kEdited[] = {
    {kFrench + "Un caf\xE9 cr\xC3\xA8me.\n",
     kFrenchText + u"Un café crème.\n",
     {"a byte that is not UTF-8 is read as windows-1252, at offset 94"}},
    // A lone byte, one that starts a sequence that breaks off, and ones that windows-1252 leaves
    // undefined.
    {kFrench + "Caf\xE9\x85 cr\xE8me \x81.",
     kFrenchText + u"Café… crème \uFFFD.",
     {"3 bytes that are not UTF-8 are read as windows-1252, the first at offset 91",
      "a byte that UTF-8 does not read is U+FFFD, at offset 100"}},
    {kFrench + "Un caf\xE9",
     kFrenchText + u"Un café",
     {"a byte that is not UTF-8 is read as windows-1252, at offset 94"}},
    // A character cut short, as a file cut off leaves it.
    {kFrench + "Fin \xE2\x80",
     kFrenchText + u"Fin \uFFFD",
     {"the text ends within a UTF-8 character, cut short at offset 92: it reads as U+FFFD"}},
};

inline std::string Meta(std::string_view charset) {
  return "<html><head><meta charset=\"" + std::string(charset) + "\"></head><body>";
}

// Each text read whole and byte by byte by a decoder of `encoding` that warns, with its warnings.
struct Read {
  std::u16string whole;
  std::u16string by_bytes;
  std::vector<std::string> warnings;
};
inline Read ReadIn(const std::string& encoding, std::string_view bytes) {
  Read read;
  SetLogHandler([&](const Log& record) {
    if (record.level == LogLevel::kWarning) read.warnings.push_back(record.message);
    return true;
  });
  TextDecoder(Encoding{encoding, 0}, 0).Decode(bytes, true, read.whole);
  std::vector<std::string> whole_warnings = std::move(read.warnings);
  read.warnings.clear();
  TextDecoder decoder(Encoding{encoding, 0}, 0, false);
  for (size_t i = 0; i < bytes.size(); ++i) {
    decoder.Decode(bytes.substr(i, 1), i + 1 == bytes.size(), read.by_bytes);
  }
  SetLogHandler({});
  read.warnings = std::move(whole_warnings);
  return read;
}

}  // namespace brevane::docs::charset
