/*
 * Turns bytes into Base64 and hexadecimal text and back from Base64, and UTF-8 into UTF-16 bytes.
 * Input that cannot be decoded gives an empty result, just as empty input does, so a caller that
 * must tell the two apart has to look at the input.
 */
#include "collab/core/base/crypt/encoding.h"

#include <algorithm>

#include "absl/strings/escaping.h"
#include "bedrock/lexconv/utf.h"

namespace brevane::docs::core::crypt {

std::string Base64Encode(std::string_view bytes) {
  return absl::Base64Escape({bytes.data(), bytes.size()});
}

std::string Base64Decode(std::string_view text) {
  std::string bytes;
  if (!absl::Base64Unescape({text.data(), text.size()}, &bytes)) return {};
  return bytes;
}

Bytes U8ToUint8Buffer(std::string_view text) {
  const std::u16string units = lexconv::ToU16String(text);
  Bytes bytes;
  bytes.reserve(2 * units.size());
  for (const char16_t unit : units) {
    // The cast keeps the low eight bits, so U+4EFF goes out as FF 4E. A character beyond U+FFFF is
    // two units and so four bytes.
    bytes.push_back(static_cast<uint8_t>(unit));
    bytes.push_back(static_cast<uint8_t>(unit >> 8));
  }
  return bytes;
}

std::string GetRawString(BytesView bytes) {
  constexpr std::string_view kDigits = "0123456789ABCDEF";
  std::string text;
  text.reserve(2 * bytes.size());
  for (const uint8_t byte : bytes) {
    text += kDigits[byte >> 4];
    text += kDigits[byte & 0xF];
  }
  return text;
}

std::string GetXxdPrintString(BytesView bytes) {
  constexpr size_t kBytesPerGroup = 2;
  constexpr size_t kBytesPerLine = 16;
  std::string text;
  for (size_t i = 0; i < bytes.size(); i += kBytesPerGroup) {
    if (i != 0) text += i % kBytesPerLine == 0 ? '\n' : ' ';
    // The min shortens the last group of an odd length: at i = 16 of 17 bytes it takes one byte.
    text += GetRawString(bytes.subspan(i, std::min(kBytesPerGroup, bytes.size() - i)));
  }
  return text;
}

}  // namespace brevane::docs::core::crypt
