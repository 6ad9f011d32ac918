#pragma once

#include <cstdint>

namespace brevane::docs::core::network {

enum class NetworkStatus : int32_t {
  kUnknown = 0,  // no verdict yet
  kUnavailable = 1,
  kAvailable = 2,
  kCaptive = 3,  // a captive portal answered
};

}  // namespace brevane::docs::core::network
