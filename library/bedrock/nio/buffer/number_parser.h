#pragma once

#include <cstdint>
#include <string_view>

#include "bedrock/error/error_or.h"

// Parsers for the number at the start of a text. They set `consumed` to the count of characters
// taken, and fail with code 22 if no digit is among them or with code 84 beyond 64 signed bits.

namespace brevane::docs::nio {

// Any number of signs, of which the last counts, then decimal digits.
ErrorOr<int64_t> ParseDecString(std::string_view text, int64_t& consumed);

// An optional sign, then hexadecimal digits. One "x" may stand first or after a zero, and the
// number begins anew behind it.
ErrorOr<int64_t> ParseHexString(std::string_view text, int64_t& consumed);

}  // namespace brevane::docs::nio
