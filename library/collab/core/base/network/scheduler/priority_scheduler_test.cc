/*
 * Checks the scheduler through what its tasks report: they append to a shared journal as they
 * start or stop, and a test waits for a number of entries before comparing them. The ordering
 * tests fill the single in-flight place with a task that completes on command, queue others behind
 * it, then complete the running tasks one by one. The last test instead counts runs, stops and
 * peak concurrency over random tasks.
 */
#include "collab/core/base/network/scheduler/priority_scheduler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "bedrock/intrinsic/thread_desc.h"

namespace brevane::docs::scheduler {
namespace {

using std::chrono_literals::operator""s;

// Records what the tasks did, in order, and lets a test wait for it.
class Journal {
 public:
  void Add(std::string entry) {
    const std::lock_guard lock(mutex_);
    entries_.push_back(std::move(entry));
    changed_.notify_all();
  }
  // Waits until `count` entries exist; false after 10 s.
  bool WaitFor(size_t count) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, 10s, [&] { return entries_.size() >= count; });
  }
  std::vector<std::string> entries() const {
    const std::lock_guard lock(mutex_);
    return entries_;
  }

 private:
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::string> entries_;
};

// Reports its completion only when the test says so.
class HeldTask : public PriorityTask {
 public:
  HeldTask(Journal& journal, std::string name) : journal_(journal), name_(std::move(name)) {
    self_completing = 1;
  }
  void OnStart() override {
    // Stored before the journal entry is added: the journal's mutex then makes the name visible to
    // a test that has waited for that entry. thread() takes no lock, so read it only after such a
    // wait.
    thread_ = std::string(GetThreadDesc());
    journal_.Add("start " + name_);
  }
  void OnStop() override { journal_.Add("stop " + name_); }
  const std::string& thread() const { return thread_; }

 private:
  Journal& journal_;
  std::string name_;
  std::string thread_;
};

struct SchedulerTest : testing::Test {
  void TearDown() override { scheduler->Quit(); }

  std::shared_ptr<HeldTask> Held(std::string name) {
    return std::make_shared<HeldTask>(journal, std::move(name));
  }

  // A scheduler of one place in flight, taken by the task it returns.
  std::shared_ptr<HeldTask> StartBlocker(std::string name) {
    // Two threads but one place, so each completion lets one queued task start and the journal
    // shows the queue's order. The fixture's own scheduler is replaced before any commit, so it
    // has started no thread.
    scheduler = std::make_shared<PriorityScheduler>(2, 1, std::move(name));
    auto blocker = Held("blocker");
    EXPECT_TRUE(scheduler->Commit(kDefaultPriority, blocker));
    EXPECT_TRUE(journal.WaitFor(1));
    return blocker;
  }

  // Declared before the scheduler, so destroyed after it; the tasks keep a reference to the
  // journal.
  Journal journal;
  std::shared_ptr<PriorityScheduler> scheduler = std::make_shared<PriorityScheduler>(4, 2, "test");
};

TEST_F(SchedulerTest, InFlightLimitHoldsWhileThreadsIdle) {
  const auto a = Held("a"), b = Held("b"), c = Held("c");
  for (const auto& task : {a, b, c}) ASSERT_TRUE(scheduler->Commit(kDefaultPriority, task));
  ASSERT_TRUE(journal.WaitFor(2));
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(journal.entries().size(), 2u);
  EXPECT_EQ(scheduler->queued(), 1u);

  (journal.entries()[0] == "start a" ? a : b)->Complete();
  ASSERT_TRUE(journal.WaitFor(3));
  EXPECT_EQ(journal.entries()[2], "start c");
  EXPECT_EQ(scheduler->in_flight(), 2u);
  // If a reported above, its second call returns false and b is not asked. If b did, a's first
  // call returns true and b's second returns false. The result is false either way.
  EXPECT_FALSE(a->Complete() && b->Complete());  // only the first report counts
}

TEST_F(SchedulerTest, HigherPriorityFirstThenArrivalOrder) {
  const auto blocker = StartBlocker("");

  const auto first = Held("first"), low = Held("low"), second = Held("second");
  ASSERT_TRUE(scheduler->Commit(Priority{1}, first));
  ASSERT_TRUE(scheduler->Commit(Priority{0}, low));
  ASSERT_TRUE(scheduler->Commit(Priority{1}, second));
  EXPECT_FALSE(scheduler->Commit(Priority{1}, blocker));  // in flight
  EXPECT_FALSE(scheduler->Cancel(blocker));

  // The blocker's end admits first, whose end admits second. Only then, with nothing left at
  // priority 1, does low start, though it was queued before second.
  blocker->Complete();
  ASSERT_TRUE(journal.WaitFor(2));
  first->Complete();
  ASSERT_TRUE(journal.WaitFor(3));
  second->Complete();
  ASSERT_TRUE(journal.WaitFor(4));
  EXPECT_EQ(journal.entries(), (std::vector<std::string>{"start blocker", "start first",
                                                         "start second", "start low"}));
  EXPECT_NE(first->thread().find("Scheduler@"), std::string::npos);
}

