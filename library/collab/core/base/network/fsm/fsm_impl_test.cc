/*
 * Tests a state machine whose events are queued on an asio io_context. Most cases use a fixture
 * that owns both the context and the machine and runs the context by hand on the test thread, so a
 * triggered event has no effect until the context is run. ChangeState, by contrast, takes effect
 * within the call. States are described with TransBuilder, then events are sent, the context is
 * run, and the callbacks seen are compared. The last two cases do without the fixture, as they are
 * about the context itself.
 */
#include "collab/core/base/network/fsm/fsm_impl.h"

#include <gtest/gtest.h>

#include <future>
#include <string>
#include <thread>
#include <vector>

namespace brevane::docs::fsm {
namespace {

// The log test prints these as numbers, so the order matters: kA is 0, kB is 1 and kEnd is 3.
enum class S { kA, kB, kC, kEnd };
struct Go {};
struct Note {
  std::string text;
};
struct Done {
  std::promise<void>* promise;
};

using Machine = StateMachine<S, void, Go, Note, Done>;

// io_ is declared before machine_, so the machine is destroyed first, while the context it was
// given still exists.
class FsmTest : public testing::Test {
 protected:
  void SetUp() override {
    machine_ = std::make_shared<Machine>(S::kA);
    machine_->InitContext(io_);
  }
  // Runs the posted jobs until `done` is delivered.
  void RunUntilDone() {
    std::promise<void> promise;
    machine_->Trigger(Done{&promise});
    while (promise.get_future().wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
      io_.run_one();
    }
  }
  void Drain() {
    // A context that has run out of work is stopped, and poll would then return at once; restart
    // makes it usable again.
    io_.restart();
    // Runs what is ready, including jobs posted by those jobs, but does not wait for timers that
    // are still pending.
    io_.poll();
  }

