// The engine behind NetworkDetector.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "collab/core/base/async/loop_thread.h"
#include "collab/core/base/network/detect/network_detector.h"
#include "collab/core/base/network/http/http_client.h"
#include "collab/core/base/network/url/url.h"

namespace brevane::docs::core::network {

// Always owned by a shared pointer. Probes, their rescheduling and every observer call run on the
// engine's loop thread; the other operations may come from any thread.
class HttpDetectorImpl : public std::enable_shared_from_this<HttpDetectorImpl> {
 public:
  HttpDetectorImpl(const std::string& probe_url, DetectOptions options);

  int32_t AddObserver(NetworkStatusObserver observer);
  void RemoveObserver(int32_t id);
  void Start();
  void Stop();
  void ResetNetworkStatus(NetworkStatus status) { status_ = status; }
  NetworkStatus GetNetworkStatus() const { return status_; }

  // Schedules the next probe of chain `chain`: at once, or one interval from now. A chain ends
  // at its next step once it is no longer the current one.
  void Execute(bool at_once, uint64_t chain);
  // One blocking probe and its verdict.
  void DoHttpDetect();
  // Stores the verdict; observers hear of it when it differs from the one before.
  void UpdateNetworkStatus(NetworkStatus status);

 private:
  // Starts a new probe chain unless one runs. Called with `running_` just switched on.
  void StartChain();
  // Every chain there was; the current one is `chain_`.
  void EndChain();

  LoopThread loop_thread_{""};
  std::shared_ptr<http::HttpClient> client_;
  const DetectOptions options_;
  const http::Url probe_url_;
  std::atomic<NetworkStatus> status_ = NetworkStatus::kUnknown;
  std::atomic<bool> running_ = false;
  int32_t error_times_ = 0;  // inconclusive probes since the last image; loop thread only
  std::atomic<int32_t> last_observer_id_ = 0;
  std::map<int32_t, NetworkStatusObserver> observers_;
  std::mutex mutex_;  // guards `observers_`
  // Each start begins a new chain of probes; a pending step of an older chain discards itself.
  std::atomic<uint64_t> chain_ = 0;
};

}  // namespace brevane::docs::core::network
