/*
 * Makes a task's executor the current one of its thread for as long as the task runs. Post wraps
 * the task in a guard that sets a thread-local pointer, and Current reads that pointer or falls
 * back to the default executor.
 */
#include "collab/core/base/async/dispatcher.h"

#include "collab/core/base/async/asio_executor.h"

namespace brevane::docs::async {
namespace {

// The top of this thread's executor stack; the guards on the call stack remember the rest.
thread_local Executor* current_executor = nullptr;

class ExecutorStackGuard {
 public:
  explicit ExecutorStackGuard(Executor* executor)
      : outer_(std::exchange(current_executor, executor)) {}
  ExecutorStackGuard(const ExecutorStackGuard&) = delete;
  ExecutorStackGuard& operator=(const ExecutorStackGuard&) = delete;
  // Also runs when the task throws, so an enclosing task gets its own executor back.
  ~ExecutorStackGuard() { current_executor = outer_; }

 private:
  Executor* const outer_;
};

}  // namespace

Dispatcher Dispatcher::Default() { return AsioExecutor::GetDefault()->AsDispatcher(); }

Dispatcher Dispatcher::IO() { return Default(); }

Dispatcher Dispatcher::Current() {
  return current_executor != nullptr ? current_executor->AsDispatcher() : Default();
}

void Dispatcher::Post(const AsyncOptions& options, Task task) const {
  // The closure shares ownership, so the guard's raw pointer stays valid throughout the task.
  executor_->Post(options, [executor = executor_, task = std::move(task)] {
    const ExecutorStackGuard guard(executor.get());
    task();
  });
}

}  // namespace brevane::docs::async
