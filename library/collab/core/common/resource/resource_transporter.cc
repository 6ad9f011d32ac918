/*
 * Keeps a download's network wait time for later reading and, unless it is negative or there is no
 * request, passes it on.
 */
#include "collab/core/common/resource/resource_transporter.h"

#include <algorithm>
#include <chrono>

namespace brevane::docs::core::resource {

void DownloadJob::SetNetworkWaitTimeout(int64_t wait_timeout) {
  using std::chrono::milliseconds;
  // The most milliseconds that still fit into a count of nanoseconds, about 292 years; a longer
  // time would overflow when converted to them.
  constexpr auto kLongest = duration_cast<milliseconds>(std::chrono::nanoseconds::max());

  network_wait_timeout_ = wait_timeout;
  if (wait_timeout < 0 || request_ == nullptr) return;
  request_->SetNetworkWaitTimeout(std::min(milliseconds(wait_timeout), kLongest));
}

}  // namespace brevane::docs::core::resource
