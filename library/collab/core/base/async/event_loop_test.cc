#include <gtest/gtest.h>
#include <pthread.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <memory>
#include <new>
#include <string>

#include "bedrock/intrinsic/out_of_memory_end.h"
#include "bedrock/intrinsic/testing/address_space.h"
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

// With no room for a thread's stack, as under a limit on the process's memory: the exit status
// names the step that failed.
int WithoutThreads() {
  const auto executor = std::make_shared<AsioExecutor>(AsioExecutorOptions{}, "");
  const Dispatcher dispatcher = executor->AsDispatcher();
  // Stacks bigger than any that the threads of earlier tests leave cached for reuse.
  pthread_attr_t bigger;
  if (pthread_attr_init(&bigger) != 0 || pthread_attr_setstacksize(&bigger, 64 << 20) != 0 ||
      pthread_setattr_default_np(&bigger) != 0) {
    return 1;
  }
  if (!testing::LimitAddressSpaceToRoomFor(1 << 20)) return 1;
  executor->Start();
  bool ran = false;
  dispatcher.Post({}, [&] { ran = true; });
  if (!ran) return 2;
  // A delayed task runs too, once its time has come: a time limit still ends its wait.
  for (const DelayKind kind : {DelayKind::kDelayAfter, DelayKind::kDelayUntil}) {
    ran = false;
    const auto begin = std::chrono::steady_clock::now();
    const std::chrono::nanoseconds delay =
        kind == DelayKind::kDelayAfter ? std::chrono::nanoseconds(20ms)
                                       : std::chrono::system_clock::now().time_since_epoch() + 20ms;
    dispatcher.Post({.delay_kind = kind, .delay = delay}, [&] { ran = true; });
    if (!ran) return 3;
    if (std::chrono::steady_clock::now() - begin < 15ms) return 4;
  }
  return 0;
}

TEST(AsioExecutorTest, RunsEveryTaskOnThePosterWhereNoThreadCanStart) {
  EXPECT_EXIT(_exit(WithoutThreads()), ::testing::ExitedWithCode(0), "");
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

constexpr int kJobEnded = 42;

[[noreturn]] void EndTheJob() { _exit(kJobEnded); }

// A task of a loop's thread is the job's work as much as what its own thread does: memory that
// runs out in it ends the job there, and is not unwound through the task.
int ATaskOutOfMemory() {
  LoopThread loop("Task");
  std::promise<void> started;
  loop.Post([&started] { started.set_value(); });
  started.get_future().wait();
  SetOutOfMemoryEnd(EndTheJob);
  if (!testing::LimitAddressSpaceToRoomFor(size_t{64} << 20)) return 1;
  std::promise<bool> unwound;
  loop.Post([&unwound] {
    try {
      testing::AllocateBeyondRoom(size_t{1} << 30);
      unwound.set_value(false);
    } catch (const std::bad_alloc&) {
      unwound.set_value(true);
    }
  });
  return unwound.get_future().get() ? 2 : 3;
}

TEST(LoopThreadTest, MemoryThatRunsOutInATaskEndsTheJob) {
  EXPECT_EXIT(_exit(ATaskOutOfMemory()), ::testing::ExitedWithCode(kJobEnded), "");
}

}  // namespace
}  // namespace brevane::docs::async
