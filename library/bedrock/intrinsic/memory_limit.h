// The limit on the process's memory that a shell's ulimit sets: on its address space (ulimit -v)
// or on its data (ulimit -d), which counts every private writable mapping, the allocator's among
// them.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace brevane::docs {

struct MemoryLimit {
  uint64_t bytes = 0;
  // The command that sets it: "ulimit -v" or "ulimit -d".
  std::string_view command;
};

// The soft limit that binds first: the smaller of the two, the one on address space where they
// are equal; nothing where neither is set. Allocates nothing, so that it may be called where
// memory has run out.
std::optional<MemoryLimit> CurrentMemoryLimit();

}  // namespace brevane::docs
