#pragma once

#include <string>
#include <string_view>

#include "bedrock/error/error_or.h"

namespace brevane::docs::core {
namespace network {

// Writes each byte for which `encode` holds as "%" and two upper-case hexadecimal digits.
std::string PercentEncodeIf(std::string_view text, bool (*encode)(char));

// Writes every byte but letters, digits and "-._~" so.
std::string UrlEncode(std::string_view text);

// Each "%" and two hexadecimal digits as the byte they give; any other "%" stays as written, as a
// browser keeps it.
std::string PercentDecode(std::string_view text);

// CR and LF end a line on the wire and NUL cuts a text short: no URL, field name or field value
// that goes out may hold one.
constexpr bool IsWireBreak(char c) { return c == '\r' || c == '\n' || c == '\0'; }

// `text` with CR, LF and NUL percent-encoded, as a log line or a message may show it.
inline std::string EscapeWireBreaks(std::string_view text) {
  return PercentEncodeIf(text, IsWireBreak);
}

}  // namespace network
namespace stringutil {

// Reads "%uXXXX", "%XX" and every other byte as one code unit each; UTF-8 sequences are not joined.
// An escape's value is that of its leading hexadecimal digits, or 0. An escape that the end of the
// text cuts short fails with the code of InvalidArgumentError and no message.
ErrorOr<std::u16string> UrlDecodeToU16(std::string_view text);

}  // namespace stringutil
}  // namespace brevane::docs::core