TEST_F(SchedulerTest, RecommitMovesToTheBackOfTheNewPriority) {
  const auto blocker = StartBlocker("move");
  const auto a = Held("a"), b = Held("b"), c = Held("c");
  // Priorities 0 and 3 keep the urgent lane out of this test: it serves 2 alone, and would run
  // such a task beside the blocker.
  ASSERT_TRUE(scheduler->Commit(Priority{0}, a));
  ASSERT_TRUE(scheduler->Commit(Priority{3}, b));
  ASSERT_TRUE(scheduler->Commit(Priority{3}, c));
  ASSERT_TRUE(scheduler->Commit(Priority{3}, a));  // behind b and c
  // The list at 3 grows from b, c to b, c, a when a moves, and this commit turns it into c, a, b.
  // A moved task is not held twice, so three stay queued.
  ASSERT_TRUE(scheduler->Commit(Priority{3}, b));  // the same priority again: behind a
  EXPECT_EQ(scheduler->queued(), 3u);
  EXPECT_EQ(a->priority(), Priority{3});

  // The blocker's entry is already there. Completing blocker, c and a in turn admits c, a and b,
  // so the waits are for 2, 3 and 4 entries; b stays in flight until TearDown.
  size_t started = 1;
  for (const auto& task : {blocker, c, a}) {
    task->Complete();
    ASSERT_TRUE(journal.WaitFor(++started));
  }
  EXPECT_EQ(journal.entries(),
            (std::vector<std::string>{"start blocker", "start c", "start a", "start b"}));
}

TEST_F(SchedulerTest, UrgentLaneRunsUrgentTasksWhenThePoolIsFull) {
  const auto a = Held("a"), b = Held("b");
  ASSERT_TRUE(scheduler->Commit(kDefaultPriority, a));
  ASSERT_TRUE(scheduler->Commit(kDefaultPriority, b));
  ASSERT_TRUE(journal.WaitFor(2));

  const auto u1 = Held("u1"), u2 = Held("u2");
  ASSERT_TRUE(scheduler->Commit(kUrgentPriority, u1));
  ASSERT_TRUE(journal.WaitFor(3));
  EXPECT_EQ(u1->thread().rfind("test_Urgent@", 0), 0u) << u1->thread();
  EXPECT_TRUE(scheduler->IsExecuting(u1));
  EXPECT_EQ(scheduler->pool_in_flight(), 2u);

  ASSERT_TRUE(scheduler->Commit(kUrgentPriority, u2));
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(journal.entries().size(), 3u);  // one urgent task at a time on the lane
  EXPECT_FALSE(scheduler->UrgentPerform(u2));

  u1->Complete();
  ASSERT_TRUE(journal.WaitFor(4));
  EXPECT_EQ(u2->thread().rfind("test_Urgent@", 0), 0u) << u2->thread();
  u2->Complete();

  // With no urgent task waiting the lane's thread ends; a later urgent task starts a new one.
  const auto u3 = Held("u3");
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  ASSERT_TRUE(scheduler->Commit(kUrgentPriority, u3));
  ASSERT_TRUE(journal.WaitFor(5));
  EXPECT_EQ(u3->thread().rfind("test_Urgent@", 0), 0u) << u3->thread();
  u3->Complete();

  // A free pool place takes a waiting urgent task too.
  const auto u4 = Held("u4"), u5 = Held("u5");
  ASSERT_TRUE(scheduler->Commit(kUrgentPriority, u4));
  ASSERT_TRUE(journal.WaitFor(6));
  ASSERT_TRUE(scheduler->Commit(kUrgentPriority, u5));
  // a, b and u4 occupy every place, so u5 waits. The end of a frees a pool place while u4 still
  // holds the urgent lane.
  a->Complete();
  ASSERT_TRUE(journal.WaitFor(7));
  EXPECT_EQ(u5->thread().rfind("test_", 0), 0u);
}

TEST_F(SchedulerTest, CancelStopsAQueuedTaskOnce) {
  const auto blocker = StartBlocker("cancel");
  const auto queued = Held("queued");
  ASSERT_TRUE(scheduler->Commit(kDefaultPriority, queued));

  EXPECT_TRUE(scheduler->Cancel(queued));
  EXPECT_FALSE(scheduler->Cancel(queued));
  EXPECT_FALSE(scheduler->Commit(kDefaultPriority, queued));  // a stopped task stays stopped
  EXPECT_FALSE(scheduler->Cancel(Held("stranger")));
  blocker->Complete();
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(journal.entries(), (std::vector<std::string>{"start blocker", "stop queued"}));
  EXPECT_EQ(scheduler->in_flight(), 0u);
  EXPECT_FALSE(scheduler->Commit(kDefaultPriority, blocker));  // a task serves one run
}

