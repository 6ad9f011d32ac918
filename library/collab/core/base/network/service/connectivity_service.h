// The process-wide place where components learn whether the network can be used. It keeps the
// system view, which the embedding host reports, and the actual view: the system view with its
// status corrected by each verdict of the network detector that differs from it.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "collab/core/base/network/detect/network_detector.h"
#include "collab/core/base/network/detect/network_status.h"

namespace brevane::docs::core::network {

// The kind of link the host reports.
enum class NetworkType : int32_t {
  kUnknown = 0,
  kNoNetwork = 1,
  kWifi = 2,
  kMobile = 3,
  kEthernet = 4,
};

struct NetworkInfo {
  NetworkStatus status = NetworkStatus::kUnknown;
  NetworkType type = NetworkType::kUnknown;

  bool operator==(const NetworkInfo&) const = default;
};

// "[Wifi]Available" and the like; the initial value is "[Unknown]N/A".
std::string ToString(const NetworkInfo& info);

enum class SubscribeType : int32_t {
  kSystem = 0,  // the host's view
  kActual = 1,  // the host's view corrected by the detector
};

// Receives (old, new) after each change of the view it subscribed to.
using NetworkInfoObserver = std::function<void(const NetworkInfo&, const NetworkInfo&)>;

// Thread-safe. Observers are called outside the service's lock, on the thread that caused the
// change: the host's for system updates, the detector's for its verdicts. They may add or remove
// observers meanwhile.
class ConnectivityService {
 public:
  // Made on first use; never destroyed while the process runs.
  static std::shared_ptr<ConnectivityService> Global();

  // Detection through the process's default detector, or through `detector`.
  ConnectivityService() = default;
  explicit ConnectivityService(NetworkDetector detector) : detector_(std::move(detector)) {}
  // Unregisters from the detector.
  ~ConnectivityService();

  ConnectivityService(const ConnectivityService&) = delete;
  ConnectivityService& operator=(const ConnectivityService&) = delete;

  // Returns the id (1, 2, ...). The first kActual observer starts detection; a new observer hears
  // only of later changes. An observer of another type is never called.
  int32_t AddObserver(SubscribeType type, NetworkInfoObserver observer);
  int32_t AddObserver(NetworkInfoObserver observer) {
    return AddObserver(SubscribeType::kActual, std::move(observer));
  }
  // Detection stops when no observer is left. An unknown id changes nothing.
  void RemoveObserver(int32_t id);

  // The host's report of the system's network. Sets both views and makes its status the
  // detector's baseline.
  void UpdateSystemNetworkInfo(const NetworkInfo& info);

  NetworkInfo GetSystemNetworkInfo() const;
  NetworkInfo GetActualNetworkInfo() const;

  // A verdict of the detector.
  void HandleDetectResult(NetworkStatus status);

 private:
  using Entry = std::pair<SubscribeType, NetworkInfoObserver>;
  using Entries = std::vector<std::pair<int32_t, Entry>>;

  // Both with `mutex_` held.
  void StartNetworkDetect();
  void StopNetworkDetect();
  Entries CopyEntries(SubscribeType type) const;
  static void Notify(SubscribeType type, const NetworkInfo& old, const NetworkInfo& now,
                     const Entries& entries);

  NetworkDetector& detector();

  std::optional<NetworkDetector> detector_;  // the default one until first needed
  NetworkInfo system_info_;
  NetworkInfo actual_info_;
  mutable std::mutex mutex_;
  std::map<int32_t, Entry> observers_;
  std::atomic<int32_t> last_observer_id_ = 0;
  std::atomic<int32_t> detector_subscription_ = 0;
};

}  // namespace brevane::docs::core::network
