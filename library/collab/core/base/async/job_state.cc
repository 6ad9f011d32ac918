/*
 * Carries a job from pending to done and hands it to its observers through a dispatcher. Complete
 * stores the result and takes the queued waiters under one mutex; WhenComplete checks done_ again
 * under that mutex, so an observer is either queued in time or posted at once. Follow builds
 * chains on these two, and a lazy job keeps its link in attach_ until Start runs it.
 */
#include "collab/core/base/async/job_state.h"

namespace brevane::docs::async {

bool JobState::Started() const {
  if (kind_ == JobKind::kCompletable) return origin_ != nullptr && origin_->Started();
  return kind_ == JobKind::kImmediate || started_;
}

bool JobState::Start() {
  if (kind_ == JobKind::kCompletable) return origin_ != nullptr && origin_->Start();
  if (kind_ == JobKind::kImmediate) return false;
  // The exchange lets one of several racing callers run attach_; emptying it also drops the
  // captured parent after the call.
  if (!started_.exchange(true)) std::exchange(attach_, nullptr)();
  return true;
}

bool JobState::Wait(std::chrono::nanoseconds timeout) {
  if (Done()) return true;
  // A lazy job ignores its timeout: Wait(0ns) starts it and blocks until it is done.
  if (kind_ == JobKind::kLazy) {
    Start();
    timeout = kWaitForever;
  }
  const auto done = [this] { return Done(); };
  const auto now = std::chrono::steady_clock::now();
  std::unique_lock lock(mutex_);
  // Compared before adding, because now + timeout would overflow for values near kWaitForever;
  // such a wait gets no deadline.
  if (timeout < std::chrono::steady_clock::time_point::max() - now) {
    return timeout.count() > 0 ? completed_.wait_until(lock, now + timeout, done) : done();
  }
  completed_.wait(lock, done);
  return true;
}

void JobState::WhenComplete(const AsyncOptions& options, Observer observer) {
  JobWaiter waiter{options, std::move(observer)};
  if (kind_ == JobKind::kImmediate && !options.dispatcher) waiter.options.dispatcher = dispatcher_;
  if (!Done()) {
    const std::lock_guard lock(mutex_);
    if (!Done()) {
      waiters_.push_back(std::move(waiter));
      return;
    }
  }
  Notify(std::move(waiter));
}

void JobState::Follow(const std::shared_ptr<JobState>& parent, const AsyncOptions& options,
                      Continuation continuation) {
  // Captures a bare this, since a shared pointer kept in attach_ would make the job own itself.
  auto attach = [this, parent, options, continuation = std::move(continuation)]() mutable {
    parent->WhenComplete(options,
                         [self = shared_from_this(), continuation = std::move(continuation)](
                             JobState& upstream) { continuation(upstream, *self); });
  };
  if (kind_ == JobKind::kLazy) {
    attach_ = std::move(attach);
    return;
  }
  origin_ = parent->kind_ == JobKind::kCompletable ? parent->origin_ : parent;
  attach();
}

bool JobState::Complete(const std::function<void()>& store_result) {
  std::vector<JobWaiter> waiters;
  {
    const std::lock_guard lock(mutex_);
    if (Done()) return false;
    // Runs before the release store, so whoever sees Done() also sees the result.
    store_result();
    done_.store(true, std::memory_order_release);
    waiters.swap(waiters_);
  }
  for (JobWaiter& waiter : waiters) Notify(std::move(waiter));
  completed_.notify_all();
  return true;
}

// The posted task holds self, which keeps the job alive until its observer has run.
void JobState::Notify(JobWaiter waiter) {
  const Dispatcher& given = waiter.options.dispatcher;
  (given ? given : Dispatcher::Current())
      .Post(waiter.options, [self = shared_from_this(), observer = std::move(waiter.observer)] {
        observer(*self);
      });
}

ErrorRef JobNotCompletedError() { return ResourceUnavailableError("Job not completed yet."); }

ErrorRef JobExpiredError(std::chrono::nanoseconds timeout) {
  return TimedOutError("Job expired, timeout={}us",
                       std::chrono::duration_cast<std::chrono::microseconds>(timeout).count());
}

}  // namespace brevane::docs::async
