#include "collab/core/base/network/scheduler/priority_scheduler.h"

#include <list>
#include <utility>
#include <vector>

#include "bedrock/intrinsic/thread_desc.h"
#include "bedrock/logging/log.h"
#include "bedrock/text/format.h"

namespace brevane::docs::scheduler {
namespace {

constexpr Logger kLogger{"Scheduler"};

const void* Address(const void* object) { return object; }
int32_t Value(Priority priority) { return static_cast<int32_t>(priority); }

}  // namespace

void PriorityTask::OnStart() {
  if (task_fn) task_fn();
}

bool PriorityTask::Complete() {
  bool expected = false;
  if (!completed_.compare_exchange_strong(expected, true)) return false;
  RunCompletionHook();
  return true;
}

void PriorityTask::SetCompletionHook(std::function<void()> hook) {
  const std::lock_guard lock(hook_mutex_);
  on_complete_ = std::move(hook);
}

void PriorityTask::RunCompletionHook() {
  std::function<void()> hook;
  {
    const std::lock_guard lock(hook_mutex_);
    hook = std::exchange(on_complete_, nullptr);
  }
  if (hook) hook();
}

void PriorityTask::DropCompletionHook() {
  std::function<void()> hook;
  const std::lock_guard lock(hook_mutex_);
  // The hook holds the task; it is destroyed after the lock is released.
  hook = std::exchange(on_complete_, nullptr);
}

PriorityScheduler::PriorityScheduler(size_t pool_size, size_t max_in_flight, std::string name)
    : pool_size_(pool_size), max_in_flight_(max_in_flight), name_(std::move(name)) {}

PriorityScheduler::~PriorityScheduler() {
  Quit();
  const auto self = std::this_thread::get_id();
  const auto reclaim = [&](std::thread& thread) {
    if (!thread.joinable()) return;
    if (thread.get_id() == self) {
      thread.detach();
    } else {
      thread.join();
    }
  };
  for (std::thread& thread : pool_) reclaim(thread);
  reclaim(urgent_thread_);
  kLogger.D("~PriorityScheduler {}", name_);
}

bool PriorityScheduler::Commit(Priority priority, const TaskRef& task) {
  {
    const std::lock_guard lock(mutex_);
    if (quit_) return false;
    if (!EnqueueLocked(priority, task)) return false;
  }
  StartPool();

  std::unique_lock lock(mutex_);
  if (task->priority() != kUrgentPriority || !PoolFullOfOthersLocked()) {
    lock.unlock();
    wake_.notify_all();
    return true;
  }
  const bool started = StartUrgentThreadLocked();
  lock.unlock();
  if (!started) wake_.notify_all();
  return true;
}

bool PriorityScheduler::Commit(Priority priority, std::function<void()> fn) {
  return Commit(priority, std::make_shared<PriorityTask>(std::move(fn)));
}

bool PriorityScheduler::EnqueueLocked(Priority priority, const TaskRef& task) {
  if (IsExecutingLocked(task.get())) {
    kLogger.W("task[{}] is already executing", Address(task.get()));
    return false;
  }
  // A task serves one run: taken again, it would hold a place in flight that nothing frees.
  if (task->started() || task->stopped()) return false;

  if (const auto queued = waiting_.Find(task)) {
    kLogger.I("modify task[{}] priority {}->{}", Address(task.get()), Value(*queued),
              Value(priority));
  } else {
    kLogger.I("commit task[{}] priority:{}", Address(task.get()), Value(priority));
  }
  task->priority_ = priority;
  task->SetCompletionHook([task, scheduler = weak_from_this()] {
    if (const auto live = scheduler.lock()) live->OnTaskCompleted(task);
  });
  waiting_.PushBack(task, priority);
  return true;
}

bool PriorityScheduler::Cancel(const TaskRef& task) {
  const std::lock_guard lock(mutex_);
  if (IsExecutingLocked(task.get())) {
    kLogger.W("task[{}] is already executing", Address(task.get()));
    return false;
  }
  if (!waiting_.Remove(task)) return false;
  bool expected = false;
  if (!task->stopped_.compare_exchange_strong(expected, true)) return true;
  task->DropCompletionHook();
  task->OnStop();
  return true;
}

bool PriorityScheduler::IsExecuting(const TaskRef& task) const {
  const std::lock_guard lock(mutex_);
  return IsExecutingLocked(task.get());
}

bool PriorityScheduler::IsExecutingLocked(const PriorityTask* task) const {
  return executing_.contains(task) || urgent_executing_.contains(task);
}

bool PriorityScheduler::PoolFullOfOthersLocked() const {
  return urgent_executing_.empty() && executing_.size() >= max_in_flight_ && urgent_in_pool_ == 0;
}

bool PriorityScheduler::UrgentPerform(const TaskRef& task) {
  const std::lock_guard lock(mutex_);
  if (task->priority() != kUrgentPriority || !PoolFullOfOthersLocked()) return false;
  return StartUrgentThreadLocked();
}

void PriorityScheduler::StartPool() {
  bool expected = false;
  if (!pool_started_.compare_exchange_strong(expected, true)) return;
  const std::lock_guard lock(mutex_);
  pool_.reserve(pool_size_);
  for (size_t i = 0; i < pool_size_; ++i) {
    pool_.emplace_back([self = shared_from_this(), name = ThreadName(LoopMode::kPool, i)] {
      SetThreadDesc(name);
      self->Loop(LoopMode::kPool);
    });
  }
}

bool PriorityScheduler::StartUrgentThreadLocked() {
  bool expected = false;
  if (!urgent_running_.compare_exchange_strong(expected, true)) return false;
  // The previous urgent thread cleared the flag under this lock on leaving its loop.
  if (urgent_thread_.joinable()) urgent_thread_.join();
  urgent_thread_ =
      std::thread([self = shared_from_this(), name = ThreadName(LoopMode::kUrgent, 0)] {
        SetThreadDesc(name);
        self->Loop(LoopMode::kUrgent);
      });
  return true;
}

std::string PriorityScheduler::ThreadName(LoopMode mode, size_t index) const {
  if (mode == LoopMode::kUrgent) {
    const std::string lane = name_.empty() ? "UrgentThread" : Format("{}_Urgent", name_);
    return Format("{}@{}", lane, Address(this));
  }
  if (name_.empty()) return Format("Scheduler@{}_{}", Address(this), index);
  return Format("{}_{}", name_, index);
}

void PriorityScheduler::Loop(LoopMode mode) {
  kLogger.I("scheduler looper start");
  std::unique_lock lock(mutex_);
  while (true) {
    TaskRef task;
    if (mode == LoopMode::kPool) {
      wake_.wait(
          lock, [&] { return quit_ || (executing_.size() < max_in_flight_ && !waiting_.empty()); });
      if (quit_) break;
      task = waiting_.PopFront().second;
      if (task->priority() == kUrgentPriority) ++urgent_in_pool_;
      executing_.emplace(task.get(), task);
    } else {
      wake_.wait(lock, [&] { return quit_ || urgent_executing_.empty(); });
      if (quit_ || !waiting_.Contains(kUrgentPriority)) {
        urgent_running_ = false;
        break;
      }
      task = waiting_.PopFront(kUrgentPriority);
      urgent_executing_.emplace(task.get(), task);
    }
    lock.unlock();
    Run(task);
    task.reset();
    lock.lock();
  }
  lock.unlock();
  kLogger.I("scheduler looper end");
}

void PriorityScheduler::Run(const TaskRef& task) {
  kLogger.I("task[{}] start", Address(task.get()));
  bool expected = false;
  if (!task->started_.compare_exchange_strong(expected, true) || task->stopped()) {
    // Not run: free its place at once, as nothing will complete it.
    OnTaskCompleted(task);
    return;
  }
  task->OnStart();
  if (task->self_completing == 0 && !task->stopped()) task->Complete();
}

void PriorityScheduler::OnTaskCompleted(const TaskRef& task) {
  kLogger.I("task[{}] completed", Address(task.get()));
  {
    const std::lock_guard lock(mutex_);
    waiting_.Remove(task);
    if (executing_.erase(task.get()) != 0 && task->priority() == kUrgentPriority) --urgent_in_pool_;
    urgent_executing_.erase(task.get());
  }
  wake_.notify_all();
}

void PriorityScheduler::Quit() {
  bool expected = false;
  if (!quit_.compare_exchange_strong(expected, true)) return;
  kLogger.I("scheduler {} quit", name_);
  std::list<TaskRef> stopped;
  std::vector<TaskRef> forgotten;
  {
    const std::lock_guard lock(mutex_);
    stopped = waiting_.TakeAll();
    for (auto* lane : {&executing_, &urgent_executing_}) {
      for (auto& [key, task] : *lane) forgotten.push_back(std::move(task));
      lane->clear();
    }
    urgent_in_pool_ = 0;
  }
  wake_.notify_all();
  // A forgotten task's completion has nothing left to free; its hook would only keep it alive.
  for (const TaskRef& task : forgotten) task->DropCompletionHook();
  for (const TaskRef& task : stopped) {
    bool was_stopped = false;
    if (!task->stopped_.compare_exchange_strong(was_stopped, true)) continue;
    task->DropCompletionHook();
    task->OnStop();
  }
}

size_t PriorityScheduler::pool_in_flight() const {
  const std::lock_guard lock(mutex_);
  return executing_.size();
}

size_t PriorityScheduler::in_flight() const {
  const std::lock_guard lock(mutex_);
  return executing_.size() + urgent_executing_.size();
}

size_t PriorityScheduler::queued() const {
  const std::lock_guard lock(mutex_);
  return waiting_.size();
}

}  // namespace brevane::docs::scheduler
