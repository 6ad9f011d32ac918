/*
 * Checks the order in which queued tasks start, that long runs of instant tasks do not nest, that
 * tasks which never run still complete, and what a cache task reports when it fails. Most tests
 * use a task that appends its id to a shared string and ends on request. One such unfinished task
 * holds the queue's only slot while others gather behind it, which makes the order visible in the
 * string.
 */
#include "collab/core/common/resource/scheduler/task_queue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "collab/core/common/resource/scheduler/task_scheduler.h"
#include "collab/core/common/resource/scheduler/transfer_tasks.h"
#include "collab/core/common/resource/testing/fixtures.h"

namespace brevane::docs::core::resource {
namespace {

using enum TransportTaskPriority;

// The completion function of the tests: an error passes through unchanged, and a success becomes
// "done".
ErrorOr<std::string> PassOn(const ErrorOr<void>& result) {
  RETURN_IF_ERROR(result);
  return "done";
}

// Notes its start in `started`, and ends when told to or at once.
class ManualTask final : public BaseTransportTask<void> {
 public:
  ManualTask(const std::string& id, std::string& started, bool ends_at_once,
             TransportTaskType type = TransportTaskType::kCache)
      : BaseTransportTask(type, PassOn, id, {}), started_(started), ends_at_once_(ends_at_once) {}

  void Execute() override {
    started_ += id();
    if (ends_at_once_) Succeed();
  }
  void Succeed() { Notify({}); }

 private:
  std::string& started_;
  const bool ends_at_once_;
};

class TaskQueueTest : public FolderTest {
 protected:
  // The queue holds the task too; the returned pointer lets a test end it or read its job.
  std::shared_ptr<ManualTask> Add(const std::string& id, bool ends_at_once = true) {
    auto task = std::make_shared<ManualTask>(id, started_, ends_at_once);
    queue_->AddTask(task);
    return task;
  }

