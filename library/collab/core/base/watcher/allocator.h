// The allocator's statistics. The C library's allocator, which this program uses, offers none.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace brevane::docs::core::allocator {

inline std::string GetStats() { return {}; }

inline void ReleaseMemoryToSystem(int64_t /*bytes*/) {}

inline std::optional<uint64_t> GetNumericProperty(std::string_view /*name*/) {
  return std::nullopt;
}

}  // namespace brevane::docs::core::allocator
