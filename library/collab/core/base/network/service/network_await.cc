/*
 * Runs one-shot waits for a network status. A factory creates the job in a shared_ptr, which Start
 * needs for shared_from_this, and Start then looks at the current state, arms the timer,
 * subscribes and looks again. Success, time-out and cancellation compete for done_: whoever turns
 * it from false to true removes the subscription and calls the runnable, and the others return
 * without effect.
 */
#include "collab/core/base/network/service/network_await.h"

#include <utility>

#include "bedrock/intrinsic/check.h"
#include "collab/core/base/async/job.h"

namespace brevane::docs::core::network {
namespace {

const async::AsyncOptions kOnDefault{.dispatcher = async::Dispatcher::Default()};

// Runs `task` on the default dispatcher, never inline.
void PostToDefault(std::function<void()> task) {
  async::LaunchOn(kOnDefault).Then(kOnDefault, std::move(task));
}

}  // namespace

NetworkStateJob::NetworkStateJob(NetworkStatus target, Interceptor interceptor, Runnable job,
                                 std::chrono::nanoseconds time_limit)
    : target_(target),
      interceptor_(std::move(interceptor)),
      job_(std::move(job)),
      time_limit_(time_limit) {
  CHECK_NOT_FALSE(static_cast<bool>(job_), "runnable is invalid!");
}

NetworkStateJob::~NetworkStateJob() { Clear(); }

// The interceptor is asked only when the status already matches, so it never sees a network in
// another state.
bool NetworkStateJob::Accepts(const NetworkInfo& info) const {
  return info.status == target_ && (!interceptor_ || interceptor_(info));
}

void NetworkStateJob::Start() {
  const std::shared_ptr<ConnectivityService> service = ConnectivityService::Global();
  // Ends here without a timer or a subscription when the target is already met.
  if (Accepts(service->GetActualNetworkInfo())) return Perform();

  if (time_limit_.count() > 0) {
    async::LaunchOn(kOnDefault)
        .Then({.dispatcher = async::Dispatcher::Default(),
               .delay_kind = async::DelayKind::kDelayAfter,
               .delay = time_limit_},
              [weak = weak_from_this()] {
                // The timer holds the job weakly, so a wait that ended early is not kept in memory
                // until its limit passes.
                if (const auto self = weak.lock()) self->OnTimeout();
              });
  }

  const int32_t id =
      service->AddObserver([self = shared_from_this()](const NetworkInfo&, const NetworkInfo& now) {
        if (self->Accepts(now)) self->Perform();
      });
  subscription_ = id;
  // The wait may have ended before its id was stored, leaving the subscription behind.
  if (done_) Clear();

  // A change between the first look and the subscription is not missed.
  if (Accepts(service->GetActualNetworkInfo())) Perform();
}

void NetworkStateJob::Perform() {
  if (done_.exchange(true)) return;
  Clear();
  // The task carries a copy of the runnable, so it does not depend on the job still existing when
  // it runs.
  PostToDefault([job = job_] { job(ErrorOr<void>()); });
}

void NetworkStateJob::OnTimeout() {
  if (done_.exchange(true)) return;
  Clear();
  job_(ErrorOr<void>(TimedOutError()));
}

bool NetworkStateJob::Cancel() {
  if (done_.exchange(true)) return false;
  Clear();
  // The task holds the job itself, because it reads job_ later, when the caller may have dropped
  // the handle.
  PostToDefault([self = shared_from_this()] { self->job_(ErrorOr<void>(CancelledError())); });
  return true;
}

void NetworkStateJob::Clear() {
  // 0 means no subscription. Swapping it in lets Start, an ending and the destructor all call
  // this, while one id is removed just once.
  const int32_t subscription = subscription_.exchange(0);
  if (subscription != 0) ConnectivityService::Global()->RemoveObserver(subscription);
}

std::shared_ptr<NetworkStateJob> WaitUntilNetworkAvailable(
    NetworkStateJob::Runnable runnable, std::chrono::nanoseconds time_limit,
    NetworkStateJob::Interceptor interceptor) {
  auto job = std::make_shared<NetworkStateJob>(NetworkStatus::kAvailable, std::move(interceptor),
                                               std::move(runnable), time_limit);
  job->Start();
  return job;
}

std::shared_ptr<NetworkStateJob> WaitUntilNetworkUnAvailable(NetworkStateJob::Runnable runnable,
                                                             std::chrono::nanoseconds time_limit) {
  auto job = std::make_shared<NetworkStateJob>(NetworkStatus::kUnavailable, nullptr,
                                               std::move(runnable), time_limit);
  job->Start();
  return job;
}

}  // namespace brevane::docs::core::network
