// What is metered on a device, the limits on it, and the alerts when they are reached.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace brevane::docs::core {

enum class DeviceResourceUsageType : int32_t {
  DocumentCount = 0,
  DiskSize = 1,  // this and the two below count bytes
  OutboundTraffic = 2,
  InboundTraffic = 3,
};

// What a reached restriction means for a request.
enum class DeviceResourcePolicyType : int32_t { Strict = 0, Fallback = 1, NotRestricted = 2 };

// The enumerator's name, or "InvalidType".
std::string_view ToString(DeviceResourceUsageType type);
std::string_view ToString(DeviceResourcePolicyType type);

struct DeviceResourceUsage {
  DeviceResourceUsageType type = {};
  int64_t amount = 0;  // negative for usage given back
};

// A total that equals a level has reached it.
struct DeviceResourceUsageRequirement {
  int64_t restriction = 0;
  int64_t alert = 0;
};

struct DeviceResourcePolicy {
  std::string ToString() const;

  DeviceResourcePolicyType type = DeviceResourcePolicyType::Strict;
  DeviceResourcePolicyType override_type = DeviceResourcePolicyType::Strict;
  std::map<DeviceResourceUsageType, DeviceResourceUsageRequirement> requirements = {};
};

// With neither flag set, the alert level was reached.
struct UsageAlert {
  std::string ToJson() const;

  DeviceResourceUsage usage = {};  // the meter's total
  int64_t restriction = 0;
  int64_t alert = 0;
  bool restriction_reached = false;
  bool usage_reset = false;
};

}  // namespace brevane::docs::core
