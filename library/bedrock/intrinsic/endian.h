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

namespace endian_internal {

template <std::integral T>
T Reversed(T value) {
  auto bytes = std::bit_cast<std::array<std::byte, sizeof(T)>>(value);
  std::reverse(bytes.begin(), bytes.end());
  return std::bit_cast<T>(bytes);
}

}  // namespace endian_internal

// Turns a value read in `order` into host order.
template <std::integral T>
T FromEndian(T value, Endian order) {
  if (order == kLittleEndian) return value;
  if (order != kBigEndian) CHECK_NOT_HERE("Only LITTLE/BIG endian were supported");
  return endian_internal::Reversed(value);
}

// Turns a host value into `order`. Its own check, so that a failure names this function.
template <std::integral T>
T ToEndian(T value, Endian order) {
  if (order == kLittleEndian) return value;
  if (order != kBigEndian) CHECK_NOT_HERE("Only LITTLE/BIG endian were supported");
  return endian_internal::Reversed(value);
}

}  // namespace brevane::docs
