/*
 * Checks that a thread's latest description wins, that the system holds only a shortened copy, and
 * that an answer about another thread outlives it.
 */
#include "bedrock/intrinsic/thread_desc.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <thread>

namespace brevane::docs {
namespace {

TEST(ThreadDescTest, OtherThreadsKeepTheirFirstAnswer) {
  const ThreadId self = pthread_self();
  SetThreadDesc("first");
  SetThreadDesc("longer than a system name");
  EXPECT_EQ(GetThreadDesc(), "longer than a system name");
  // Linux keeps a thread name in 16 bytes with its terminator, so 15 characters remain.
  EXPECT_EQ(intrinsic::GetThreadDescBySystem(self), "longer than a s");

  ThreadId other;
  std::thread([&] {
    EXPECT_EQ(GetThreadDesc(self), "longer than a system name");
    other = pthread_self();
    SetThreadDesc("worker");
  }).join();
  EXPECT_EQ(GetThreadDesc(other), "worker");

  // This one is likely to get the handle of the last.
  std::thread([] {
    // A thread inherits its creator's system name, which would otherwise be found before the
    // handle.
    pthread_setname_np(pthread_self(), "");
    EXPECT_THAT(std::string(GetThreadDesc()), testing::MatchesRegex("0x[0-9a-f]+"));
    SetThreadDesc("successor");
  }).join();
  EXPECT_EQ(GetThreadDesc(other), "worker");
}

}  // namespace
}  // namespace brevane::docs
