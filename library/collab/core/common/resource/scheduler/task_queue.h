#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <unordered_map>

#include "collab/core/common/resource/scheduler/transport_task.h"

namespace brevane::docs::core::resource {

// Runs tasks of one type, a few at a time, by priority: among high ones the newest first, among the
// others the oldest. It owns a task until that ends. Thread-safe, and no lock is held while a task
// is called. A shared pointer must own the queue.
class TransportTaskQueue : public std::enable_shared_from_this<TransportTaskQueue> {
 public:
  using TaskRef = std::shared_ptr<TransportTask>;

  TransportTaskQueue(TransportTaskType type, size_t max_concurrency)
      : type_(type), max_concurrency_(max_concurrency) {}

  // A task whose id is already here follows that one. A stopped queue abandons the task.
  void AddTask(const TaskRef& task);

  // The pending or executing task, or null.
  TaskRef QueryTask(const std::string& id) const;

  // Makes a pending task the newest of `priority` and returns it. Null for any other.
  TaskRef ModifyTaskPriority(const std::string& id, TransportTaskPriority priority);

  // Abandons a pending task with CancelledError, or asks an executing one to stop.
  void CancelTask(const std::string& id);

  // Abandons the pending tasks with code 21006, and lets go of the executing ones. Final.
  void Stop();

  size_t pending_task_count() const;
  size_t executing_task_count() const;

 private:
  struct TaskRefComp {
    bool operator()(const TaskRef& a, const TaskRef& b) const;
  };

  TaskRef QueryTaskUnsafe(const std::string& id) const;
  TaskRef TakeNextUnsafe();
  void ExecuteNext();
  void OnTaskFinish(const std::string& id);

  const TransportTaskType type_;
  const size_t max_concurrency_;

  mutable std::mutex mutex_;
  std::unordered_map<std::string, TaskRef> tasks_;  // pending and executing
  std::set<TaskRef, TaskRefComp> pending_;          // the next to start first
  int64_t serial_counter_ = 0;
  bool stopped_ = false;
  bool starting_ = false;  // some thread is in ExecuteNext
};

}  // namespace brevane::docs::core::resource
