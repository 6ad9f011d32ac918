/*
 * Puts timers, counters and samples through one gate, which looks at the enabled flag and at the
 * size of the container before it may grow.
 */
#include "collab/core/base/watcher/report.h"

namespace brevane::docs::core {

bool Report::Accepts(size_t held) const {
  constexpr size_t kMaxEntriesOfAKind = 256;
  return enabled_ && held < kMaxEntriesOfAKind;
}

std::shared_ptr<Timer> Report::StartTimer(const std::string& name) {
  auto timer =
      std::make_shared<Timer>(Timer{.name = name, .start = std::chrono::steady_clock::now()});
  if (Accepts(timers_.size())) timers_.push_back(timer);
  return timer;
}

void Report::AddCounter(const std::string& name, uint64_t amount) {
  if (Accepts(counters_.size())) counters_[name] += amount;
}

void Report::AddSample(const std::string& name, uint64_t value) {
  // The size counts names, so one name may gather more than 256 values.
  if (Accepts(samples_.size())) samples_[name].push_back(value);
}

}  // namespace brevane::docs::core
