// A cooperative watchdog for long computations. Each thread has its own, so nothing here locks.
#pragma once

#include <chrono>
#include <cstdint>
#include <limits>
#include <optional>

#include "bedrock/error/error.h"
#include "collab/core/base/watcher/report.h"

namespace brevane::docs::core {

// Notices memory use that passes a threshold or jumps between two readings.
class MemoryWatcher {
 public:
  // Takes a reading from the allocator. Succeeds when the allocator offers none.
  ErrorRef Check();

  // Fails with OutOfMemoryError, and then forgets the reading. The first one never fails.
  ErrorRef CheckReading(uint64_t used_bytes);

  // Has no effect once the threshold is zero or negative.
  void SetThreshold(int64_t bytes);

 private:
  std::optional<uint64_t> last_used_;
  int64_t threshold_ = int64_t{1} << 40;
};

class Watcher {
 public:
  using Clock = std::chrono::steady_clock;

  // Begins a watch with the default memory threshold, and forgets a refusal. A time-out of zero or
  // less means none.
  void Start(int64_t time_out_ms);
  void Restart(int64_t time_out_ms) { Start(time_out_ms); }
  void Stop() {
    running_ = false;
    refusal_ = nullptr;
  }

  // Takes the low 32 bits as unsigned, so -1 means no time-out.
  void SetTimeOut(int64_t time_out_ms) { time_out_ms_ = static_cast<uint32_t>(time_out_ms); }
  void SetMemoryThreshold(int64_t bytes) { memory_.SetThreshold(bytes); }

  // Whole milliseconds since the start.
  int64_t GetTimeCost() const;

  // Cheap enough for inner loops: it checks at most once a second. Fails with TimedOutError or
  // OutOfMemoryError, and from then on fails with a copy of that error at once, until the watch is
  // started again or stopped: a run past its limit is not let go on.
  ErrorRef Watch() {
    if (refusal_) return refusal_.Clone();
    return running_ ? WatchAt(Clock::now()) : nullptr;
  }
  ErrorRef WatchAt(Clock::time_point now);

 private:
  static constexpr uint32_t kNoTimeOut = std::numeric_limits<uint32_t>::max();

  bool running_ = false;
  // The error of the last refusal, while the watch is spent.
  ErrorRef refusal_;
  MemoryWatcher memory_;
  Clock::time_point start_ = Clock::now();
  uint32_t time_out_ms_ = 0;
  Clock::time_point last_check_;
};

struct WatcherContext {
  Watcher watcher;
  Report report;
};

// The calling thread's context. It starts with the watcher stopped and the report disabled.
WatcherContext& GetWatcherContext();

}  // namespace brevane::docs::core
