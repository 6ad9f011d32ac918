#include "bedrock/logging/log.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace brevane::docs {

struct CountsFormatting {
  int* count;
};
template <>
struct Formatter<CountsFormatting> {
  std::string operator()(CountsFormatting value) const { return std::to_string(++*value.count); }
};

namespace {

using testing::ElementsAre;
using testing::EndsWith;

constexpr Logger kLogger{"Tag"};

class LogTest : public testing::Test {
 protected:
  void SetUp() override {
    SetLogEnabled(true);
    SetLogEnabledLevel(LogLevel::kVerbose);
    SetLogHandler({});
    SetLogFlusher({});
    SetLogPrinter([this](const std::string& line) {
      lines_.push_back(line);
      return true;
    });
  }

  std::vector<std::string> lines_;
};

TEST_F(LogTest, WritesAColouredLineToStandardOutput) {
  SetLogPrinter({});
  SetThreadDesc("Main");
  testing::internal::CaptureStdout();
  kLogger.W("{} apples", 3);
  EXPECT_THAT(testing::internal::GetCapturedStdout(),
              testing::MatchesRegex(
                  "\033\\[33m[-0-9]{10} [:.0-9]{12} \\[Main] W/Tag:3 apples\033\\[39m\n"));
}

TEST_F(LogTest, DropsRecordsBeforeFormattingThem) {
  int count = 0;
  SetLogEnabledLevel(LogLevel::kWarning);
  kLogger.I("{}", CountsFormatting{&count});
  kLogger.W("{}", CountsFormatting{&count});
  kLogger.E("raw {}");
  SetLogEnabled(false);
  kLogger.E("{}", CountsFormatting{&count});
  EXPECT_EQ(count, 1);
  EXPECT_THAT(lines_, ElementsAre(EndsWith("W/Tag:1"), EndsWith("E/Tag:raw {}")));

  SetLogEnabledLevel(LogLevel{-1});
  EXPECT_EQ(GetLogEnabledLevel(), LogLevel::kVerbose);
}

TEST_F(LogTest, AHandlerMayTakeARecordOver) {
  SetLogHandler([](const Log& record) { return record.message == "taken"; });
  kLogger.V("taken");
  kLogger.D("left");
  EXPECT_THAT(lines_, ElementsAre(EndsWith("D/Tag:left")));
}

TEST_F(LogTest, AHookThatCallsBackAborts) {
  SetLogHandler([](const Log& record) {
    LogPrint(record);
    return true;
  });
  EXPECT_DEATH(kLogger.E("loop"), "Do NOT print logs");
  SetLogFlusher(LogFlush);
  EXPECT_DEATH(LogFlush(), "'p == false' is false");
}

// A job sets its printer while threads of the process log: each printer must be gone, with what
// it holds, once the next is set, and no thread may run it after that.
TEST_F(LogTest, AHookIsReplacedUnderThreadsThatLog) {
  SetLogPrinter([](const std::string&) { return true; });
  std::atomic<bool> stop = false;
  std::vector<std::thread> threads;
  for (int i = 0; i < 4; ++i) {
    threads.emplace_back([&] {
      while (!stop) kLogger.I("busy");
    });
  }
  for (int round = 0; round < 200; ++round) {
    auto held = std::make_shared<std::atomic<int>>(0);
    SetLogPrinter([held](const std::string&) {
      ++*held;
      return true;
    });
    while (*held == 0) std::this_thread::yield();
    SetLogPrinter([](const std::string&) { return true; });
    const int printed = *held;
    ASSERT_EQ(held.use_count(), 1);
    std::this_thread::yield();
    ASSERT_EQ(*held, printed);
  }
  stop = true;
  for (std::thread& thread : threads) thread.join();
}

// A printer may wait for another thread that logs: hooks run on several threads at once.
TEST_F(LogTest, AHookMayWaitForAThreadThatLogs) {
  std::atomic<int> printed = 0;
  SetLogPrinter([&](const std::string& line) {
    ++printed;
    if (line.ends_with("outer")) std::thread([] { kLogger.I("inner"); }).join();
    return true;
  });
  kLogger.I("outer");
  EXPECT_EQ(printed, 2);
}

// Nor does a replacement that waits for that printer hold the other thread up, and a printer may
// flush the log.
TEST_F(LogTest, AWaitingReplacementHoldsNoHookUp) {
  std::atomic<int> printed = 0;
  std::thread replacement;
  SetLogPrinter([&](const std::string& line) {
    ++printed;
    LogFlush();
    if (!line.ends_with("outer")) return true;
    std::atomic<bool> replacing = false;
    replacement = std::thread([&] {
      replacing = true;
      SetLogPrinter([](const std::string&) { return true; });
    });
    while (!replacing) std::this_thread::yield();
    // Long enough for the replacement to wait; the test holds whether it has or not.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::thread([] { kLogger.I("inner"); }).join();
    return true;
  });
  kLogger.I("outer");
  replacement.join();
  EXPECT_EQ(printed, 2);
}

}  // namespace
}  // namespace brevane::docs