TEST_F(SchedulerTest, QuitStopsQueuedTasksLowestPriorityFirst) {
  const auto blocker = StartBlocker("quit");
  ASSERT_TRUE(scheduler->Commit(Priority{3}, Held("high")));
  ASSERT_TRUE(scheduler->Commit(Priority{0}, Held("low")));
  ASSERT_TRUE(scheduler->Commit(Priority{1}, Held("mid")));

  scheduler->Quit();
  EXPECT_EQ(journal.entries(),
            (std::vector<std::string>{"start blocker", "stop low", "stop mid", "stop high"}));
  EXPECT_FALSE(scheduler->Commit([] {}));
  EXPECT_EQ(scheduler->in_flight(), 0u);
  blocker->Complete();  // a task forgotten in flight may still report
}

TEST(PriorityScheduler, RandomTasksNeverExceedTheLimitAndEndExactlyOnce) {
  constexpr size_t kLimit = 3;
  constexpr int kTasks = 10000;
  auto scheduler = std::make_shared<PriorityScheduler>(6, kLimit, "random");

  std::atomic<int> running_pool = 0, running_all = 0, worst_pool = 0, worst_all = 0;
  std::vector<std::atomic<int>> ran(kTasks), stopped(kTasks);
  std::atomic<int> ended = 0;
  // Raises a maximum without a lock. A failed exchange reloads `seen`, so the loop ends once the
  // stored value is at least `value`: with 2 stored, threads offering 3 and 4 leave 4 in either
  // order.
  const auto raise = [](std::atomic<int>& worst, int value) {
    int seen = worst;
    while (value > seen && !worst.compare_exchange_weak(seen, value)) {
    }
  };

  // Some tasks finish inline, others hand their completion to a thread of their own.
  struct RandomTask : PriorityTask {
    std::function<void(RandomTask&)> body;
    std::function<void()> stop;
    void OnStart() override { body(*this); }
    void OnStop() override { stop(); }
  };
  std::mutex threads_mutex;
  std::vector<std::thread> completers;
  std::mt19937 random(7);
  std::vector<std::shared_ptr<RandomTask>> tasks;
  for (int i = 0; i < kTasks; ++i) {
    auto task = std::make_shared<RandomTask>();
    task->self_completing = static_cast<int32_t>(random() % 2);
    task->body = [&, i](RandomTask& self) {
      ++ran[i];
      const bool pool = GetThreadDesc().find("_Urgent") == std::string_view::npos;
      if (pool) raise(worst_pool, ++running_pool);
      raise(worst_all, ++running_all);
      // The running counts drop before completion is reported. Completion frees the place, so a
      // successor could otherwise count itself while this task was still counted, and the peak
      // would pass the limit without the scheduler having exceeded it.
      const auto finish = [&, pool, &self = self] {
        if (pool) --running_pool;
        --running_all;
        ++ended;
        if (self.self_completing != 0) self.Complete();
      };
      if (self.self_completing == 0 || i % 4 == 0) {
        finish();
      } else {
        const std::lock_guard lock(threads_mutex);
        completers.emplace_back(finish);
      }
    };
    task->stop = [&, i] {
      ++stopped[i];
      ++ended;
    };
    tasks.push_back(std::move(task));
  }

  std::atomic<int> cancelled = 0;
  for (int i = 0; i < kTasks; ++i) {
    ASSERT_TRUE(scheduler->Commit(Priority{static_cast<int32_t>(random() % 3)}, tasks[i]));
    // The first match is i = 3, which cancels task 1, so the index never falls below 1. Cancel
    // succeeds only while the task is still queued, hence the count of successes.
    if (i % 7 == 3 && scheduler->Cancel(tasks[i - 2])) ++cancelled;
  }
  for (int spin = 0; ended < kTasks && spin < 2000; ++spin) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(ended.load(), kTasks);
  {
    // A completer may count the last task while the thread that launched it is still inside
    // emplace_back, so the vector is read under its mutex.
    const std::lock_guard lock(threads_mutex);
    for (std::thread& thread : completers) thread.join();
  }
  scheduler->Quit();

  int stops = 0;
  for (int i = 0; i < kTasks; ++i) {
    EXPECT_EQ(ran[i] + stopped[i], 1) << i;  // run or stopped, once
    stops += stopped[i];
  }
  // Quit comes after every task has ended and finds nothing queued, so the stops are those of the
  // successful cancels.
  EXPECT_EQ(stops, cancelled.load());
  EXPECT_LE(worst_pool.load(), static_cast<int>(kLimit));
  EXPECT_LE(worst_all.load(), static_cast<int>(kLimit) + 1);
  EXPECT_EQ(scheduler->in_flight(), 0u);
}

}  // namespace
}  // namespace brevane::docs::scheduler
