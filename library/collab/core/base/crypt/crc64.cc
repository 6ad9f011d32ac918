#include "collab/core/base/crypt/crc64.h"

#include <array>

#include "collab/core/base/crypt/encoding.h"

namespace brevane::docs::core::crypt {
namespace {

// Polynomials are bit-reflected: the top bit is the coefficient of x^0.
constexpr uint64_t kPolynomial = 0xC96C5795D7870F42;
constexpr uint64_t kOne = uint64_t{1} << 63;

constexpr uint64_t TimesX(uint64_t value) { return value >> 1 ^ (value & 1 ? kPolynomial : 0); }

constexpr uint64_t Multiply(uint64_t a, uint64_t b) {
  uint64_t product = 0;
  for (; a != 0; a <<= 1, b = TimesX(b)) {
    if (a & kOne) product ^= b;
  }
  return product;
}

// kTables[n][byte] is the register after `byte` and n further zero bytes.
constexpr auto kTables = [] {
  std::array<std::array<uint64_t, 256>, 8> tables{};
  for (size_t byte = 0; byte < 256; ++byte) {
    uint64_t value = byte;
    for (auto& table : tables) {
      for (int bit = 0; bit < 8; ++bit) value = TimesX(value);
      table[byte] = value;
    }
  }
  return tables;
}();

}  // namespace

uint64_t CRC64::CalcCRC(uint64_t crc, const void* data, size_t length) {
  const auto* bytes = static_cast<const uint8_t*>(data);
  crc = ~crc;
  for (; length >= 8; bytes += 8, length -= 8) {
    const uint64_t word = crc ^ EightUint8ToUInt64Le(bytes);
    crc = 0;
    for (size_t i = 0; i < 8; ++i) crc ^= kTables[7 - i][word >> 8 * i & 0xFF];
  }
  for (; length != 0; ++bytes, --length) crc = crc >> 8 ^ kTables[0][(crc ^ *bytes) & 0xFF];
  return ~crc;
}

uint64_t CRC64::CombineCRC(uint64_t first, uint64_t second, uint64_t second_length) {
  if (second_length == 0) return first;
  // Each further byte multiplies the first CRC by x^8.
  for (uint64_t power = kOne >> 8; second_length != 0; second_length >>= 1) {
    if (second_length & 1) first = Multiply(first, power);
    power = Multiply(power, power);
  }
  return first ^ second;
}

}  // namespace brevane::docs::core::crypt
