// Finds out by active probing whether the internet can be reached, cannot be reached, or is
// hidden behind a captive portal: a small image is fetched at a fixed interval, each result is
// classified, and observers hear of every change of the verdict.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "collab/core/base/network/detect/network_status.h"

namespace brevane::docs::core::network {

class HttpDetectorImpl;

struct DetectOptions {
  int64_t interval_seconds = 10;  // from the end of one probe to the start of the next
};

using NetworkStatusObserver = std::function<void(NetworkStatus)>;

// A handle; copies share one engine. Any thread may call any operation. Observers are called on
// the engine's own thread, one at a time.
class NetworkDetector {
 public:
  // Probes `probe_url` (a GET that a healthy network answers with an image); an empty one is never
  // probed. Nothing runs until an observer is added or Start() is called.
  NetworkDetector(const std::string& probe_url, DetectOptions options);

  // Registers `observer` and returns its id (1, 2, ...). Starts probing when it is not running.
  // An observer added while a verdict is known is called once with it soon after.
  int32_t AddObserver(NetworkStatusObserver observer);
  // Probing stops when no observer is left. An id that is not registered changes nothing.
  void RemoveObserver(int32_t id);

  void Start();
  void Stop();

  // Takes `status` as the current verdict without notifying anyone: a later probe that reaches
  // the same status is no change.
  void ResetNetworkStatus(NetworkStatus status);
  NetworkStatus GetNetworkStatus() const;

 private:
  std::shared_ptr<HttpDetectorImpl> impl_;
};

// What the process's default detector probes: an HTTPS URL of a small image on an endpoint that
// the deployment trusts to be reachable. None is built in, so that nothing is sent to a host the
// deployment did not choose; until one is set the default detector probes nothing and never
// reaches a verdict, and the actual network view follows the host's reports alone. Effective only
// before the default detector's first use.
void SetDefaultProbeUrl(std::string url);

// The process's detector, made on first use with a probe every 10 seconds; never destroyed.
NetworkDetector GetDefaultNetworkDetector();

// The content type that a captive portal's sign-in page has: the probe reads no other body.
inline constexpr std::string_view kPortalContentType = "text/html";

// Whether a non-image answer is a captive portal's sign-in page: an HTML content type whose body
// holds a meta refresh with single quotes and a one-digit delay, matched without regard to ASCII
// case as the expression <meta\s+http-equiv='refresh'\s+content='\d;\s*url=\S+> would match it.
// Linear in the body.
bool IsCaptivePortal(std::string_view content_type, std::string_view body);

}  // namespace brevane::docs::core::network
