#include "collab/core/sheet/mutation/testing/random_records.h"

#include <cstddef>
#include <cstdint>

namespace brevane::docs::core::sheet::testing {
namespace {

void AppendVarint(uint64_t value, std::string& bytes) {
  for (; value >= 0x80; value >>= 7) bytes += static_cast<char>(value | 0x80);
  bytes += static_cast<char>(value);
}

// A varint as a damaged or hostile file may hold one: of a small, a 32-bit, a 64-bit or a negative
// value, at times overlong (up to eleven bytes, past what a parse reads) or with bits past 32 in
// its fifth byte.
void AppendRandomVarint(std::mt19937& random, std::string& bytes) {
  uint64_t value = random() % 128;
  switch (random() % 5) {
    case 0:
      value = random();
      break;
    case 1:
      value = (uint64_t{random()} << 32) | random();
      break;
    case 2:
      value = static_cast<uint64_t>(-static_cast<int64_t>(random() % 1000));
      break;
    case 3:
      // Five bytes whose last one holds more than the four bits that 32 bits leave it, with low
      // bits at times all 0: true as a flag, though 0 as a 32-bit number.
      value = (uint64_t{random() % 8 + 1} << 32) | (random() % 2 != 0 ? random() : 0);
      break;
    default:
      break;
  }
  std::string varint;
  AppendVarint(value, varint);
  if (random() % 4 == 0) {
    const size_t padding = random() % 8;
    varint.back() = static_cast<char>(varint.back() | 0x80);
    varint.append(padding, '\x80');
    varint += '\0';
  }
  bytes += varint;
}

}  // namespace

std::string RandomRecords(std::mt19937& random, int depth) {
  std::string bytes;
  const int count = static_cast<int>(random() % 5);
  uint32_t last = 0;
  for (int i = 0; i < count; ++i) {
    // Mostly in order, as writers give them.
    const uint32_t field = random() % 4 != 0 ? last + 1 + random() % 2 : random() % 8;
    last = field;
    // Mostly the two wire types that the plain forms take.
    const uint32_t wire = random() % 4 != 0 ? (random() % 2) * 2 : random() % 8;
    AppendVarint(field << 3 | wire, bytes);
    switch (wire) {
      case 0:
        AppendRandomVarint(random, bytes);
        break;
      case 1:
        bytes.append(8, static_cast<char>(random()));
        break;
      case 2: {
        const std::string inner = depth > 0 && random() % 4 != 0
                                      ? RandomRecords(random, depth - 1)
                                      : std::string(random() % 3, static_cast<char>(random()));
        size_t size = inner.size();
        if (random() % 16 == 0) size = size + 1 + random() % 2;
        AppendVarint(size, bytes);
        bytes += inner;
        break;
      }
      case 5:
        bytes.append(4, static_cast<char>(random()));
        break;
      default:
        break;
    }
  }
  if (random() % 16 == 0 && !bytes.empty()) bytes.resize(random() % bytes.size());
  return bytes;
}

}  // namespace brevane::docs::core::sheet::testing
