#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "collab/core/base/async/dispatcher.h"

namespace brevane::docs::async {

// An Asio event loop with the threads that run it: what AsioExecutor and LoopThread are made of.
// It keeps running while idle. Tasks that have not run are destroyed with the loop.
class EventLoop {
 public:
  explicit EventLoop(uint32_t concurrency_hint);
  ~EventLoop();

  // The owner serialises these two. A thread never joins itself: called from one of the loop's
  // tasks, StopAndJoin detaches that thread, which ends when the task returns.
  void AddThread(std::string description);
  void StopAndJoin();

  // Any thread may call these.
  void Stop();
  void Post(Task task);
  void Dispatch(Task task);  // inline when called from one of the loop's tasks
  void PostAfter(std::chrono::nanoseconds delay, Task task);
  void PostAt(std::chrono::system_clock::time_point time, Task task);

 private:
  struct AsioRuntime;

  std::shared_ptr<AsioRuntime> runtime_;  // shared with the threads, which may outlive this
  std::vector<std::thread> threads_;
};

}  // namespace brevane::docs::async
