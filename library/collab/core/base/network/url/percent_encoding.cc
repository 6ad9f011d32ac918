/*
 * Turns bytes into percent escapes and back. UrlEncode supplies the choice of bytes to
 * PercentEncodeIf, while the two decoders differ in result and strictness: PercentDecode yields
 * bytes and cannot fail, UrlDecodeToU16 yields UTF-16 code units and can.
 */
#include "collab/core/base/network/url/percent_encoding.h"

#include <fmt/format.h>

#include <cstdint>
#include <cstdlib>
#include <iterator>

#include "bedrock/strings/ascii.h"

namespace brevane::docs::core {

std::string network::PercentEncodeIf(std::string_view text, bool (*encode)(char)) {
  std::string encoded;
  encoded.reserve(text.size());
  for (const char c : text) {
    if (encode(c)) {
      // The cast makes the byte a number from 0 to 255, so 0xE9 becomes "%E9" even where char is
      // signed.
      fmt::format_to(std::back_inserter(encoded), "%{:02X}", static_cast<uint8_t>(c));
    } else {
      encoded += c;
    }
  }
  return encoded;
}

std::string network::UrlEncode(std::string_view text) {
  return PercentEncodeIf(text, [](char c) {
    return !(IsAsciiAlnum(c) || c == '-' || c == '.' || c == '_' || c == '~');
  });
}

std::string network::PercentDecode(std::string_view text) {
  const auto hex = [](char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
  };
  std::string decoded;
  decoded.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    // "%41%" gives "A%": the last "%" has no two digits after it and is kept. Decoded bytes are
    // not read again, so "%2541" gives "%41".
    if (text[i] == '%' && i + 2 < text.size() && hex(text[i + 1]) >= 0 && hex(text[i + 2]) >= 0) {
      decoded.push_back(static_cast<char>(hex(text[i + 1]) * 16 + hex(text[i + 2])));
      i += 2;
    } else {
      decoded.push_back(text[i]);
    }
  }
  return decoded;
}

ErrorOr<std::u16string> stringutil::UrlDecodeToU16(std::string_view text) {
  std::u16string decoded;
  while (!text.empty()) {
    if (text.front() != '%') {
      // Going through uint8_t keeps byte 0xE9 as 0x00E9 instead of extending its sign.
      decoded += static_cast<uint8_t>(text.front());
      text.remove_prefix(1);
      continue;
    }
    const bool wide = text.starts_with("%u");
    // For "%u4F60" the prefix of 2 is dropped and 4 digits give the unit 0x4F60; for "%41" it is 1
    // and 2.
    const size_t length = wide ? 4 : 2;
    text.remove_prefix(wide ? 2 : 1);
    if (text.size() < length) return InvalidArgumentError("");
    const std::string digits(text.substr(0, length));
    decoded += static_cast<char16_t>(std::strtol(digits.c_str(), nullptr, 16));
    text.remove_prefix(length);
  }
  return decoded;
}

}  // namespace brevane::docs::core
