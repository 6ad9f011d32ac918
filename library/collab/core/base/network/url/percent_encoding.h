#pragma once

#include <string>
#include <string_view>

#include "bedrock/error/error_or.h"

namespace brevane::docs::core {
namespace network {

// Writes every byte but letters, digits and "-._~" as "%" and two upper-case hexadecimal digits.
std::string UrlEncode(std::string_view text);

}  // namespace network
namespace stringutil {

// Reads "%uXXXX", "%XX" and every other byte as one code unit each; UTF-8 sequences are not joined.
// An escape's value is that of its leading hexadecimal digits, or 0. An escape that the end of the
// text cuts short fails with the code of InvalidArgumentError and no message.
ErrorOr<std::u16string> UrlDecodeToU16(std::string_view text);

}  // namespace stringutil
}  // namespace brevane::docs::core
