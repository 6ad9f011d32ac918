#pragma once

#include <atomic>
#include <chrono>

namespace brevane::docs::core::network::download {

// The settings of one download that may change while it runs. Thread-safe.
class DownloadRequest {
 public:
  // How long the download may wait for the network to come back before it fails.
  std::chrono::nanoseconds GetNetworkWaitTimeout() const { return network_wait_timeout_; }
  void SetNetworkWaitTimeout(std::chrono::nanoseconds timeout) { network_wait_timeout_ = timeout; }

 private:
  std::atomic<std::chrono::nanoseconds> network_wait_timeout_{std::chrono::seconds(10)};
};

}  // namespace brevane::docs::core::network::download
