#pragma once

#include <chrono>
#include <mutex>
#include <string>
#include <vector>

namespace brevane::docs::core {

struct LapInfo {
  std::string name;
  std::chrono::nanoseconds since_last;
  std::chrono::nanoseconds since_start;
};

// Measures laps on the steady clock, from its construction. Thread-safe.
class Stopwatch {
 public:
  LapInfo Lap(std::string name);

  // The laps taken so far, in order.
  std::vector<LapInfo> laps() const;

 private:
  const std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
  mutable std::mutex mutex_;
  std::vector<LapInfo> laps_;
};

}  // namespace brevane::docs::core
