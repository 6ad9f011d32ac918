// Bytes as text, and text and integers as bytes.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace brevane::docs::core::crypt {

using Bytes = std::vector<uint8_t>;
using BytesView = std::span<const uint8_t>;

inline BytesView AsBytes(std::string_view text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

inline std::string_view AsText(BytesView bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// RFC 4648 with "+", "/" and padding, on one line.
std::string Base64Encode(std::string_view bytes);

// Passes over white space. Text that is not Base64 gives no bytes.
std::string Base64Decode(std::string_view text);

// The text as UTF-16, low byte first. Text that is not UTF-8 gives no bytes.
Bytes U8ToUint8Buffer(std::string_view text);

// Two upper-case hexadecimal digits per byte.
std::string GetRawString(BytesView bytes);

// The same in groups of two bytes, eight groups to a line.
std::string GetXxdPrintString(BytesView bytes);

// The integer stored at `bytes`, least significant byte first.
inline uint16_t TwoUint8ToUint16Le(const uint8_t* bytes) {
  return static_cast<uint16_t>(bytes[0] | bytes[1] << 8);
}
inline uint32_t FourUint8ToUint32Le(const uint8_t* bytes) {
  return TwoUint8ToUint16Le(bytes) | uint32_t{TwoUint8ToUint16Le(bytes + 2)} << 16;
}
inline uint64_t EightUint8ToUInt64Le(const uint8_t* bytes) {
  return FourUint8ToUint32Le(bytes) | uint64_t{FourUint8ToUint32Le(bytes + 4)} << 32;
}

}  // namespace brevane::docs::core::crypt