  asio::io_context io_;
  std::shared_ptr<Machine> machine_;
  std::vector<std::string> log_;
};

// In kA, Go has both a transition and a payload action. The expected log has no "never", so the
// payload action must not run there.
TEST_F(FsmTest, ActionsChangeStateAndRunCallbacksInOrder) {
  TransBuilder(*machine_, S::kA)
      .SetOnExit([&](auto&) { log_.push_back("exit A"); })
      .AddAction<Go>(S::kB)
      .AddPayloadAction<Go>([&](const Go&) { log_.push_back("never"); })
      .Build();
  TransBuilder(*machine_, S::kB)
      .SetOnEnter([&](auto&) { log_.push_back("enter B"); })
      .AddPayloadAction<Note>([&](const Note& note) { log_.push_back(note.text); })
      .AddAction<Go>(S::kEnd)
      .Build();
  TransBuilder(*machine_, S::kEnd)
      .SetOnEnter([&](auto&) { log_.push_back("enter End"); })
      .SetEndState()
      .Build();
  // kA has no action for Note, so this event must leave no trace in the log.
  machine_->Trigger(Note{"dropped in A"});
  machine_->Trigger(Go{});
  machine_->Trigger(Note{"note"});
  machine_->Trigger(Go{});
  bool dropped = false;
  // By the time this event is handled, the second Go has closed the machine. The extra callback is
  // how the sender learns that its event was dropped.
  machine_->Trigger(Note{"after close"}, [&] { dropped = true; });
  Drain();
  EXPECT_EQ(log_, (std::vector<std::string>{"exit A", "enter B", "note", "enter End"}));
  EXPECT_TRUE(machine_->closed());
  EXPECT_TRUE(dropped);
}

// Entering the current state again must not run its enter callback. Leaving for kB and coming back
// must run it once, which shows the callback is in place.
TEST_F(FsmTest, ChangeToCurrentStateDoesNothing) {
  int entries = 0;
  TransBuilder(*machine_, S::kA).SetOnEnter([&](auto&) { ++entries; }).Build();
  machine_->ChangeAndTrigger(S::kA, Go{});
  Drain();
  EXPECT_EQ(entries, 0);
  machine_->ChangeState(S::kB);
  machine_->ChangeState(S::kA);
  EXPECT_EQ(entries, 1);
}

// kB times out after 1 ms and moves to kC. Go then leaves kC long before its hour is over, so
// fired_c must stay 0.
TEST_F(FsmTest, TimeoutFiresOnlyInItsState) {
  int fired_b = 0;
  int fired_c = 0;
  TransBuilder(*machine_, S::kB)
      .SetTimeoutGuard(std::chrono::milliseconds(1),
                       [&](auto& context) {
                         ++fired_b;
                         context.ChangeState(S::kC);
                       })
      .Build();
  TransBuilder(*machine_, S::kC)
      .SetTimeoutGuard(std::chrono::hours(1), [&](auto&) { ++fired_c; })
      .AddAction<Go>(S::kA)
      .Build();
  machine_->ChangeAndTrigger(S::kB, Note{});
  while (machine_->state() != S::kC) io_.run_one();
  machine_->Trigger(Go{});
  while (machine_->state() != S::kA) io_.run_one();
  Drain();  // the cancelled hour-long wait completes as aborted
  EXPECT_EQ(fired_b, 1);
  EXPECT_EQ(fired_c, 0);
}

TEST_F(FsmTest, DeadlineBoundsTheGuardedStates) {
  // kB has no time-out of its own and kC one of an hour: each fires at the deadline. kA has no
  // guard, so the deadline leaves it be.
  std::vector<S> fired;
  // Builds a time-out handler that records its target and moves there. `next` is captured by value
  // because the parameter is gone by the time the handler runs.
  auto guard = [&](S next) {
    return [&fired, next](auto& context) {
      fired.push_back(next);
      context.ChangeState(next);
    };
  };
  TransBuilder(*machine_, S::kB).SetTimeoutGuard(std::chrono::nanoseconds(0), guard(S::kC)).Build();
  TransBuilder(*machine_, S::kC).SetTimeoutGuard(std::chrono::hours(1), guard(S::kA)).Build();
  // Set before kB is entered. At about 5 ms kB fires and moves to kC; the deadline has passed by
  // then, so kC fires too without waiting for its hour, giving kC, kA.
  machine_->SetDeadline(std::chrono::steady_clock::now() + std::chrono::milliseconds(5));
  machine_->ChangeAndTrigger(S::kB, Note{});
  while (fired.size() < 2) io_.run_one();
  // Gives a wrongly firing kA the chance to add a third entry.
  Drain();
  EXPECT_EQ(fired, (std::vector<S>{S::kC, S::kA}));
  EXPECT_EQ(machine_->state(), S::kA);
}

// Both the action and the drop callback would set `ran`. Unlike an event sent to a closed machine,
// one whose machine is gone runs neither.
TEST_F(FsmTest, EventsOfADestroyedMachineAreDropped) {
  bool ran = false;
  TransBuilder(*machine_, S::kA).AddPayloadAction<Go>([&](const Go&) { ran = true; }).Build();
  machine_->Trigger(Go{}, [&] { ran = true; });
  machine_.reset();
  Drain();
  EXPECT_FALSE(ran);
}

TEST_F(FsmTest, NamedMachineLogsChangesTimeoutsAndClose) {
  std::vector<std::string> lines;
  // The log settings are global to the process, so they are saved here and put back for the tests
  // that follow.
  const bool was_enabled = IsLogEnabled();
  const LogLevel was_level = GetLogEnabledLevel();
  SetLogEnabled(true);
  SetLogEnabledLevel(LogLevel::kDebug);
  SetLogHandler([&](const Log& record) {
    // Keeps only this machine's debug records, whose tag is the name given below; others would
    // upset the exact comparison.
    if (record.tag == "Machine" && record.level == LogLevel::kDebug) {
      lines.push_back(record.message);
    }
    return true;
  });
  machine_->SetName("Machine");
  TransBuilder(*machine_, S::kB)
      .SetTimeoutGuard(std::chrono::milliseconds(1),
                       [](auto& context) { context.ChangeState(S::kEnd); })
      .Build();
  TransBuilder(*machine_, S::kEnd).SetEndState().Build();
  machine_->ChangeAndTrigger(S::kB, Go{});
  while (!machine_->closed()) io_.run_one();
  // The handler refers to the local `lines`, so it is removed before that goes out of scope.
  SetLogHandler(nullptr);
  SetLogEnabledLevel(was_level);
  SetLogEnabled(was_enabled);
  EXPECT_EQ(lines, (std::vector<std::string>{"Status(0) -> Status(1)", "Status(1) timeout",
                                             "Status(1) -> Status(3)", "StateMachine Close"}));
}

TEST_F(FsmTest, ClosedMachineRecordsStateWithoutCallbacks) {
  int callbacks = 0;
  TransBuilder(*machine_, S::kB)
      .SetOnEnter([&](auto&) { ++callbacks; })
      .SetOnExit([&](auto&) { ++callbacks; })
      .Build();
  TransBuilder(*machine_, S::kEnd).SetEndState().Build();
  machine_->ChangeState(S::kEnd);
  // The rest only means something on a closed machine, so the test stops here if it is not.
  ASSERT_TRUE(machine_->closed());
  machine_->ChangeState(S::kB);
  EXPECT_EQ(machine_->state(), S::kB);
  machine_->ChangeState(S::kA);
  EXPECT_EQ(machine_->state(), S::kA);
  EXPECT_EQ(callbacks, 0);
}

// Given a null context, the machine must run its events on a thread other than the caller's. The
// test compares thread ids and then waits until the machine has closed.
TEST(FsmContextTest, WithoutAContextTheMachineRunsItsOwn) {
  auto machine = std::make_shared<Machine>(S::kA);
  machine->InitContext(nullptr);
  std::promise<std::thread::id> ran;
  TransBuilder(*machine, S::kA)
      .AddPayloadAction<Go>([&](const Go&) { ran.set_value(std::this_thread::get_id()); })
      .AddAction<Note>(S::kEnd)
      .Build();
  TransBuilder(*machine, S::kEnd).SetEndState().Build();
  machine->Trigger(Go{});
  // get() blocks until the action has run, so no context needs to be run by hand.
  EXPECT_NE(ran.get_future().get(), std::this_thread::get_id());
  machine->Trigger(Note{});
  while (!machine->closed()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

TEST(FsmContextDeathTest, TriggerBeforeInitContextAborts) {
  // This style starts the test program afresh for the child process instead of only forking, which
  // matters when other threads may exist.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  auto machine = std::make_shared<Machine>(S::kA);
  // The text is a regular expression matched against the child's error output, so it has to follow
  // the message as printed.
  EXPECT_DEATH(machine->Trigger(Go{}), "::asio::io_context has not yes inited.");
}

}  // namespace
}  // namespace brevane::docs::fsm
