#include "collab/core/common/device/device_resource.h"

#include <string_view>
#include <utility>

#include "bedrock/logging/log.h"

namespace brevane::docs::core {
namespace {

using enum DeviceResourceRestriction;

constexpr Logger kLogger{"DeviceResource"};
constexpr Logger kRegulatorLogger{"DeviceResourceRegulator"};

std::string_view MeterName(const std::shared_ptr<DeviceResourceMeter>& meter) {
  return meter ? std::string_view(meter->GetID()) : "null";
}

std::optional<DeviceResourceRestriction> DecisionOf(DeviceResourcePolicyType type) {
  switch (type) {
    case DeviceResourcePolicyType::Strict:
      return kDeny;
    case DeviceResourcePolicyType::Fallback:
      return kFallback;
    case DeviceResourcePolicyType::NotRestricted:
      return kAllow;
  }
  return std::nullopt;
}

}  // namespace

DeviceResourceRestriction DeviceResourceRegulator::Evaluate(
    const DeviceResourceRequest& request, bool override_policy,
    const std::shared_ptr<DeviceResourceMeter>& meter) {
  if (meter == nullptr) {
    kRegulatorLogger.W("Evaluate result: {}, reason: no meter", kAllow);
    return kAllow;
  }
  if (!meter->ReachedRestrictedWithUsage(request.usage)) return kAllow;

  const DeviceResourcePolicy policy = meter->GetPolicy();
  const bool overridden = request.override_policy.value_or(override_policy);
  const auto decision = DecisionOf(overridden ? policy.override_type : policy.type);
  if (!decision) return kAllow;
  kRegulatorLogger.W("Evaluate result: {}, reason: policy {}, limit reached, requested quota {}",
                     *decision, policy.type, request.usage.amount);
  return *decision;
}

void DeviceResource::UpdateMeter(const DeviceResourceUsage& usage, bool record) {
  if (meter_) meter_->AddUsage(usage, record);
}

void DeviceResource::FlushToMeter(const DeviceResourceUsage& usage) {
  if (meter_) meter_->FlushUsage(usage);
}

void DeviceResource::ActivateRestrictionWithMeter(std::shared_ptr<DeviceResourceMeter> meter,
                                                  bool override_policy) {
  kLogger.I("ActivateRestrictionWithMeter:{}, override_policy:{}", MeterName(meter),
            override_policy);
  meter_ = std::move(meter);
  override_policy_ = override_policy;
  restriction_activated_ = true;
}

ErrorOr<void> DeviceResource::RequestIsRestricted(const DeviceResourceRequest& request) const {
  if (!RestrictionActivated()) {
    kLogger.I("Restriction not avtivated:{}", GetID());
    return {};
  }
  const auto decision = DeviceResourceRegulator::Evaluate(request, override_policy_, meter_);
  kLogger.W("Regulator with meter {} decision:{}", MeterName(meter_), decision);
  if (decision == kAllow) return {};
  return DeviceResourceReachedLimit();
}

}  // namespace brevane::docs::core
