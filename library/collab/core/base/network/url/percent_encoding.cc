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

ErrorOr<std::u16string> stringutil::UrlDecodeToU16(std::string_view text) {
  std::u16string decoded;
  while (!text.empty()) {
    if (text.front() != '%') {
      decoded += static_cast<uint8_t>(text.front());
      text.remove_prefix(1);
      continue;
    }
    const bool wide = text.starts_with("%u");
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
