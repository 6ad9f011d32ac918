/*
 * Tests a running watch for time first and memory second, and keeps the first failure. WatchAt
 * asks MemoryWatcher::Check, which hands the allocator's figure to CheckReading, whose last
 * accepted reading is the baseline for the next. Start resets this state, so the limits of a watch
 * are set after it.
 */
#include "collab/core/base/watcher/watcher.h"

#include <string>

#include "bedrock/logging/log.h"
#include "collab/core/base/watcher/allocator.h"

namespace brevane::docs::core {
namespace {

constexpr Logger kLogger("ContextWatcher");
constexpr auto kCheckInterval = std::chrono::seconds(1);
constexpr uint64_t kGiB = uint64_t{1} << 30;
constexpr uint64_t kMaxGrowth = 4 * kGiB;

double ToGiB(uint64_t bytes) { return static_cast<double>(bytes) / kGiB; }

}  // namespace

ErrorRef MemoryWatcher::Check() {
  const std::optional<uint64_t> used = allocator::GetNumericProperty("generic.bytes_in_use_by_app");
  return used ? CheckReading(*used) : nullptr;
}

ErrorRef MemoryWatcher::CheckReading(uint64_t used_bytes) {
  // A negative threshold becomes a huge unsigned one, which no real reading passes.
  const auto threshold = static_cast<uint64_t>(threshold_);
  if (last_used_ && used_bytes > threshold) {
    return OutOfMemoryError("MemoryWatcher::Check out of memory. used {}, gt than {}",
                            ToGiB(used_bytes), ToGiB(threshold));
  }
  if (last_used_ && used_bytes > *last_used_ + kMaxGrowth) {
    return OutOfMemoryError("MemoryWatcher::Check grow too much. {} -> {}", ToGiB(*last_used_),
                            ToGiB(used_bytes));
  }
  // Only an accepted reading becomes the baseline: after 1 GiB, a refused 6 leaves the 1 in place.
  last_used_ = used_bytes;
  return nullptr;
}

void MemoryWatcher::SetThreshold(int64_t bytes) {
  if (threshold_ > 0) threshold_ = bytes;
}

void Watcher::Start(int64_t time_out_ms) {
  running_ = true;
  refusal_ = nullptr;
  // Counting from now puts the first check a second after the start.
  start_ = last_check_ = Clock::now();
  time_out_ms_ =
      time_out_ms > 0 && time_out_ms < kNoTimeOut ? static_cast<uint32_t>(time_out_ms) : kNoTimeOut;
  memory_ = {};
}

int64_t Watcher::GetTimeCost() const {
  return (Clock::now() - start_) / std::chrono::milliseconds(1);
}

ErrorRef Watcher::WatchAt(Clock::time_point now) {
  // Must come before the test of running_, which a refusal has cleared: otherwise a spent watch
  // would succeed.
  if (refusal_) return refusal_.Clone();
  if (!running_ || now - last_check_ < kCheckInterval) return nullptr;
  last_check_ = now;

  if (now - start_ >= std::chrono::milliseconds(time_out_ms_)) {
    running_ = false;
    const std::string message =
        Format("Watcher is timeout. since {}, {} passed", start_, now - start_);
    kLogger.E("{}", message);
    refusal_ = TimedOutError("{}", message);
    return refusal_.Clone();
  }
  ErrorRef error = memory_.Check();
  if (error) {
    running_ = false;
    kLogger.E("Watcher is memory overused. {}", error);
    refusal_ = error.Clone();
  }
  return error;
}

WatcherContext& GetWatcherContext() {
  thread_local WatcherContext watch_context;
  return watch_context;
}

}  // namespace brevane::docs::core
