/*
 * Reads the soft limits with getrlimit and keeps the smallest one set, skipping a limit that is
 * unlimited or cannot be read.
 */
#include "bedrock/intrinsic/memory_limit.h"

#include <sys/resource.h>

#include <utility>

namespace brevane::docs {

std::optional<MemoryLimit> CurrentMemoryLimit() {
  std::optional<MemoryLimit> binding;
  for (const auto [resource, command] : {std::pair{RLIMIT_AS, std::string_view("ulimit -v")},
                                         std::pair{RLIMIT_DATA, std::string_view("ulimit -d")}}) {
    struct rlimit limit{};
    if (getrlimit(resource, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) continue;
    // Strictly less, so a tie keeps the address-space entry, tried first.
    if (!binding || limit.rlim_cur < binding->bytes) binding = MemoryLimit{limit.rlim_cur, command};
  }
  return binding;
}

}  // namespace brevane::docs
