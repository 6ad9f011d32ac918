#pragma once

#include <compare>
#include <cstdint>

namespace brevane::docs::core {

// The half-open span [start, end). In a text, positions count UTF-16 code units.
template <typename T>
struct Range {
  T start{};
  T end{};

  constexpr T length() const { return end - start; }
  constexpr bool empty() const { return end <= start; }
  constexpr bool IsValid() const { return start >= 0 && end >= start; }
  constexpr bool Contains(T position) const { return start <= position && position < end; }
  constexpr bool Contains(const Range& other) const {
    return start <= other.start && other.end <= end;
  }

  friend constexpr auto operator<=>(const Range&, const Range&) = default;
};

using Int64Range = Range<int64_t>;

// What a search answers when it finds nothing. As a limit, it means no limit.
inline constexpr Int64Range kInvalidInt64Range{-1, -1};

}  // namespace brevane::docs::core
