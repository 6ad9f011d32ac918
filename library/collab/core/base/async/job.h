// Jobs: handles on results that may not exist yet. Any thread may complete, wait for, chain or
// observe any job. Continuations and observers are always posted to a dispatcher, never run inline.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

#include "bedrock/error/error_or.h"
#include "collab/core/base/async/dispatcher.h"
#include "collab/core/base/async/job_state.h"

namespace brevane::docs::async {

template <typename T>
class Job;

// The state of a job together with its result, which never changes once the job is done.
template <typename T>
struct JobImpl final : JobState {
  using JobState::JobState;

  std::optional<ErrorOr<T>> result;
};

// The producing side of a job. If every copy is dropped before Complete, the job stays pending.
template <typename T>
class Completer {
 public:
  explicit Completer(std::shared_ptr<JobImpl<T>> impl) : impl_(std::move(impl)) {}

  // The first call wins; later ones change nothing and return false.
  bool Complete(ErrorOr<T> result) const {
    return impl_->Complete([&] { impl_->result.emplace(std::move(result)); });
  }

  Job<T> job() const { return Job<T>(impl_); }

 private:
  std::shared_ptr<JobImpl<T>> impl_;
};

// The result type of the job that follows a continuation returning R.
template <typename R>
struct JobTypeTraits {
  using Type = R;
};
template <typename T>
struct JobTypeTraits<ErrorOr<T>> {
  using Type = T;
};

// Calls a continuation with the upstream result, if it takes one.
template <typename F, typename T>
auto CallJobThenFn(F& f, const ErrorOr<T>& upstream) {
  if constexpr (std::is_invocable_v<F&, const ErrorOr<T>&>) {
    return f(upstream);
  } else {
    return f();
  }
}

// Copies share one result. A failure travels inside it.
template <typename T>
class Job {
 public:
  using Callback = std::function<void(const ErrorOr<T>&)>;

  // A job that is complete from birth, on the current dispatcher.
  explicit Job(ErrorOr<T> result)
      : impl_(std::make_shared<JobImpl<T>>(JobKind::kImmediate, Dispatcher::Current())) {
    Completer<T>(impl_).Complete(std::move(result));
  }
  explicit Job(std::shared_ptr<JobImpl<T>> impl) : impl_(std::move(impl)) {}

  bool Started() const { return impl_->Started(); }
  bool Done() const { return impl_->Done(); }
  const Dispatcher& GetDispatcher() const { return impl_->dispatcher(); }

  // Starts the nearest lazy job up the chain, this one included. False if there is none.
  bool Start() const { return impl_->Start(); }

  // The result, or error 35 while there is none.
  ErrorOr<T> Get() const { return Done() ? *impl_->result : JobNotCompletedError(); }

  // Blocks until the result exists, or fails with TimedOutError, which leaves the job as it is.
  // A lazy job is started, and waited for without a limit.
  ErrorOr<T> Wait(std::chrono::nanoseconds timeout = kWaitForever) const {
    return impl_->Wait(timeout) ? *impl_->result : JobExpiredError(timeout);
  }

  // Posts `callback` once the result exists. It runs on the options' dispatcher; else, for a job
  // complete from birth, on that job's; else on the current one of the thread that posts it.
  void WhenComplete(const AsyncOptions& options, Callback callback) const {
    impl_->WhenComplete(options, Observe(std::move(callback)));
  }

  // Runs `f` after this job, whatever its outcome, and returns the job of what `f` returns:
  // nothing, a value or an ErrorOr. `f` takes this job's ErrorOr or nothing.
  template <typename F>
  auto Then(const AsyncOptions& options, F f) const {
    using Returned = decltype(CallJobThenFn(f, std::declval<const ErrorOr<T>&>()));
    using R = typename JobTypeTraits<Returned>::Type;
    const bool lazy = options.launch_mode == LaunchMode::kLaunchLazy;
    const auto next =
        std::make_shared<JobImpl<R>>(lazy ? JobKind::kLazy : JobKind::kCompletable,
                                     options.dispatcher ? options.dispatcher : GetDispatcher());
    next->Follow(impl_, options, [f = std::move(f)](JobState& from, JobState& to) mutable {
      const ErrorOr<T>& upstream = *static_cast<JobImpl<T>&>(from).result;
      const Completer<R> completer(std::static_pointer_cast<JobImpl<R>>(to.shared_from_this()));
      if constexpr (std::is_void_v<Returned>) {
        CallJobThenFn(f, upstream);
        completer.Complete({});
      } else {
        completer.Complete(CallJobThenFn(f, upstream));
      }
    });
    return Job<R>(next);
  }

  // The same on this job's dispatcher.
  template <typename F>
    requires(!std::is_same_v<F, AsyncOptions>)
  auto Then(F f) const {
    return Then(AsyncOptions{.dispatcher = GetDispatcher()}, std::move(f));
  }

  // The same result, delivered on another dispatcher or after a delay.
  Job Then(const AsyncOptions& options) const {
    return Then(options, [](const ErrorOr<T>& result) { return result; });
  }

 private:
  static JobState::Observer Observe(Callback callback) {
    return [callback = std::move(callback)](JobState& job) {
      callback(*static_cast<JobImpl<T>&>(job).result);
    };
  }

  std::shared_ptr<JobImpl<T>> impl_;
};

template <typename T>
Completer<T> Dispatcher::NewCompleter() const {
  return Completer<T>(std::make_shared<JobImpl<T>>(JobKind::kCompletable, *this));
}

// The process-wide job that has already succeeded.
Job<void> GetJobZero();

// Succeeds on the options' dispatcher after the options' delay. Chain the real work after it.
Job<void> LaunchOn(const AsyncOptions& options);

}  // namespace brevane::docs::async
