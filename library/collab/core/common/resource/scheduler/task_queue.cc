/*
 * Keeps a map of the known tasks by id and an ordered set of those still waiting; a task in the
 * map but not in the set occupies a slot. Adding a task enters it in both, starting takes it out
 * of the set, and its completion callback takes it out of the map and lets the next one start.
 * Execute, Follow, Abandon and Cancel are called without the mutex, because a task may end inside
 * them and come back into the queue.
 */
#include "collab/core/common/resource/scheduler/task_queue.h"

#include <utility>

#include "bedrock/logging/log.h"

namespace brevane::docs::core::resource {
namespace {

constexpr Logger kLogger{"TransportTaskQueue"};

using TaskRef = TransportTaskQueue::TaskRef;

}  // namespace

// Orders the set, so a task's priority and serial number must not change while it is in there.
// With serial numbers 1, 2 and 3, high tasks start as 3, 2, 1 and others of equal priority as 1,
// 2, 3.
bool TransportTaskQueue::TaskRefComp::operator()(const TaskRef& a, const TaskRef& b) const {
  if (a->priority() != b->priority()) return a->priority() > b->priority();
  return a->priority() == TransportTaskPriority::kHigh ? a->serial_number() > b->serial_number()
                                                       : a->serial_number() < b->serial_number();
}

void TransportTaskQueue::AddTask(const TaskRef& task) {
  std::unique_lock lock(mutex_);
  // Stop empties the map, so a stopped queue finds no twin and abandons the task. A follower never
  // enters the map and takes no slot.
  if (const TaskRef twin = QueryTaskUnsafe(task->id()); twin || stopped_) {
    kLogger.I("TransportTaskQueue AddTask Failed  is stop {} , id {}, transport type {}", stopped_,
              task->id(), task->type());
    lock.unlock();
    return twin ? task->Follow(*twin) : task->Abandon(BareLifecycleError());
  }
  task->set_serial_number(++serial_counter_);
  // Set before the task can start, so that one that ends inside Execute still frees its slot. The
  // pointer is weak because the queue owns the task, and a strong one would form a cycle.
  task->OnComplete([weak = weak_from_this()](const std::string& id) {
    if (const auto queue = weak.lock()) queue->OnTaskFinish(id);
  });
  kLogger.V("TransportTaskQueue AddTask, id{}, transport type {}", task->id(), task->type());
  tasks_.emplace(task->id(), task);
  pending_.insert(task);
  lock.unlock();
  ExecuteNext();
}

TaskRef TransportTaskQueue::TakeNextUnsafe() {
  // Known tasks less waiting ones are executing: with 5 known and 3 waiting, 2 run, and a limit of
  // 3 leaves one slot.
  if (pending_.empty() || tasks_.size() - pending_.size() >= max_concurrency_) return nullptr;
  // Elements of a set are const; extracting the node allows the pointer to be moved out.
  return std::move(pending_.extract(pending_.begin()).value());
}

// One thread at a time starts tasks, and fills every slot that comes free meanwhile. So they start
// strictly in order, and a long run of tasks that end inside Execute does not deepen the stack.
void TransportTaskQueue::ExecuteNext() {
  std::unique_lock lock(mutex_);
  // Leaving here loses no work: the thread in the loop looks for a next task and clears the flag
  // under one hold of the lock, so it sees whatever was added or freed before.
  if (std::exchange(starting_, true)) return;
  while (TaskRef task = TakeNextUnsafe()) {
    kLogger.V("TransportTaskQueue execute task, id{}, transport type {}, num {}, priority {}",
              task->id(), type_, task->serial_number(), task->priority());
    lock.unlock();
    task->Execute();
    task.reset();  // not under the lock: the last owner of a task runs its completion function
    lock.lock();
  }
  starting_ = false;
}

void TransportTaskQueue::OnTaskFinish(const std::string& id) {
  kLogger.V("TransportTaskQueue OnTaskFinish, id{}, transport type {}", id, type_);
  {
    const std::lock_guard lock(mutex_);
    tasks_.erase(id);  // the caller holds the task
  }
  ExecuteNext();
}

TaskRef TransportTaskQueue::QueryTaskUnsafe(const std::string& id) const {
  const auto found = tasks_.find(id);
  return found == tasks_.end() ? nullptr : found->second;
}

TaskRef TransportTaskQueue::QueryTask(const std::string& id) const {
  const std::lock_guard lock(mutex_);
  return QueryTaskUnsafe(id);
}

TaskRef TransportTaskQueue::ModifyTaskPriority(const std::string& id,
                                               TransportTaskPriority priority) {
  const std::lock_guard lock(mutex_);
  TaskRef task = QueryTaskUnsafe(id);
  // The set finds a task by its priority and number, so it must come out before they change. If
  // nothing was erased, the task is already executing.
  if (task == nullptr || pending_.erase(task) == 0) return nullptr;
  task->set_serial_number(++serial_counter_);
  task->set_priority(priority);
  pending_.insert(task);
  return task;
}

void TransportTaskQueue::CancelTask(const std::string& id) {
  std::unique_lock lock(mutex_);
  const TaskRef task = QueryTaskUnsafe(id);
  if (task == nullptr) return;
  const bool was_pending = pending_.erase(task) != 0;
  // An executing task stays in the map and keeps its slot until it completes.
  if (was_pending) tasks_.erase(id);
  lock.unlock();
  return was_pending ? task->Abandon(CancelledError()) : task->Cancel();
}

void TransportTaskQueue::Stop() {
  std::unique_lock lock(mutex_);
  stopped_ = true;
  // Both containers are emptied under the lock, but their tasks are abandoned and released after
  // it, as releasing the last owner may run a completion function.
  const auto tasks = std::exchange(tasks_, {});
  const auto pending = std::exchange(pending_, {});
  lock.unlock();
  for (const TaskRef& task : pending) task->Abandon(BareLifecycleError());
}

size_t TransportTaskQueue::pending_task_count() const {
  const std::lock_guard lock(mutex_);
  return pending_.size();
}

size_t TransportTaskQueue::executing_task_count() const {
  const std::lock_guard lock(mutex_);
  return tasks_.size() - pending_.size();
}

}  // namespace brevane::docs::core::resource
