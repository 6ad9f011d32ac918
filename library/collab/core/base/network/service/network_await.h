// Waiting until the actual network reaches a status, as a one-shot callback with a time limit and
// cancellation.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

#include "bedrock/error/error_or.h"
#include "collab/core/base/network/service/connectivity_service.h"

namespace brevane::docs::core::network {

// The handle of a wait.
class AwaitWrapper {
 public:
  virtual ~AwaitWrapper() = default;
  // Ends a wait that is still waiting: the runnable gets CancelledError. False once it has ended.
  virtual bool Cancel() = 0;
};

// One wait. Its runnable is called exactly once: with success (on the default dispatcher) when
// the actual network reaches the target and the interceptor, if any, accepts it; with
// TimedOutError (on the thread of the time-out) after the time limit; or with CancelledError (on
// the default dispatcher). While waiting the service keeps the job alive, so a caller may drop
// the handle.
class NetworkStateJob : public AwaitWrapper, public std::enable_shared_from_this<NetworkStateJob> {
 public:
  using Interceptor = std::function<bool(const NetworkInfo&)>;
  using Runnable = std::function<void(ErrorOr<void>)>;

  // `job` must not be empty. A time limit of 0 or less means none.
  NetworkStateJob(NetworkStatus target, Interceptor interceptor, Runnable job,
                  std::chrono::nanoseconds time_limit);
  ~NetworkStateJob() override;

  void Start();
  bool Cancel() override;

 private:
  bool Accepts(const NetworkInfo& info) const;
  void Perform();
  void OnTimeout();
  void Clear();

  const NetworkStatus target_;
  const Interceptor interceptor_;
  const Runnable job_;
  const std::chrono::nanoseconds time_limit_;
  std::atomic<int32_t> subscription_ = 0;
  std::atomic<bool> done_ = false;
};

// Waits until the actual network is available (and `interceptor`, if given, accepts it).
std::shared_ptr<NetworkStateJob> WaitUntilNetworkAvailable(
    NetworkStateJob::Runnable runnable, std::chrono::nanoseconds time_limit,
    NetworkStateJob::Interceptor interceptor = {});
// Waits until the actual network is unavailable.
std::shared_ptr<NetworkStateJob> WaitUntilNetworkUnAvailable(NetworkStateJob::Runnable runnable,
                                                             std::chrono::nanoseconds time_limit);

}  // namespace brevane::docs::core::network
