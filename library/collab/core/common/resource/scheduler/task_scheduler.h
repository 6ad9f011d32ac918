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

  // A task of a type that has no queue is abandoned with code 21006 and never runs.
  void AddTask(const TaskRef& task) {
    if (TransportTaskQueue* queue = Queue(task->type())) return queue->AddTask(task);
    task->Abandon(BareLifecycleError());
  }

  // Null for a type that has no queue.
  TaskRef QueryTask(const std::string& id, TransportTaskType type) const {
    TransportTaskQueue* queue = Queue(type);
    return queue ? queue->QueryTask(id) : nullptr;
  }

  // Null for a type that has no queue.
  TaskRef ModifyTaskPriority(const std::string& id, TransportTaskType type,
                             TransportTaskPriority priority) {
    TransportTaskQueue* queue = Queue(type);
    return queue ? queue->ModifyTaskPriority(id, priority) : nullptr;
  }

  void CancelDownload(const std::string& id) {
    Queue(TransportTaskType::kDownload)->CancelTask(id);
  }

  void Stop() {
    for (const auto& queue : queues_) queue->Stop();
  }

 private:
  // Task types come from stored records, so any value may arrive here.
  TransportTaskQueue* Queue(TransportTaskType type) const {
    const auto index = static_cast<size_t>(type);
    return index < queues_.size() ? queues_[index].get() : nullptr;
  }

  std::array<std::shared_ptr<TransportTaskQueue>, kTransportTaskTypeCount> queues_;
};

}  // namespace brevane::docs::core::resource
