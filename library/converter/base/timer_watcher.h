#pragma once

#include <chrono>
#include <string>

#include "bedrock/logging/log.h"
#include "bedrock/text/format.h"

namespace brevane::docs::converter {

// A named stopwatch that starts when it is made.
template <typename Duration = std::chrono::milliseconds>
class TimerWatcher {
 public:
  explicit TimerWatcher(std::string name, bool log_at_end = true)
      : name_(std::move(name)), log_at_end_(log_at_end) {}
  TimerWatcher(const TimerWatcher&) = delete;
  TimerWatcher& operator=(const TimerWatcher&) = delete;
  // Logs ToString at level W when asked to.
  ~TimerWatcher() {
    if (log_at_end_) LogPrint(LogLevel::kWarning, "", ToString());
  }

  // Whole units since the start, truncated.
  int64_t Elapsed() const {
    return std::chrono::duration_cast<Duration>(std::chrono::steady_clock::now() - start_).count();
  }
  // "name: 12ms;".
  std::string ToString() const { return Format("{}: {}{};", name_, Elapsed(), kUnit); }

 private:
  static constexpr const char* kUnit = std::is_same_v<Duration, std::chrono::milliseconds> ? "ms"
                                       : std::is_same_v<Duration, std::chrono::seconds>    ? "s"
                                                                                           : "us";

  std::string name_;
  bool log_at_end_;
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

}  // namespace brevane::docs::converter
