#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <string>

#include "collab/core/common/resource/scheduler/task_queue.h"

namespace brevane::docs::core::resource {

// One TransportTaskQueue for each type of task; see there for what each operation promises.
class PriorityTaskScheduler {
 public:
  using TaskRef = TransportTaskQueue::TaskRef;

  static constexpr size_t kMaxConcurrency = 3;

  PriorityTaskScheduler() {
    for (size_t type = 0; type < queues_.size(); ++type) {
      queues_[type] = std::make_shared<TransportTaskQueue>(static_cast<TransportTaskType>(type),
                                                           kMaxConcurrency);
    }
  }

  void AddTask(const TaskRef& task) { Queue(task->type()).AddTask(task); }

  TaskRef QueryTask(const std::string& id, TransportTaskType type) const {
    return Queue(type).QueryTask(id);
  }

  TaskRef ModifyTaskPriority(const std::string& id, TransportTaskType type,
                             TransportTaskPriority priority) {
    return Queue(type).ModifyTaskPriority(id, priority);
  }

  void CancelDownload(const std::string& id) { Queue(TransportTaskType::kDownload).CancelTask(id); }

  void Stop() {
    for (const auto& queue : queues_) queue->Stop();
  }

 private:
  TransportTaskQueue& Queue(TransportTaskType type) const {
    return *queues_.at(static_cast<size_t>(type));
  }

  std::array<std::shared_ptr<TransportTaskQueue>, kTransportTaskTypeCount> queues_;
};

}  // namespace brevane::docs::core::resource
