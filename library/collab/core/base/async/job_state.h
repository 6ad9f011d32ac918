#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "bedrock/error/error.h"
#include "collab/core/base/async/dispatcher.h"

namespace brevane::docs::async {

inline constexpr std::chrono::nanoseconds kWaitForever = std::chrono::nanoseconds::max();

enum class JobKind {
  kImmediate,    // complete from birth
  kCompletable,  // completed by its completer or by the continuation it stands for
  kLazy,         // the same, but the continuation is attached only when the job is started
};

// All of a job that does not depend on its result type. Use it through job.h.
class JobState : public std::enable_shared_from_this<JobState> {
 public:
  // Jobs are passed in rather than captured, so that no job holds itself.
  using Observer = std::function<void(JobState& job)>;
  using Continuation = std::function<void(JobState& parent, JobState& job)>;

  JobState(JobKind kind, Dispatcher dispatcher) : kind_(kind), dispatcher_(std::move(dispatcher)) {}

  const Dispatcher& dispatcher() const { return dispatcher_; }
  bool Done() const { return done_.load(std::memory_order_acquire); }
  bool Started() const;
  bool Start();

  // Whether the job is done on return.
  bool Wait(std::chrono::nanoseconds timeout);

  void WhenComplete(const AsyncOptions& options, Observer observer);

  // Has `continuation` complete this job after `parent`. Called once, before the job is shared.
  void Follow(const std::shared_ptr<JobState>& parent, const AsyncOptions& options,
              Continuation continuation);

  // For the first caller only: runs `store_result`, releases the waiters and returns true.
  bool Complete(const std::function<void()>& store_result);

 private:
  struct JobWaiter {
    AsyncOptions options;
    Observer observer;
  };

  void Notify(JobWaiter waiter);

  const JobKind kind_;
  const Dispatcher dispatcher_;

  // The job that decides Started and Start: the nearest one up the chain that is not completable.
  std::shared_ptr<JobState> origin_;
  std::atomic<bool> started_ = false;
  std::function<void()> attach_;  // of a lazy job that has not been started

  std::mutex mutex_;
  std::condition_variable completed_;
  std::atomic<bool> done_ = false;
  std::vector<JobWaiter> waiters_;
};

// What Get and Wait answer for a pending job.
ErrorRef JobNotCompletedError();
ErrorRef JobExpiredError(std::chrono::nanoseconds timeout);

}  // namespace brevane::docs::async
