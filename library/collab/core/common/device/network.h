// Metering of an HTTP client's traffic. A host whose device registry supplies the request manager
// device of the client puts it in the place of the client's own manager: every request passes
// through it to the wrapped manager, and the bytes sent and received are reported to its meter as
// OutboundTraffic and InboundTraffic. It only meters: it refuses nothing for lack of quota.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "collab/core/base/designpattern/observer.h"
#include "collab/core/base/network/http/request_manager.h"
#include "collab/core/common/device/device_resource.h"

namespace brevane::docs::core::device {

// Must be owned by a shared pointer: requests and responses hold it as their recorder.
class RegulatedRequestManager : public DeviceResource,
                                public network::http::RequestManager,
                                public network::http::HttpDataUsageRecorder,
                                public std::enable_shared_from_this<RegulatedRequestManager> {
 public:
  DeviceResourceType GetType() const override { return DeviceResourceType::kRequestManager; }
  // The meter's id; empty without a meter.
  std::string GetID() const override;

  void SetManager(std::shared_ptr<network::http::RequestManager> manager);
  std::shared_ptr<network::http::RequestManager> GetManager() const;

  // -1, and the callback is never called, without a wrapped manager.
  int32_t Commit(const network::http::HttpRequest& request,
                 const network::http::ResponseCallback& callback) override;
  // Error 22 "No request Manager" without a wrapped manager.
  ErrorOr<network::http::HttpResponse> ExecuteImmediately(
      const network::http::HttpRequest& request) override;
  // These do nothing (false, an empty context) without a wrapped manager.
  bool Cancel(int task_id) override;
  void Clean() override;
  void ClearConnectionPool() override;
  std::shared_ptr<asio::io_context> GetIoContext() const override;
  void CheckDeadlock() override;

  // A buffer report adds to the meter's running usage; a usage report hands the amount to the
  // meter's recorder.
  void RecordSentDataBuffer(long long size) override;
  void RecordSentDataUsage(long long size) override;
  void RecordReadDataBuffer(long long size) override;
  void RecordReadDataUsage(long long size) override;

 private:
  mutable std::mutex mutex_;  // guards manager_, never held while calling out
  std::shared_ptr<network::http::RequestManager> manager_;
};

// A process-wide listener of network usage alerts that has nothing to do yet.
class NetworkRegulator : public designpattern::Listener<UsageAlert> {
 public:
  static std::shared_ptr<NetworkRegulator> GetNetworkRegulator();

  void AddWeakTask() {}
  void RemoveTask(int) {}
  void EnableRestriction() {}
  void DisableRestriction() {}
  void Notify(std::shared_ptr<UsageAlert>) override {}
};

}  // namespace brevane::docs::core::device
