#pragma once

#include <atomic>
#include <chrono>
#include <string>

#include "collab/core/base/async/dispatcher.h"
#include "collab/core/base/async/event_loop.h"

namespace brevane::docs {

// One named thread that runs tasks one at a time, in the order posted. Any thread may call any
// operation. Destruction stops the loop and waits for the running task, unless it is the caller.
class LoopThread {
 public:
  // Starts the thread. An empty name stands for "LoopThread@<address>".
  explicit LoopThread(std::string name);

  // Both only queue the task. A delay that is not positive means at once.
  void Post(async::Task task);
  void PostAfter(std::chrono::nanoseconds delay, async::Task task);

  // Runs `task` inline when called from a task of this loop, else queues it.
  void Dispatch(async::Task task);

  // Lets the running task finish; no other task runs any more. True for the first call only.
  bool Shutdown();
  bool IsShutdown() const { return shutdown_; }

 private:
  std::atomic<bool> shutdown_ = false;
  async::EventLoop loop_{1};
};

}  // namespace brevane::docs
