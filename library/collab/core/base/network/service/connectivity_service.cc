/*
 * Keeps two views of the network under one mutex and tells observers when the view they chose
 * changes. A host report replaces both views and resets the detector's baseline; a detector
 * verdict replaces only the status of the actual view. Each update changes the state and copies
 * the matching observers under the lock, then calls them from the copy after releasing it, so that
 * they can call back into the service.
 */
#include "collab/core/base/network/service/connectivity_service.h"

#include "bedrock/logging/log.h"
#include "bedrock/text/format.h"

namespace brevane::docs::core::network {
namespace {

constexpr Logger kLogger{"ConnectivityService"};

std::string_view TypeName(NetworkType type) {
  switch (type) {
    case NetworkType::kNoNetwork:
      return "None";
    case NetworkType::kWifi:
      return "Wifi";
    case NetworkType::kMobile:
      return "Mobile";
    case NetworkType::kEthernet:
      return "Ethernet";
    default:
      return "Unknown";
  }
}

std::string_view StatusName(NetworkStatus status) {
  switch (status) {
    case NetworkStatus::kCaptive:
      return "Captive";
    case NetworkStatus::kAvailable:
      return "Available";
    case NetworkStatus::kUnavailable:
      return "Unavailable";
    default:
      return "N/A";
  }
}

std::string_view SubscribeName(SubscribeType type) {
  switch (type) {
    case SubscribeType::kSystem:
      return "System";
    case SubscribeType::kActual:
      return "Actual";
    default:
      return "N/A";
  }
}

}  // namespace

std::string ToString(const NetworkInfo& info) {
  return Format("[{}]{}", TypeName(info.type), StatusName(info.status));
}

std::shared_ptr<ConnectivityService> ConnectivityService::Global() {
  // The pointer is allocated once and never deleted, so its reference keeps the service alive
  // through static destruction at exit.
  static const auto* service =
      new std::shared_ptr<ConnectivityService>(std::make_shared<ConnectivityService>());
  return *service;
}

ConnectivityService::~ConnectivityService() {
  const std::lock_guard lock(mutex_);
  StopNetworkDetect();
}

// Call with `mutex_` held: the default detector is fetched on first need, and the check and the
// assignment must not run in two threads at once.
NetworkDetector& ConnectivityService::detector() {
  if (!detector_) detector_ = GetDefaultNetworkDetector();
  return *detector_;
}

int32_t ConnectivityService::AddObserver(SubscribeType type, NetworkInfoObserver observer) {
  const std::lock_guard lock(mutex_);
  const int32_t id = ++last_observer_id_;
  observers_.emplace(id, Entry{type, std::move(observer)});
  kLogger.I("AddObserver id:{} subscribe_type:{}", id, SubscribeName(type));
  if (type == SubscribeType::kActual) StartNetworkDetect();
  return id;
}

void ConnectivityService::RemoveObserver(int32_t id) {
  const std::lock_guard lock(mutex_);
  kLogger.I("RemoveObserver id:{}", id);
  observers_.erase(id);
  // Counts observers of both types, so a remaining kSystem observer keeps detection running after
  // the last kActual one has left.
  if (observers_.empty()) StopNetworkDetect();
}

void ConnectivityService::StartNetworkDetect() {
  if (detector_subscription_ != 0) return;
  // The service outlives its subscription: the destructor removes it.
  detector_subscription_ =
      detector().AddObserver([this](NetworkStatus status) { HandleDetectResult(status); });
}

void ConnectivityService::StopNetworkDetect() {
  // Takes the id and clears it in one step; 0 means not subscribed, so a repeated stop removes
  // nothing.
  const int32_t subscription = detector_subscription_.exchange(0);
  if (subscription != 0) detector().RemoveObserver(subscription);
}

NetworkInfo ConnectivityService::GetSystemNetworkInfo() const {
  const std::lock_guard lock(mutex_);
  return system_info_;
}

NetworkInfo ConnectivityService::GetActualNetworkInfo() const {
  const std::lock_guard lock(mutex_);
  return actual_info_;
}

ConnectivityService::Entries ConnectivityService::CopyEntries(SubscribeType type) const {
  Entries entries;
  for (const auto& [id, entry] : observers_) {
    if (entry.first == type) entries.emplace_back(id, entry);
  }
  return entries;
}

void ConnectivityService::UpdateSystemNetworkInfo(const NetworkInfo& info) {
  NetworkInfo old_system, old_actual;
  Entries system_entries, actual_entries;
  {
    const std::lock_guard lock(mutex_);
    // Compared with the system view only: a repeated host report leaves a detector's correction of
    // the actual view in place.
    if (info == system_info_) return;
    kLogger.I("System network info updated: {}", ToString(info));
    old_system = std::exchange(system_info_, info);
    detector().ResetNetworkStatus(info.status);
    old_actual = std::exchange(actual_info_, info);
    system_entries = CopyEntries(SubscribeType::kSystem);
    // The views can differ, so one report may concern only one group. If the system view is
    // [Wifi]Available and the detector has made the actual one [Wifi]Unavailable, a host report of
    // [Wifi]Unavailable changes only the system view, and kActual observers hear nothing.
    if (old_actual != info) actual_entries = CopyEntries(SubscribeType::kActual);
  }
  Notify(SubscribeType::kSystem, old_system, info, system_entries);
  Notify(SubscribeType::kActual, old_actual, info, actual_entries);
}

void ConnectivityService::HandleDetectResult(NetworkStatus status) {
  NetworkInfo old, now;
  Entries entries;
  {
    const std::lock_guard lock(mutex_);
    if (status == actual_info_.status) return;
    kLogger.I("Detect network info updated: {}", StatusName(status));
    old = actual_info_;
    // The link type stays as the host gave it: a captive verdict turns [Wifi]Available into
    // [Wifi]Captive.
    actual_info_.status = status;
    now = actual_info_;
    entries = CopyEntries(SubscribeType::kActual);
  }
  Notify(SubscribeType::kActual, old, now, entries);
}

void ConnectivityService::Notify(SubscribeType type, const NetworkInfo& old, const NetworkInfo& now,
                                 const Entries& entries) {
  if (old == now || entries.empty()) return;
  kLogger.I("Network status changed by {} from {} to {}", SubscribeName(type), ToString(old),
            ToString(now));
  // Runs in ascending id order, which is the order of registration. An observer removed after the
  // copy was taken is still called this once.
  for (const auto& [id, entry] : entries) {
    if (entry.first == type && entry.second) entry.second(old, now);
  }
}

}  // namespace brevane::docs::core::network
