/*
 * Keeps one spare descriptor in an atomic that holds -1 while it is given up, so that each is
 * closed once.
 */
#include "bedrock/nio/posix/reserve_descriptor.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>

namespace brevane::docs::nio::posix {
namespace {

std::atomic<int> reserve{-1};
[[maybe_unused]] const bool reserve_kept = (KeepReserve(), true);

}  // namespace

bool GiveUpReserve() {
  const int kept = reserve.exchange(-1);
  if (kept < 0) return false;
  ::close(kept);
  return true;
}

void KeepReserve() {
  if (reserve.load() >= 0) return;
  const int kept = ::open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (kept < 0) return;
  int none = -1;
  // Another caller may have stored its own descriptor since the load.
  if (!reserve.compare_exchange_strong(none, kept)) ::close(kept);
}

}  // namespace brevane::docs::nio::posix