  std::string started_;
  // With a single slot, one unfinished task holds back all the others.
  const std::shared_ptr<TransportTaskQueue> queue_ =
      std::make_shared<TransportTaskQueue>(TransportTaskType::kCache, 1);
};

TEST_F(TaskQueueTest, StartsUrgentTasksNewestFirstAndOthersOldestFirst) {
  const auto first = Add("1", false);
  for (const char* id : {"a", "b", "c", "d", "e", "f"}) Add(id);
  // "1" is executing already, so it can no longer be moved.
  EXPECT_EQ(queue_->ModifyTaskPriority("1", kLow), nullptr);
  // Each change makes the task the newest of its new priority. Low ones therefore run last in the
  // order of the calls, "b" then "a"; high ones run first in reverse order, "d" then "f". The
  // untouched "c" and "e" come between them.
  queue_->ModifyTaskPriority("b", kLow);
  queue_->ModifyTaskPriority("a", kLow);
  queue_->ModifyTaskPriority("f", kHigh);
  queue_->ModifyTaskPriority("d", kHigh);
  first->Succeed();
  EXPECT_EQ(started_, "1dfceba");
}

TEST_F(TaskQueueTest, LongRunOfTasksThatEndAtOnceFitsTheStack) {
  // Holds the slot until 50000 tasks are waiting. Each of them then ends inside Execute; if every
  // end started the next task by a nested call, the stack would overflow.
  const auto first = Add("first", false);
  for (int i = 0; i < 50000; ++i) Add(std::to_string(i));
  first->Succeed();
  EXPECT_EQ(queue_->pending_task_count() + queue_->executing_task_count(), 0u);
}

TEST_F(TaskQueueTest, TasksThatNeverRunStillCompleteTheirJobs) {
  const auto running = Add("r", false);
  // The second "r" does not run but follows the first, so its job stays open until that one ends.
  const auto duplicate = Add("r")->job(), cancelled = Add("c")->job(), pending = Add("p")->job();
  queue_->CancelTask("c");
  EXPECT_EQ(cancelled.Get().code(), CancelledError.code);
  queue_->Stop();
  EXPECT_EQ(pending.Get().code(), ResourceLifecycleError.code);
  EXPECT_EQ(Add("late")->job().Get().code(), ResourceLifecycleError.code);
  // Stop has let go of "r", but the test still holds it, so it can end normally and complete its
  // follower.
  running->Succeed();
  EXPECT_EQ(*duplicate.Wait(), "done");
  EXPECT_EQ(started_, "r");
}

TEST_F(TaskQueueTest, SchedulerDropsTasksOfTypesWithoutAQueueAndRunsTheRest) {
  PriorityTaskScheduler scheduler;
  std::vector<async::Job<std::string>> dropped;
  // As an index, -1 becomes a huge number, 3 is the first past the last queue and 1000 lies far
  // beyond it.
  for (const int32_t type : {-1, 3, 1000}) {
    const auto task = std::make_shared<ManualTask>("x" + std::to_string(type), started_, true,
                                                   static_cast<TransportTaskType>(type));
    dropped.push_back(task->job());
    scheduler.AddTask(task);
    EXPECT_EQ(scheduler.QueryTask(task->id(), task->type()), nullptr);
    EXPECT_EQ(scheduler.ModifyTaskPriority(task->id(), task->type(), kHigh), nullptr);
  }
  for (const auto type :
       {TransportTaskType::kCache, TransportTaskType::kUpload, TransportTaskType::kDownload}) {
    scheduler.AddTask(std::make_shared<ManualTask>(std::to_string(static_cast<int32_t>(type)),
                                                   started_, true, type));
  }
  // The ids are the type numbers, so this also shows that no dropped task, whose id begins with
  // "x", has run.
  EXPECT_EQ(started_, "012");
  for (auto& job : dropped) EXPECT_EQ(job.Get().code(), ResourceLifecycleError.code);
}

// Accepts a few bytes per call, as a sink may, and cannot be closed.
struct FullDisk final : nio::RandomAccessOutputDevice {
  // Takes two bytes at most, so "12345" arrives whole only if the caller goes on with the rest: 2,
  // 2 and 1.
  ErrorOr<int64_t> Write(nio::Buffer buffer, int64_t count) override {
    content += buffer.ReadUtf8(std::min<int64_t>(count, 2));
    return std::min<int64_t>(count, 2);
  }
  // Counts the call and fails, so that an error on closing shows up even after a complete copy.
  ErrorOr<void> Close() override { return ++closes, OverflowError(); }
  ErrorOr<void> Flush() override { return {}; }
  ErrorOr<int64_t> Seek(nio::Whence) override { return NotSupportedError(); }
  ErrorOr<int64_t> Position() override { return NotSupportedError(); }
  ErrorOr<int64_t> Size() override { return NotSupportedError(); }

  std::string content;
  int closes = 0;
};

TEST_F(TaskQueueTest, CacheTaskReportsWhatStoppedIt) {
  Write("origin", "12345");
  const std::string path = (root() / "origin").text();
  // "a" is copied whole and fails only on closing. "b" is refused for its location. "DOCX:a" does
  // not match the lower-case prefix, so it is looked for on disk. "docx:a" goes to the package,
  // which was never set.
  const std::pair<ResourceMeta, int> cases[] = {
      {{.url = path, .id = "a", .location = ResourceLocation::kPackage}, OverflowError.code},
      {{.url = path, .id = "b", .location = ResourceLocation::kRemote}, 21002},
      {{.url = "", .id = "DOCX:a", .location = ResourceLocation::kPackage}, 21004},
      {{.url = path, .id = "docx:a", .location = ResourceLocation::kPackage}, 45},
  };
  for (const auto& [meta, code] : cases) {
    const auto disk = std::make_shared<FullDisk>();
    const auto task = std::make_shared<CacheTask>(PassOn, meta, nio::RandomAccessSink(disk),
                                                  std::make_shared<OriginResourceReader>(),
                                                  async::Dispatcher::Default());
    queue_->AddTask(task);
    EXPECT_EQ(task->job().Wait().code(), code) << meta.id;
    EXPECT_EQ(disk->content, meta.id == "a" ? "12345" : "");
    // The sink is closed before the job completes, so the count can be read right after Wait, even
    // when nothing was written.
    EXPECT_EQ(disk->closes, 1);
  }
}

}  // namespace
}  // namespace brevane::docs::core::resource
