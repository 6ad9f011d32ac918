#pragma once

#include <cstddef>
#include <cstdint>

namespace brevane::docs::core::crypt {

// CRC-64/XZ. The results do not depend on the host's byte order.
class CRC64 {
 public:
  // Continues `crc` over further bytes. 0 starts a new one.
  static uint64_t CalcCRC(uint64_t crc, const void* data, size_t length);

  // The CRC of two blocks, one after the other, from the CRC of each.
  static uint64_t CombineCRC(uint64_t first, uint64_t second, uint64_t second_length);
};

}  // namespace brevane::docs::core::crypt
