#include "bedrock/intrinsic/testing/address_space.h"

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <new>

namespace brevane::docs::testing {

bool LimitAddressSpaceToRoomFor(size_t room) {
  FILE* statm = std::fopen("/proc/self/statm", "r");
  if (statm == nullptr) return false;
  unsigned long pages = 0;  // NOLINT(google-runtime-int): the format's type
  const bool read = std::fscanf(statm, "%lu", &pages) == 1;
  std::fclose(statm);
  if (!read) return false;
  const rlimit limit{.rlim_cur = pages * static_cast<size_t>(sysconf(_SC_PAGESIZE)) + room,
                     .rlim_max = RLIM_INFINITY};
  return setrlimit(RLIMIT_AS, &limit) == 0;
}

void AllocateBeyondRoom(size_t size) {
  if constexpr (kSanitizerAllocates) {
    // The standard operator's failure: the handler is called until it gives up, by throwing or by
    // ending the process; one that returns has made room, and the allocation then succeeds.
    const std::new_handler handler = std::get_new_handler();
    if (handler == nullptr) throw std::bad_alloc();
    handler();
    return;
  }
  ::operator delete(::operator new(size));
}

}  // namespace brevane::docs::testing
