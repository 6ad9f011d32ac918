#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace brevane::docs::nio {

// A run of bytes to be read. Owns nothing. Any text converts to it.
struct ByteSource {
  constexpr ByteSource() = default;
  ByteSource(const void* first, int64_t count)
      : data(static_cast<const char*>(first)), size(count) {}
  template <std::convertible_to<std::string_view> Text>
  constexpr ByteSource(const Text& text) {  // NOLINT(google-explicit-constructor)
    const std::string_view bytes = text;
    data = bytes.data();
    size = static_cast<int64_t>(bytes.size());
  }

  constexpr bool empty() const { return data == nullptr || size <= 0; }
  constexpr std::string_view view() const {
    return empty() ? std::string_view() : std::string_view(data, static_cast<size_t>(size));
  }

  const char* data = nullptr;
  int64_t size = 0;
};

// A run of bytes to be written. Owns nothing.
struct ByteSink {
  char* data = nullptr;
  int64_t size = 0;
};

}  // namespace brevane::docs::nio
