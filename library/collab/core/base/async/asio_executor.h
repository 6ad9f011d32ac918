#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "collab/core/base/async/dispatcher.h"

namespace brevane::docs::async {

class EventLoop;

struct AsioExecutorOptions {
  uint32_t concurrency_hint = 1;
  uint32_t thread_count = 1;
  bool option_flag = false;  // carried for the embedding application; nothing acts on it
};

// A pool of threads named "<name>_<index>" that run one event loop. With more than one thread,
// tasks run concurrently and in no fixed order. Any thread may call any operation.
class AsioExecutor final : public Executor, public std::enable_shared_from_this<AsioExecutor> {
 public:
  // Starts no thread. An empty name stands for "AsioExe@<address>".
  AsioExecutor(const AsioExecutorOptions& options, std::string name);
  ~AsioExecutor() override;

  // The process default executor, with one thread per hardware thread. Never destroyed.
  static const std::shared_ptr<AsioExecutor>& GetDefault();

  // Starts the threads, once. Tasks posted earlier have waited for this. Where the system starts
  // none of them (it has no memory for their stacks), each task posted from then on runs on the
  // thread that posts it, before Post returns: at once, or once its delay has passed.
  void Start();

  // Like Start(), but an executor that never gets a task never gets a thread.
  void StartOnFirstPost();

  // Waits for the running tasks (except the caller's own) and destroys the others unrun, as it
  // does every task posted later. Final.
  void Stop();

  void Post(const AsyncOptions& options, Task task) override;
  Dispatcher AsDispatcher() override;

 private:
  void StartLocked();

  const AsioExecutorOptions options_;
  const std::string name_;

  std::mutex mutex_;
  std::shared_ptr<EventLoop> loop_;  // null once stopped
  bool started_ = false;
  bool start_on_post_ = false;
  bool run_inline_ = false;  // no thread could be started
};

}  // namespace brevane::docs::async
