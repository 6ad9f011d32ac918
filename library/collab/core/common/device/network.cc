/*
 * Forwards HTTP requests to a wrapped manager and reports the traffic to the meter of the device.
 * Before forwarding, Commit and ExecuteImmediately set this object as the request's recorder, and
 * a non-null response gets it too, so the client's reports come back through the four Record
 * methods. Forwarded calls made without a wrapped manager end early with a fallback result.
 */
#include "collab/core/common/device/network.h"

#include <utility>

#include "collab/core/common/device/device_resource_meter.h"

namespace brevane::docs::core::device {
namespace {

using network::http::HttpRequest;
using network::http::HttpResponse;

constexpr auto kSent = DeviceResourceUsageType::OutboundTraffic;
constexpr auto kReceived = DeviceResourceUsageType::InboundTraffic;

}  // namespace

std::string RegulatedRequestManager::GetID() const {
  return GetMeter() ? GetMeter()->GetID() : std::string();
}

void RegulatedRequestManager::SetManager(std::shared_ptr<network::http::RequestManager> manager) {
  const std::lock_guard lock(mutex_);
  manager_ = std::move(manager);
}

std::shared_ptr<network::http::RequestManager> RegulatedRequestManager::GetManager() const {
  const std::lock_guard lock(mutex_);
  // Hands out a copy, so the caller works without the lock and keeps the manager alive even if
  // SetManager replaces it meanwhile.
  return manager_;
}

int32_t RegulatedRequestManager::Commit(const HttpRequest& request,
                                        const network::http::ResponseCallback& callback) {
  const auto manager = GetManager();
  if (!manager) return -1;
  request.data_usage_recorder = shared_from_this();
  // The body's size is counted when the request is handed over, before the outcome is known;
  // ExecuteImmediately has no such step.
  UpdateMeter({kSent, request.GetBodySize()}, /*record=*/true);
  // The wrapped manager may keep the callback, and this object owns that manager, so a strong
  // pointer here could form a cycle that is never freed. If this object is gone by then, the
  // caller's callback still runs.
  const std::weak_ptr<RegulatedRequestManager> weak = weak_from_this();
  return manager->Commit(request, [weak, callback](const ErrorOr<HttpResponse>& result) {
    const auto self = weak.lock();
    if (self && result.ok() && result.val) (*result)->SetDataUsageRecorder(self);
    if (callback) callback(result);
  });
}

ErrorOr<HttpResponse> RegulatedRequestManager::ExecuteImmediately(const HttpRequest& request) {
  const auto manager = GetManager();
  if (!manager) return MakeError(InvalidArgumentError.code, "No request Manager");
  request.data_usage_recorder = shared_from_this();
  ErrorOr<HttpResponse> result = manager->ExecuteImmediately(request);
  if (!result.ok()) return result;
  // A successful result can still hold no response, which must not be dereferenced.
  if (result.val) (*result)->SetDataUsageRecorder(shared_from_this());
  return result;
}

bool RegulatedRequestManager::Cancel(int task_id) {
  const auto manager = GetManager();
  return manager ? manager->Cancel(task_id) : false;
}

void RegulatedRequestManager::Clean() {
  if (const auto manager = GetManager()) manager->Clean();
}

void RegulatedRequestManager::ClearConnectionPool() {
  if (const auto manager = GetManager()) manager->ClearConnectionPool();
}

std::shared_ptr<asio::io_context> RegulatedRequestManager::GetIoContext() const {
  const auto manager = GetManager();
  return manager ? manager->GetIoContext() : nullptr;
}

void RegulatedRequestManager::CheckDeadlock() {
  if (const auto manager = GetManager()) manager->CheckDeadlock();
}

void RegulatedRequestManager::RecordSentDataBuffer(long long size) {
  UpdateMeter({kSent, size}, /*record=*/false);
}
void RegulatedRequestManager::RecordSentDataUsage(long long size) { FlushToMeter({kSent, size}); }
void RegulatedRequestManager::RecordReadDataBuffer(long long size) {
  UpdateMeter({kReceived, size}, /*record=*/false);
}
void RegulatedRequestManager::RecordReadDataUsage(long long size) {
  FlushToMeter({kReceived, size});
}

std::shared_ptr<NetworkRegulator> NetworkRegulator::GetNetworkRegulator() {
  static const auto* const regulator =
      new std::shared_ptr<NetworkRegulator>(std::make_shared<NetworkRegulator>());
  return *regulator;
}

}  // namespace brevane::docs::core::device
