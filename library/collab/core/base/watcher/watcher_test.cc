/*
 * Feeds Watcher and MemoryWatcher invented times and readings, so that their limits are tried at
 * the exact edges without waiting or allocating.
 */
#include "collab/core/base/watcher/watcher.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "collab/core/base/watcher/time_watcher.h"

namespace brevane::docs::core {
namespace {

using namespace std::chrono_literals;

constexpr uint64_t kGiB = uint64_t{1} << 30;

TEST(Watcher, ChecksOnceASecondAndKeepsRefusingAfterTheTimeOut) {
  Watcher watcher;
  EXPECT_TRUE(watcher.Watch().ok());
  watcher.Start(100'200);
  const auto start = Watcher::Clock::now();
  EXPECT_TRUE(watcher.WatchAt(start + 50s).ok());
  // Only the low 32 bits count, so this is a limit of 1 ms, long passed. The next call still
  // succeeds, 999 ms after the check at 50 s; the one at 51 s checks and fails.
  watcher.SetTimeOut((int64_t{1} << 32) + 1);
  EXPECT_TRUE(watcher.WatchAt(start + 50'999ms).ok());
  const ErrorRef error = watcher.WatchAt(start + 51s);
  EXPECT_EQ(error.code(), TimedOutError.code);
  EXPECT_TRUE(error->message.starts_with("Watcher is timeout. since ")) << error;
  EXPECT_TRUE(error->message.ends_with("ns passed")) << error;
  // The message holds the time passed, so equal text shows that the first error was kept.
  EXPECT_EQ(watcher.WatchAt(start + 60s)->ToString(), error->ToString());
  EXPECT_EQ(watcher.Watch()->ToString(), error->ToString());

  watcher.Restart(0);
  EXPECT_TRUE(watcher.WatchAt(start + 1000h).ok());
  watcher.Stop();
  EXPECT_TRUE(watcher.Watch().ok());
}

TEST(MemoryWatcher, NoticesGrowthAndExhaustion) {
  MemoryWatcher memory;
  memory.SetThreshold(10 * kGiB);
  EXPECT_TRUE(memory.CheckReading(20 * kGiB).ok());
  EXPECT_TRUE(memory.CheckReading(kGiB).ok());
  EXPECT_EQ(memory.CheckReading(6 * kGiB)->ToString(),
            "[12]MemoryWatcher::Check grow too much. 1 -> 6");
  // The baseline is still 1, and 5 is not more than 1 + 4.
  EXPECT_TRUE(memory.CheckReading(5 * kGiB).ok());
  // 11 also passes 5 + 4, but the threshold is tested first.
  EXPECT_EQ(memory.CheckReading(11 * kGiB)->ToString(),
            "[12]MemoryWatcher::Check out of memory. used 11, gt than 10");
}

TEST(Report, RecordsWhileEnabledAndNotFull) {
  Report report;
  report.AddCounter("a", 1);
  EXPECT_EQ(report.StartTimer("t")->name, "t");
  EXPECT_TRUE(report.counters().empty() && report.timers().empty());

  report.set_enabled(true);
  for (const uint64_t value : {2, 3}) {
    report.AddCounter("a", value);
    report.AddSample("a", value);
  }
  // With "a" held, 0 to 254 fill the 256 places; the other 45 names and the last 1 for "a" are
  // dropped.
  for (int i = 0; i < 300; ++i) report.AddCounter(std::to_string(i), 1);
  report.AddCounter("a", 1);
  EXPECT_EQ(report.counters().size(), 256u);
  EXPECT_EQ(report.counters().at("a"), 5u);
  EXPECT_EQ(report.samples().at("a"), (std::vector<uint64_t>{2, 3}));
}

TEST(TimeWatcher, TimesOutOnReachingItsLimit) {
  EXPECT_TRUE(TimeWatcher(0ms).IsTimedOut());
  EXPECT_FALSE(TimeWatcher(1h).IsTimedOut());
}

}  // namespace
}  // namespace brevane::docs::core
