// Runs tasks by priority on a persistent pool of threads, with a limit on the tasks in flight, and
// an urgent lane: one extra thread, started on demand, for urgent tasks that find the pool full.
//
//   auto scheduler = std::make_shared<PriorityScheduler>(4, 4, "download");
//   scheduler->Commit(task);            // a PriorityTask of your own, at its priority 1
//   scheduler->Commit(Priority{2}, fn);  // a function, urgently
//   scheduler->Quit();                   // before the last reference is dropped
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "collab/core/base/network/scheduler/priority_queue.h"

namespace brevane::docs::scheduler {

// A greater value is more urgent.
enum class Priority : int32_t {};

inline constexpr Priority kDefaultPriority{1};
// The only priority that the urgent lane serves.
inline constexpr Priority kUrgentPriority{2};

class PriorityScheduler;

// One run of work. A task is in flight from the moment a thread takes it until it reports its
// completion: at once when OnStart returns, or, for a self-completing task, whenever it calls
// Complete() (from any thread). A task object serves one run; it cannot be committed again once
// it has started or been stopped.
class PriorityTask {
 public:
  PriorityTask() = default;
  explicit PriorityTask(std::function<void()> fn) : task_fn(std::move(fn)) {}
  virtual ~PriorityTask() = default;

  PriorityTask(const PriorityTask&) = delete;
  PriorityTask& operator=(const PriorityTask&) = delete;

  // Runs on a scheduler thread, with no lock held. The base calls `task_fn` when it is set.
  virtual void OnStart();
  // Called once when the task is cancelled, or dropped by Quit, before it started. It may run
  // under the scheduler's lock, so it must not call back into the scheduler.
  virtual void OnStop() {}

  // Reports the completion of a self-completing task; only the first call counts. Returns whether
  // this call did.
  bool Complete();

  Priority priority() const { return priority_.load(); }
  bool started() const { return started_.load(); }
  bool stopped() const { return stopped_.load(); }
  bool completed() const { return completed_.load(); }

  std::function<void()> task_fn;
  // Non-zero: the task reports its own completion through Complete().
  int32_t self_completing = 0;

 private:
  friend class PriorityScheduler;

  void SetCompletionHook(std::function<void()> hook);
  // Calls and drops the hook; it runs at most once.
  void RunCompletionHook();
  void DropCompletionHook();

  std::atomic<Priority> priority_ = kDefaultPriority;
  std::mutex hook_mutex_;
  std::function<void()> on_complete_;  // installed by the scheduler that holds the task
  std::atomic<bool> started_ = false;
  std::atomic<bool> stopped_ = false;
  std::atomic<bool> completed_ = false;
};

// Thread-safe. Must be owned by a shared pointer: its threads hold one, so it lives until they have
// left their loops after Quit(), which its owner should call when done with it.
class PriorityScheduler : public std::enable_shared_from_this<PriorityScheduler> {
 public:
  using TaskRef = std::shared_ptr<PriorityTask>;

  // No thread starts before the first accepted commit. An empty name stands for
  // "Scheduler@<address>" in the threads' names.
  PriorityScheduler(size_t pool_size, size_t max_in_flight, std::string name);
  virtual ~PriorityScheduler();

  PriorityScheduler(const PriorityScheduler&) = delete;
  PriorityScheduler& operator=(const PriorityScheduler&) = delete;

  // Queues `task` at `priority`, or moves a queued task to the back of `priority`'s list. False,
  // leaving the task as it is, after Quit, for a task in flight, and for a task that has already
  // started or been stopped.
  bool Commit(Priority priority, const TaskRef& task);
  bool Commit(Priority priority, std::function<void()> fn);
  bool Commit(std::function<void()> fn) { return Commit(kDefaultPriority, std::move(fn)); }

  // Takes a queued task out and stops it (OnStop, once). False for a task in flight or not held.
  bool Cancel(const TaskRef& task);

  bool IsExecuting(const TaskRef& task) const;

  // Starts the urgent thread for `task` when it is urgent, the pool is full of other than urgent
  // tasks and the urgent lane is idle. Whether this call started it.
  bool UrgentPerform(const TaskRef& task);

  // Stops accepting, stops the queued tasks (lowest priority first) and lets the threads end.
  // Tasks in flight are forgotten, not stopped: their completion reaches the scheduler no more.
  // Only the first call does anything.
  void Quit();

  // Tasks in flight on the pool, and on both lanes together.
  size_t pool_in_flight() const;
  size_t in_flight() const;
  size_t queued() const;

 protected:
  // Called through a task's completion hook, on the thread that completed it.
  virtual void OnTaskCompleted(const TaskRef& task);

 private:
  enum class LoopMode { kPool, kUrgent };

  bool EnqueueLocked(Priority priority, const TaskRef& task);
  bool IsExecutingLocked(const PriorityTask* task) const;
  bool PoolFullOfOthersLocked() const;
  void StartPool();
  bool StartUrgentThreadLocked();
  void Loop(LoopMode mode);
  void Run(const TaskRef& task);
  std::string ThreadName(LoopMode mode, size_t index) const;

  const size_t pool_size_;
  const size_t max_in_flight_;
  const std::string name_;

  std::vector<std::thread> pool_;
  PriorityQueue<TaskRef, Priority> waiting_;
  std::unordered_map<const PriorityTask*, TaskRef> executing_;         // in flight on the pool
  std::unordered_map<const PriorityTask*, TaskRef> urgent_executing_;  // on the urgent lane
  size_t urgent_in_pool_ = 0;  // tasks of kUrgentPriority in `executing_`
  mutable std::mutex mutex_;
  std::atomic<bool> pool_started_ = false;
  std::atomic<bool> quit_ = false;
  std::atomic<bool> urgent_running_ = false;
  std::condition_variable wake_;
  std::thread urgent_thread_;
};

}  // namespace brevane::docs::scheduler
