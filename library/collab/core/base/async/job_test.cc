/*
 * Exercises jobs through their public interface, with real executors and threads. The cases cover
 * timeouts and first-result-wins, how failures pass through continuations, which thread a
 * continuation runs on, lazy starting, and observers that register while two producers race.
 * Thread names serve as evidence of the dispatcher used.
 */
#include "collab/core/base/async/job.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "bedrock/intrinsic/thread_desc.h"
#include "collab/core/base/async/asio_executor.h"

namespace brevane::docs::async {
namespace {

using namespace std::chrono_literals;

std::string ThreadName() { return std::string(GetThreadDesc()); }

Dispatcher StartExecutor(const std::string& name) {
  const auto executor = std::make_shared<AsioExecutor>(AsioExecutorOptions{}, name);
  executor->Start();
  return executor->AsDispatcher();
}

TEST(JobTest, PendingJobTimesOutAndKeepsItsFirstResult) {
  const auto completer = Dispatcher::Default().NewCompleter<std::string>();
  const Job<std::string> job = completer.job();
  // A completer's job has no origin to ask, so it never counts as started, even though it can be
  // completed.
  EXPECT_FALSE(job.Started());
  EXPECT_EQ(job.Get().ToString(), "[35]Job not completed yet.");
  EXPECT_EQ(job.Wait(0ns).ToString(), "[60]Job expired, timeout=0us");
  // The message truncates to whole microseconds, so 1500ns reads as 1us.
  EXPECT_EQ(job.Wait(1500ns).ToString(), "[60]Job expired, timeout=1us");

  std::thread producer([&] { EXPECT_TRUE(completer.Complete("first")); });
  // One nanosecond short of forever would still overflow when added to the current time, so this
  // takes the wait without a deadline.
  EXPECT_EQ(*job.Wait(kWaitForever - 1ns), "first");
  producer.join();
  EXPECT_FALSE(completer.Complete("second"));
  EXPECT_EQ(*job.Get(), "first");
}

TEST(JobTest, ContinuationsSeeFailuresAndMakeTheirOwnResults) {
  const Job<int> failed(NotFoundError());
  EXPECT_TRUE(failed.Then([] {}).Wait().ok());
  EXPECT_EQ(*failed.Then([](const ErrorOr<int>& result) { return result.code(); }).Wait(), 2);
  // With options but no function, Then passes the parent's failure on unchanged.
  EXPECT_EQ(failed.Then(AsyncOptions{}).Wait().code(), 2);
  EXPECT_EQ(failed.Then([]() -> ErrorOr<void> { return CancelledError(); }).Wait().code(), 89);
}

TEST(JobTest, ContinuationsRunOnTheRightDispatcher) {
  const Job<void> on_a = LaunchOn({.dispatcher = StartExecutor("A")});
  EXPECT_EQ(*on_a.Then(ThreadName).Wait(), "A_0");
  EXPECT_EQ(*on_a.Then({.dispatcher = StartExecutor("B")}).Then(ThreadName).Wait(), "B_0");

  // A job that is complete from birth stays with the executor that made it.
  const Job<int> born_on_a = *on_a.Then([] { return Job<int>(1); }).Wait();
  // Neither the options nor the calling thread names A here; WhenComplete falls back to the
  // dispatcher stored in the immediate job.
  EXPECT_EQ(*born_on_a.Then(AsyncOptions{}, ThreadName).Wait(), "A_0");
  EXPECT_TRUE(Job<int>(1).Then(ThreadName).Wait()->starts_with("DefaultAsioExecutor_"));
}

TEST(JobTest, LazyContinuationWaitsToBeStarted) {
  const Dispatcher serial = StartExecutor("Serial");
  const AsyncOptions lazily = {.dispatcher = serial, .launch_mode = LaunchMode::kLaunchLazy};
  const Job<int> lazy = GetJobZero().Then(lazily, [] { return 7; });
  const Job<int> last = lazy.Then(AsyncOptions{}).Then(AsyncOptions{});
  // Runs a job through the same executor first, giving a function posted too early the chance to
  // show itself.
  ASSERT_TRUE(LaunchOn({.dispatcher = serial}).Wait().ok());
  EXPECT_FALSE(last.Started());
  EXPECT_FALSE(lazy.Done());

  // Two completable jobs lie between last and lazy; both share lazy as their origin_, so starting
  // the last one starts the lazy one.
  EXPECT_TRUE(last.Start());
  EXPECT_TRUE(lazy.Started());
  EXPECT_EQ(*last.Wait(), 7);

  // A zero timeout would expire on any other pending job, but a lazy one is started and waited
  // for.
  EXPECT_EQ(*GetJobZero().Then(lazily, [] { return 8; }).Wait(0ns), 8);
}

TEST(JobTest, EveryObserverHearsOnceWhileCompletionRaces) {
  for (int round = 0; round < 200; ++round) {
    const auto completer = Dispatcher::Default().NewCompleter<int>();
    std::atomic<int> winners = 0;
    std::vector<std::thread> producers;
    for (int i = 0; i < 2; ++i)
      producers.emplace_back([&, i] { winners += completer.Complete(i); });
    std::vector<Job<int>> followers;
    for (int i = 0; i < 4; ++i) followers.push_back(completer.job().Then(AsyncOptions{}));
    // Followers may register before, during or after completion; one lost between the done check
    // and the queue would stay pending here.
    for (const Job<int>& job : followers) EXPECT_EQ(*job.Wait(), *completer.job().Wait());
    for (std::thread& producer : producers) producer.join();
    EXPECT_EQ(winners, 1);
  }
}

}  // namespace
}  // namespace brevane::docs::async
