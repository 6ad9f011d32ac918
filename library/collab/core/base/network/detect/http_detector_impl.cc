/*
 * Probes a URL again and again on a loop thread and turns the replies into a network status.
 * Start() or a new observer begins a chain, in which Execute() posts a step that runs
 * DoHttpDetect() and then calls Execute() for the next one. Verdicts pass through
 * UpdateNetworkStatus(), which tells the observers about changes only. Ending a chain raises the
 * chain number, by which steps still waiting find that they are out of date.
 */
#include "collab/core/base/network/detect/http_detector_impl.h"

#include <chrono>
#include <utility>
#include <vector>

#include "bedrock/limits/limits.h"
#include "bedrock/logging/log.h"
#include "collab/core/base/network/error/network_error.h"

namespace brevane::docs::core::network {
namespace {

constexpr Logger kLogger{"Network_Detector"};

// A probe that hangs after connecting ends on the read limit; a page too large to be a sign-in
// page ends on the body limit.
http::HttpClientOptions ProbeClientOptions() {
  return {.socket_options = {.connect_timeout_ms = 30000,
                             .read_timeout_ms = 10000,
                             .write_timeout_ms = 30000},
          .concurrency = 1,
          .retry_count = 0,
          .max_body_size = limits::kMaxProbeBodySize};
}

// The failures that mean the network is down at once, whatever came before.
bool MeansOffline(int32_t code) {
  for (const ErrorConst& offline :
       {HostNotFoundError, HostNotFoundNoAuthoritativeError, HostUnreachableError, NetworkDownError,
        NetworkUnreachableError}) {
    if (code == offline.code) return true;
  }
  return false;
}

int32_t Value(NetworkStatus status) { return static_cast<int32_t>(status); }

}  // namespace

HttpDetectorImpl::HttpDetectorImpl(const std::string& probe_url, DetectOptions options)
    : client_(std::make_shared<http::HttpClient>(ProbeClientOptions())),
      options_(options),
      probe_url_(probe_url) {}

int32_t HttpDetectorImpl::AddObserver(NetworkStatusObserver observer) {
  const std::lock_guard lock(mutex_);
  const int32_t id = ++last_observer_id_;
  observers_.emplace(id, observer);
  kLogger.I("AddObserver id:{}", id);
  bool expected = false;
  // Only the caller that turns `running_` from false to true starts a chain, so a further observer
  // joins the one already running.
  if (running_.compare_exchange_strong(expected, true)) {
    kLogger.I("Detect start");
    StartChain();
  }
  // A late observer would otherwise hear nothing until the status next changes. The call is posted
  // because `mutex_` is held here and observers run on the loop thread.
  const NetworkStatus known = status_;
  if (known != NetworkStatus::kUnknown && observer) {
    loop_thread_.Post([observer = std::move(observer), known] { observer(known); });
  }
  return id;
}

void HttpDetectorImpl::RemoveObserver(int32_t id) {
  const std::lock_guard lock(mutex_);
  kLogger.I("RemoveObserver id:{}", id);
  observers_.erase(id);
  // Removing the last observer ends the probing even if Start() began it.
  if (observers_.empty() && running_) {
    kLogger.I("Detect stop");
    EndChain();
  }
}

void HttpDetectorImpl::Start() {
  bool expected = false;
  if (!running_.compare_exchange_strong(expected, true)) return;
  kLogger.I("Detect start");
  StartChain();
}

void HttpDetectorImpl::Stop() {
  kLogger.I("Detect stop");
  EndChain();
}

void HttpDetectorImpl::StartChain() { Execute(true, chain_.load()); }

void HttpDetectorImpl::EndChain() {
  running_ = false;
  ++chain_;
}

void HttpDetectorImpl::Execute(bool at_once, uint64_t chain) {
  // With an empty URL nothing is posted, though `running_` stays on.
  if (!running_ || probe_url_.url().empty()) return;
  const std::chrono::nanoseconds delay =
      at_once ? std::chrono::nanoseconds(0) : std::chrono::seconds(options_.interval_seconds);
  // The weak pointer keeps a waiting step from prolonging the engine's life; once locked, it holds
  // the engine through the probe.
  loop_thread_.PostAfter(delay, [weak = weak_from_this(), chain] {
    const std::shared_ptr<HttpDetectorImpl> self = weak.lock();
    // Checking `running_` alone is not enough. If Stop() and Start() both come while a step of
    // chain 0 waits, `running_` is true again but `chain_` is 1, so the old step quits and does
    // not run beside the new chain.
    if (self == nullptr || !self->running_ || self->chain_ != chain) return;
    self->DoHttpDetect();
    // Posted after the blocking probe returns, so the interval counts from its end and probes of
    // one chain do not overlap.
    self->Execute(false, chain);
  });
}

void HttpDetectorImpl::DoHttpDetect() {
  http::HttpRequest request(probe_url_, http::HttpMethod::kGet);
  request.AddHeader("Connection", "close");
  request.log_body = false;
  const ErrorOr<http::HttpResponse> result = client_->SendRequest(request);
  const bool succeeded = result.ok();
  const std::string content_type = succeeded ? (*result)->GetHeader("Content-Type") : "";
  kLogger.I("Detect result:{} content-type:{} error_times:{}", result.ToString(), content_type,
            error_times_);

  if (succeeded && content_type.find("image/") != std::string::npos) {
    // Only an image resets the count. Captive and offline verdicts leave it alone, so
    // inconclusive, captive, inconclusive, inconclusive ends in unavailable.
    error_times_ = 0;
    return UpdateNetworkStatus(NetworkStatus::kAvailable);
  }
  if (!succeeded && MeansOffline(result.code())) {
    return UpdateNetworkStatus(NetworkStatus::kUnavailable);
  }
  if (succeeded && content_type.find(kPortalContentType) != std::string::npos) {
    // The body is read only for the content type a sign-in page must have. A failed read counts as
    // inconclusive.
    const ErrorOr<std::string> body = (*result)->ReceiveBodyAsString();
    if (!body.ok()) {
      kLogger.E("recv body failed. {}", body.ToString());
    } else if (IsCaptivePortal(content_type, *body)) {
      return UpdateNetworkStatus(NetworkStatus::kCaptive);
    }
  }
  // Inconclusive: the third in a row since the last image says the network is unavailable.
  if (error_times_++ >= 2) UpdateNetworkStatus(NetworkStatus::kUnavailable);
}

void HttpDetectorImpl::UpdateNetworkStatus(NetworkStatus status) {
  // ResetNetworkStatus() also changes the value compared here, so after a reset the same verdict
  // as before can be reported again.
  const NetworkStatus old = status_.exchange(status);
  if (old == status) return;
  kLogger.E("Network status change from {} to {}", Value(old), Value(status));
  std::map<int32_t, NetworkStatusObserver> observers;
  {
    const std::lock_guard lock(mutex_);
    // Copied so that the observers run without the lock; one that calls AddObserver() or
    // RemoveObserver() would otherwise deadlock.
    observers = observers_;
  }
  for (const auto& [id, observer] : observers) {
    if (observer) observer(status);
  }
}

}  // namespace brevane::docs::core::network
