/*
 * Runs posted and timed tasks on one Asio context served by the added threads. The context sits in
 * a runtime that each thread co-owns, so a thread detached during StopAndJoin can still finish on
 * it.
 */
#include "collab/core/base/async/event_loop.h"

#include <asio/dispatch.hpp>
#include <asio/executor_work_guard.hpp>
#include <asio/io_context.hpp>
#include <asio/post.hpp>
#include <asio/steady_timer.hpp>
#include <asio/system_timer.hpp>
#include <utility>

#include "bedrock/intrinsic/out_of_memory_end.h"
#include "bedrock/intrinsic/thread_desc.h"

namespace brevane::docs::async {
namespace {

template <typename Timer, typename Expiry>
void RunOnExpiry(asio::io_context& context, Expiry expiry, Task task) {
  auto timer = std::make_shared<Timer>(context, expiry);
  // The handler owns its timer; otherwise the timer would die on return and cancel the wait. The
  // error code is ignored, so a cancelled wait would run the task early.
  timer->async_wait([timer, task = std::move(task)](const asio::error_code&) { task(); });
}

}  // namespace

struct EventLoop::AsioRuntime {
  explicit AsioRuntime(int concurrency_hint) : context(concurrency_hint) {}

  asio::io_context context;
  // Counts as outstanding work, so run() does not return while the queue is empty.
  asio::executor_work_guard<asio::io_context::executor_type> work{context.get_executor()};
};

EventLoop::EventLoop(uint32_t concurrency_hint)
    : runtime_(std::make_shared<AsioRuntime>(static_cast<int>(concurrency_hint))) {}

EventLoop::~EventLoop() { StopAndJoin(); }

void EventLoop::AddThread(std::string description) {
  threads_.emplace_back([runtime = runtime_, description = std::move(description)] {
    // The loop's tasks are the job's work: memory that runs out in one ends the job as it would on
    // the job's own thread, rather than unwinding through what the failure left broken.
    const OutOfMemoryEndsJob scope;
    SetThreadDesc(description);
    runtime->context.run();
  });
}

void EventLoop::StopAndJoin() {
  // Stopping comes first: the work guard keeps run() going, and the joins would otherwise never
  // end.
  Stop();
  // Leaves the member empty, so the destructor's call after an explicit one finds nothing to join.
  for (std::thread& thread : std::exchange(threads_, {})) {
    if (thread.get_id() == std::this_thread::get_id()) {
      thread.detach();
    } else {
      thread.join();
    }
  }
}

void EventLoop::Stop() { runtime_->context.stop(); }

void EventLoop::Post(Task task) { asio::post(runtime_->context, std::move(task)); }

void EventLoop::Dispatch(Task task) { asio::dispatch(runtime_->context, std::move(task)); }

void EventLoop::PostAfter(std::chrono::nanoseconds delay, Task task) {
  RunOnExpiry<asio::steady_timer>(runtime_->context, delay, std::move(task));
}

void EventLoop::PostAt(std::chrono::system_clock::time_point time, Task task) {
  RunOnExpiry<asio::system_timer>(runtime_->context, time, std::move(task));
}

}  // namespace brevane::docs::async
