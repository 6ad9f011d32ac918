#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

namespace brevane::docs::async {

class Executor;
struct AsyncOptions;
template <typename T>
class Completer;

using Task = std::function<void()>;

// A shared reference to an executor. A default-constructed dispatcher is empty: "not given".
class Dispatcher {
 public:
  Dispatcher() = default;
  explicit Dispatcher(std::shared_ptr<Executor> executor) : executor_(std::move(executor)) {}

  // Both stand for the process default executor, whose threads start with its first task.
  static Dispatcher Default();
  static Dispatcher IO();

  // The dispatcher of the task that the calling thread is running, else Default().
  static Dispatcher Current();

  // Queues `task`; it never runs inside this call. While it runs, this is the current dispatcher.
  // The dispatcher must not be empty.
  void Post(const AsyncOptions& options, Task task) const;

  // The producing side of a new pending job on this dispatcher. Defined in job.h.
  template <typename T>
  Completer<T> NewCompleter() const;

  explicit operator bool() const { return executor_ != nullptr; }
  bool operator==(const Dispatcher&) const = default;

 private:
  std::shared_ptr<Executor> executor_;
};

enum class DelayKind : int32_t {
  kDelayNone = 0,
  kDelayAfter = 1,  // `delay` from now, on the steady clock
  kDelayUntil = 2,  // when the system clock reaches `delay` after the Unix epoch
};

enum class LaunchMode : uint32_t {
  kLaunchEager = 0,
  kLaunchLazy = 2,  // a continuation is attached only when its job is started or waited for
};

struct AsyncOptions {
  Dispatcher dispatcher = {};
  DelayKind delay_kind = DelayKind::kDelayNone;
  std::chrono::nanoseconds delay = {};  // 0 means at once, whatever the kind
  LaunchMode launch_mode = LaunchMode::kLaunchEager;
};

// Runs tasks off the caller's thread. Executors are always owned by a shared pointer.
class Executor {
 public:
  virtual ~Executor() = default;

  // Runs `task` after the options' delay, never inside this call.
  virtual void Post(const AsyncOptions& options, Task task) = 0;
  virtual Dispatcher AsDispatcher() = 0;
};

}  // namespace brevane::docs::async
