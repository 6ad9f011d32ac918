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

// The character of `byte` in windows-1252: its own code but for 0x80 to 0x9F, of which the five
// that windows-1252 leaves undefined are U+FFFD.
char16_t Windows1252Character(unsigned char byte);

}  // namespace brevane::docs::charset
