#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <string>

#include "bedrock/intrinsic/thread_desc.h"
#include "collab/core/base/async/asio_executor.h"
#include "collab/core/base/async/job.h"
#include "collab/core/base/async/loop_thread.h"

namespace brevane::docs::async {
namespace {

using namespace std::chrono_literals;

TEST(AsioExecutorTest, TasksWaitForTheStartAndForTheirDelay) {
  const auto executor = std::make_shared<AsioExecutor>(AsioExecutorOptions{}, "");
  const Dispatcher dispatcher = executor->AsDispatcher();
  const auto name = LaunchOn({dispatcher}).Then([] { return std::string(GetThreadDesc()); });
  EXPECT_EQ(name.Wait(5ms).code(), TimedOutError.code);
  executor->Start();
  executor->Start();
  EXPECT_TRUE(name.Wait()->starts_with("AsioExe@0x"));
  EXPECT_TRUE(name.Wait()->ends_with("_0"));

  const auto begin = std::chrono::steady_clock::now();
  EXPECT_TRUE(LaunchOn({dispatcher, DelayKind::kDelayAfter, 20ms}).Wait().ok());
  EXPECT_GE(std::chrono::steady_clock::now() - begin, 20ms);
  // An hour after the epoch, not an hour from now.
  EXPECT_TRUE(LaunchOn({dispatcher, DelayKind::kDelayUntil, 1h}).Wait().ok());
}

TEST(AsioExecutorTest, StopReleasesTheTasksThatNeverRan) {
  auto executor = std::make_shared<AsioExecutor>(AsioExecutorOptions{}, "Pool");
  executor->StartOnFirstPost();
  executor->AsDispatcher().Post({.delay_kind = DelayKind::kDelayAfter, .delay = 1h},
                                [] { FAIL(); });
  executor->Stop();
  executor->AsDispatcher().Post({}, [] { FAIL(); });
  EXPECT_EQ(executor.use_count(), 1);
}

TEST(LoopThreadTest, DispatchRunsInlineOnlyOnTheLoop) {
  std::string order;
  std::promise<void> done;
  LoopThread loop("Loop");
  loop.Dispatch([&] {
    order += GetThreadDesc();
    loop.PostAfter(1ms, [&] { done.set_value(); });
    loop.PostAfter(-1ms, [&] { order += " posted"; });
    loop.Dispatch([&] { order += " inline"; });
    order += " end";
  });
  done.get_future().wait();
  std::promise<void> drained;
  loop.Post([&] { drained.set_value(); });
  drained.get_future().wait();
  EXPECT_EQ(order, "Loop inline end posted");

  EXPECT_TRUE(loop.Shutdown());
  EXPECT_FALSE(loop.Shutdown());
  EXPECT_TRUE(loop.IsShutdown());
  loop.Post([] { FAIL(); });
}

TEST(LoopThreadTest, MayBeDestroyedByItsOwnTask) {
  auto loop = std::make_unique<LoopThread>("");
  std::promise<void> posted;
  const auto destroyed = Dispatcher::Default().NewCompleter<void>();
  loop->Post([&, destroyed] {
    posted.get_future().wait();
    loop.reset();
    destroyed.Complete({});
  });
  posted.set_value();
  EXPECT_TRUE(destroyed.job().Wait().ok());
}

}  // namespace
}  // namespace brevane::docs::async
