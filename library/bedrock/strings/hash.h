// A cheap hash of short names, for tables that compare the whole name on every hit.
#pragma once

#include <cstdint>
#include <string_view>

namespace brevane::docs {

// FNV-1a over the bytes of `text`.
constexpr uint64_t Fnv1a(std::string_view text) {
  uint64_t hash = 0xcbf29ce484222325;
  for (const char c : text) hash = (hash ^ static_cast<unsigned char>(c)) * 0x100000001b3;
  return hash;
}

}  // namespace brevane::docs
