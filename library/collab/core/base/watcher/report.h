#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace brevane::docs::core {

struct Timer {
  std::string name;
  std::chrono::steady_clock::time_point start;
  std::chrono::steady_clock::time_point end;  // For whoever started the timer to set.
};

// The named timers, counters and samples of one run. It records nothing until it is enabled, and
// nothing more of a kind, under any name, once it holds 256 of that kind.
class Report {
 public:
  using Counters = std::unordered_map<std::string, uint64_t>;
  using Samples = std::unordered_map<std::string, std::vector<uint64_t>>;

  bool enabled() const { return enabled_; }
  void set_enabled(bool enabled) { enabled_ = enabled; }

  // The timer runs even when the report does not record it.
  std::shared_ptr<Timer> StartTimer(const std::string& name);
  void AddCounter(const std::string& name, uint64_t amount);
  void AddSample(const std::string& name, uint64_t value);

  const std::vector<std::shared_ptr<Timer>>& timers() const { return timers_; }
  const Counters& counters() const { return counters_; }
  const Samples& samples() const { return samples_; }

 private:
  bool Accepts(size_t held) const;

  bool enabled_ = false;
  std::vector<std::shared_ptr<Timer>> timers_;
  Counters counters_;
  Samples samples_;
};

}  // namespace brevane::docs::core
