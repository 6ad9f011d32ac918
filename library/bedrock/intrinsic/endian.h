#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <concepts>
#include <cstddef>
#include <cstdint>

#include "bedrock/intrinsic/check.h"

namespace brevane::docs {

enum class Endian : int32_t { kLittleEndian = 1234, kBigEndian = 4321 };
using enum Endian;

static_assert(std::endian::native == std::endian::little);

// Turns a value read in `order` into host order.
template <std::integral T>
T FromEndian(T value, Endian order) {
  if (order == kLittleEndian) return value;
  if (order != kBigEndian) CHECK_NOT_HERE("Only LITTLE/BIG endian were supported");
  auto bytes = std::bit_cast<std::array<std::byte, sizeof(T)>>(value);
  std::reverse(bytes.begin(), bytes.end());
  return std::bit_cast<T>(bytes);
}

// Turns a host value into `order`.
template <std::integral T>
T ToEndian(T value, Endian order) {
  return FromEndian(value, order);
}

}  // namespace brevane::docs
