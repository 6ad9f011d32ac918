// Encodings of one byte a character that ICU does not convert, decoded by tables of their own.
#pragma once

#include <array>
#include <string_view>

namespace brevane::docs::charset {

// The character of each byte in one such encoding.
using ByteTable = std::array<char16_t, 256>;

// The table of `name`, an encoding name in lowercase ("iso-8859-16", "viscii"), or null when it is
// not one of them.
const ByteTable* ByteTableOf(std::string_view name);

}  // namespace brevane::docs::charset
