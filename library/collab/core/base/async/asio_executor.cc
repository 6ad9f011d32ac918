#include "collab/core/base/async/asio_executor.h"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <new>
#include <system_error>
#include <thread>
#include <utility>

#include "collab/core/base/async/event_loop.h"

namespace brevane::docs::async {
namespace {

std::chrono::system_clock::time_point SinceTheEpoch(std::chrono::nanoseconds delay) {
  return std::chrono::system_clock::time_point(
      std::chrono::duration_cast<std::chrono::microseconds>(delay));
}

}  // namespace

AsioExecutor::AsioExecutor(const AsioExecutorOptions& options, std::string name)
    : options_(options),
      name_(name.empty() ? fmt::format("AsioExe@{}", fmt::ptr(this)) : std::move(name)),
      loop_(std::make_shared<EventLoop>(options.concurrency_hint)) {}

AsioExecutor::~AsioExecutor() { Stop(); }

const std::shared_ptr<AsioExecutor>& AsioExecutor::GetDefault() {
  static const auto* const executor = [] {
    const uint32_t threads = std::max(1u, std::thread::hardware_concurrency());
    auto made = std::make_shared<AsioExecutor>(
        AsioExecutorOptions{.concurrency_hint = threads, .thread_count = threads},
        "DefaultAsioExecutor");
    made->StartOnFirstPost();
    return new std::shared_ptr<AsioExecutor>(std::move(made));
  }();
  return *executor;
}

void AsioExecutor::Start() {
  const std::lock_guard lock(mutex_);
  StartLocked();
}

void AsioExecutor::StartOnFirstPost() {
  const std::lock_guard lock(mutex_);
  start_on_post_ = true;
}

void AsioExecutor::StartLocked() {
  if (loop_ == nullptr || std::exchange(started_, true)) return;
  uint32_t started = 0;
  // The system refuses a thread where it cannot map its stack, as under a limit on the process's
  // memory (ulimit -v): the threads that did start do the work, or else the callers themselves.
  try {
    for (; started < options_.thread_count; ++started) {
      loop_->AddThread(fmt::format("{}_{}", name_, started));
    }
  } catch (const std::system_error&) {
  } catch (const std::bad_alloc&) {
  }
  run_inline_ = started == 0;
}

void AsioExecutor::Stop() {
  std::shared_ptr<EventLoop> loop;
  {
    const std::lock_guard lock(mutex_);
    loop = std::move(loop_);
  }
  // Queued tasks hold this executor, so letting go of the loop also breaks that cycle.
  if (loop != nullptr) loop->StopAndJoin();
}

void AsioExecutor::Post(const AsyncOptions& options, Task task) {
  std::shared_ptr<EventLoop> loop;
  bool run_inline = false;
  {
    const std::lock_guard lock(mutex_);
    if (start_on_post_) StartLocked();
    loop = loop_;
    run_inline = run_inline_;
  }
  if (loop == nullptr) return;

  if (run_inline) {
    // No thread of this executor will ever run it, so the poster does once its time comes: a time
    // limit must still end what it limits.
    if (options.delay.count() != 0) {
      if (options.delay_kind == DelayKind::kDelayAfter) {
        std::this_thread::sleep_for(options.delay);
      } else {
        std::this_thread::sleep_until(SinceTheEpoch(options.delay));
      }
    }
    task();
  } else if (options.delay.count() == 0) {
    loop->Post(std::move(task));
  } else if (options.delay_kind == DelayKind::kDelayAfter) {
    loop->PostAfter(options.delay, std::move(task));
  } else {
    loop->PostAt(SinceTheEpoch(options.delay), std::move(task));
  }
}

Dispatcher AsioExecutor::AsDispatcher() { return Dispatcher(shared_from_this()); }

}  // namespace brevane::docs::async
