#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "bedrock/error/error_or.h"
#include "collab/core/common/device/device_resource_meter.h"
#include "collab/core/common/device/device_resource_policy.h"

namespace brevane::docs::core {

inline constexpr ErrorConst DeviceResourceReachedLimit{86000, "Device resource reached limit"};

enum class DeviceResourceRestriction : int32_t { kAllow = 1, kFallback = 2, kDeny = 3 };

enum class DeviceResourceType : int32_t { kRequestManager = 1, kWritableDevice = 3 };

struct DeviceResourceRequest {
  DeviceResourceUsage usage = {};  // about to be used; 0 asks whether the limit is reached already
  std::optional<bool> override_policy = {};  // replaces the resource's own flag
};

class DeviceResourceRegulator {
 public:
  // Once a restriction of `meter` or an ancestor is reached, the policy of `meter` decides.
  static DeviceResourceRestriction Evaluate(const DeviceResourceRequest& request,
                                            bool override_policy,
                                            const std::shared_ptr<DeviceResourceMeter>& meter);
};

// The base of whatever is metered. Set it up before sharing it between threads. A check and the
// usage reported after it are separate steps, so two users may both pass.
class DeviceResource {
 public:
  virtual ~DeviceResource() = default;

  virtual DeviceResourceType GetType() const = 0;
  virtual std::string GetID() const = 0;

  // Both do nothing without a meter.
  virtual void UpdateMeter(const DeviceResourceUsage& usage, bool record);
  virtual void FlushToMeter(const DeviceResourceUsage& usage);

  // While the restriction is off, as it is at first, every request succeeds.
  virtual bool RestrictionActivated() const { return restriction_activated_; }
  void ActivateRestriction() { restriction_activated_ = true; }
  void DeactivateRestriction() { restriction_activated_ = false; }
  void ActivateRestrictionWithMeter(std::shared_ptr<DeviceResourceMeter> meter,
                                    bool override_policy);

  // Whether the policy's override type decides instead of its type.
  void SetOverridePolicy(bool override_policy) { override_policy_ = override_policy; }
  const std::shared_ptr<DeviceResourceMeter>& GetMeter() const { return meter_; }

  // Fails with DeviceResourceReachedLimit if the request may not proceed.
  ErrorOr<void> RequestIsRestricted(const DeviceResourceRequest& request) const;

  // Runs `operation`, whose result T is an ErrorOr, if the request may proceed.
  template <typename T>
  T OperateWithRestriction(const std::function<T()>& operation,
                           const DeviceResourceRequest& request) const {
    RETURN_IF_ERROR(RequestIsRestricted(request));
    return operation();
  }

 private:
  std::shared_ptr<DeviceResourceMeter> meter_;
  bool override_policy_ = false;
  bool restriction_activated_ = false;
};

}  // namespace brevane::docs::core
