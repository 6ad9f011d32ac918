/*
 * Measures the time since construction on the steady clock, which changes to the system's clock do
 * not move, against a fixed limit.
 */
#pragma once

#include <chrono>

namespace brevane::docs::core {

// A time limit that runs from its construction.
class TimeWatcher {
 public:
  explicit TimeWatcher(std::chrono::milliseconds limit) : limit_(limit) {}

  std::chrono::milliseconds limit() const { return limit_; }

  std::chrono::milliseconds Elapsed() const {
    return std::chrono::floor<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start_);
  }

  // Reaching the limit is enough: a limit of zero has passed at once.
  bool IsTimedOut() const { return Elapsed() >= limit_; }

 private:
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
  std::chrono::milliseconds limit_;
};

}  // namespace brevane::docs::core
