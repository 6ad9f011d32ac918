/*
 * Wraps a one-thread event loop, forwarding tasks to it and naming its thread after its own
 * address when given no name.
 */
#include "collab/core/base/async/loop_thread.h"

#include <fmt/format.h>

#include <utility>

namespace brevane::docs {

LoopThread::LoopThread(std::string name) {
  loop_.AddThread(name.empty() ? fmt::format("LoopThread@{}", fmt::ptr(this)) : std::move(name));
}

void LoopThread::Post(async::Task task) { loop_.Post(std::move(task)); }

void LoopThread::PostAfter(std::chrono::nanoseconds delay, async::Task task) {
  if (delay.count() <= 0) return Post(std::move(task));
  loop_.PostAfter(delay, std::move(task));
}

void LoopThread::Dispatch(async::Task task) { loop_.Dispatch(std::move(task)); }

bool LoopThread::Shutdown() {
  // The exchange picks one winner among concurrent callers, so Stop is called from here just once.
  if (shutdown_.exchange(true)) return false;
  loop_.Stop();
  return true;
}

}  // namespace brevane::docs
