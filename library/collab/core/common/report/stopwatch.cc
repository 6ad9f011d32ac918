/*
 * Records named laps under a mutex and hands out copies of them.
 */
#include "collab/core/common/report/stopwatch.h"

#include <utility>

namespace brevane::docs::core {

LapInfo Stopwatch::Lap(std::string name) {
  const std::lock_guard lock(mutex_);
  // The clock is read under the lock, so laps are stored in time order and since_last is not
  // negative.
  const std::chrono::nanoseconds since_start = std::chrono::steady_clock::now() - start_;
  const auto since_last = laps_.empty() ? since_start : since_start - laps_.back().since_start;
  laps_.push_back({std::move(name), since_last, since_start});
  return laps_.back();
}

std::vector<LapInfo> Stopwatch::laps() const {
  const std::lock_guard lock(mutex_);
  return laps_;
}

}  // namespace brevane::docs::core
