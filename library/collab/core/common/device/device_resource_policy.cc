#include "collab/core/common/device/device_resource_policy.h"

#include <cstddef>
#include <span>

#include "bedrock/text/format.h"

namespace brevane::docs::core {
namespace {

constexpr std::string_view kUsageTypeNames[] = {"DocumentCount", "DiskSize", "OutboundTraffic",
                                                "InboundTraffic"};
constexpr std::string_view kPolicyTypeNames[] = {"Strict", "Fallback", "NotRestricted"};

std::string_view NameAt(std::span<const std::string_view> names, size_t index) {
  return index < names.size() ? names[index] : "InvalidType";
}

}  // namespace

std::string_view ToString(DeviceResourceUsageType type) {
  return NameAt(kUsageTypeNames, static_cast<size_t>(type));
}

std::string_view ToString(DeviceResourcePolicyType type) {
  return NameAt(kPolicyTypeNames, static_cast<size_t>(type));
}

std::string DeviceResourcePolicy::ToString() const {
  std::string text = Format("{{type:{},requirements:[", core::ToString(type));
  for (const auto& [usage_type, levels] : requirements) {
    text += Format("{{type:{},alert:{},restriction:{}}},", core::ToString(usage_type), levels.alert,
                   levels.restriction);
  }
  return text + "]}";
}

std::string UsageAlert::ToJson() const {
  return Format(R"({{"alert":{},"restriction":{},"restriction_reached":{},)"
                R"("usage":{{"amount":{},"type":{}}},"usage_reset":{}}})",
                alert, restriction, restriction_reached, usage.amount, usage.type, usage_reset);
}

}  // namespace brevane::docs::core
