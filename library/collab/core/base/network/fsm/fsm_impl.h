// Event-driven state machines on an Asio io_context. A machine runs every job (an event's dispatch,
// a time-out's expiry) one at a time on a strand of its own; `Trigger` and `ChangeAndTrigger` only
// post. Each state has at most one transition: an entry and an exit callback, a time-out guard
// armed on entry (and bounded by the machine's deadline, if it has one), and actions, each reacting
// to one event type by a state change, a payload callback or a member function of the owner.
// Entering the end state closes the machine, which drops every transition (and with it whatever the
// actions captured); later events are dropped.
//
//   auto machine = std::make_shared<Machine>(State::kIdle);
//   machine->InitContext(io);
//   fsm::TransBuilder(*machine, State::kIdle).AddAction<StartEvent>(State::kBusy).Build();
//   machine->Trigger(StartEvent{});
#pragma once

#include <algorithm>
#include <asio/bind_executor.hpp>
#include <asio/executor_work_guard.hpp>
#include <asio/io_context.hpp>
#include <asio/post.hpp>
#include <asio/steady_timer.hpp>
#include <asio/strand.hpp>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "bedrock/intrinsic/check.h"
#include "bedrock/logging/log.h"

namespace brevane::docs::fsm {

// The owner of the actions of a machine that has none.
struct VoidFSM {};

// Called when an event is dropped: the machine is closed or its state takes no such event.
using EventDroppedHandler = std::function<void()>;

// What entry, exit and time-out callbacks see of their machine.
template <typename StateT>
class Context {
 public:
  virtual ~Context() = default;
  virtual void ChangeState(StateT state) = 0;

  const std::string& name() const { return name_; }
  bool has_name() const { return !name_.empty(); }

 protected:
  std::string name_;
};

template <typename StateT>
using StateCallback = std::function<void(Context<StateT>&)>;

template <typename StateT>
struct TimeoutGuard {
  std::chrono::nanoseconds duration{0};  // zero or less arms nothing
  StateCallback<StateT> handler;
};

template <typename EventT, typename... EventArg>
bool MatchEvent(const std::variant<EventArg...>& event) {
  return std::holds_alternative<EventT>(event);
}

template <typename StateT, typename OwnerT, typename... EventArg>
class ActionBase {
 public:
  virtual ~ActionBase() = default;
  virtual bool Match(const std::variant<EventArg...>& event) const = 0;
  // The state to change to once the dispatch has returned, if any.
  virtual std::optional<StateT> OnEvent(OwnerT* owner,
                                        const std::variant<EventArg...>& event) const = 0;
};

// Reacts to events of type EventT in exactly one of three ways.
template <typename StateT, typename EventT, typename OwnerT, typename... EventArg>
class Action final : public ActionBase<StateT, OwnerT, EventArg...> {
 public:
  using PayloadReactor = std::function<void(const EventT&)>;
  using MemberFuncReactor = void (OwnerT::*)(const EventT&);

  explicit Action(StateT next) : state_function_([next](const EventT&) { return next; }) {}
  explicit Action(PayloadReactor reactor) : payload_(std::move(reactor)) {}
  explicit Action(MemberFuncReactor reactor) : member_(reactor) {}

  bool Match(const std::variant<EventArg...>& event) const override {
    return MatchEvent<EventT>(event);
  }

  std::optional<StateT> OnEvent(OwnerT* owner,
                                const std::variant<EventArg...>& event) const override {
    const EventT& payload = std::get<EventT>(event);
    if (state_function_) return state_function_(payload);
    if (payload_) {
      payload_(payload);
    } else if (member_ != nullptr) {
      (owner->*member_)(payload);
    }
    return std::nullopt;
  }

 private:
  std::function<StateT(const EventT&)> state_function_;
  PayloadReactor payload_;
  MemberFuncReactor member_ = nullptr;
};

template <typename StateT, typename OwnerT, typename... EventArg>
struct Transition {
  StateT state;
  StateCallback<StateT> on_enter;
  StateCallback<StateT> on_exit;
  TimeoutGuard<StateT> timeout;
  std::vector<std::shared_ptr<ActionBase<StateT, OwnerT, EventArg...>>> actions;
};

template <typename Machine>
class TransBuilder;

template <typename StateT, typename DerivedT, typename... EventArg>
class StateMachine
    : public Context<StateT>,
      public std::enable_shared_from_this<StateMachine<StateT, DerivedT, EventArg...>> {
 public:
  using State = StateT;
  using Event = std::variant<EventArg...>;
  using OwnerT = std::conditional_t<std::is_void_v<DerivedT>, VoidFSM, DerivedT>;
  using TransitionT = Transition<StateT, OwnerT, EventArg...>;
  template <typename EventT>
  using ActionFor = Action<StateT, EventT, OwnerT, EventArg...>;

  explicit StateMachine(StateT initial) : state_(initial) {}
  ~StateMachine() override { Close(); }

  // Binds the machine to `io`, which must outlive it and be run by its owner. Without one, the
  // machine makes an io_context of its own, run by a thread of its own until the machine closes.
  // Before any event; a second call replaces the strand.
  void InitContext(asio::io_context* io) {
    if (io != nullptr) {
      io_context_ = std::shared_ptr<asio::io_context>(std::shared_ptr<void>(), io);
      owns_context_ = false;
    } else {
      owns_context_ = true;
      io_context_ = std::make_shared<asio::io_context>(1);
      io_context_->run();  // nothing to do yet: returns at once
      io_context_->restart();
      // The thread holds the io_context, so that it outlives a machine that ends on it.
      std::thread([io = io_context_, work = asio::make_work_guard(*io_context_)] {
        io->run();
      }).detach();
    }
    strand_ = std::make_unique<asio::strand<asio::io_context::executor_type>>(
        io_context_->get_executor());
    timer_ = std::make_unique<asio::steady_timer>(*io_context_);
  }
  void InitContext(asio::io_context& io) { InitContext(&io); }

  // A named machine logs each change of state at D under its name.
  void SetName(std::string name) { this->name_ = std::move(name); }

  // Without the lock: a decision taken on it may be outdated by the time it acts.
  StateT state() const { return state_; }
  bool closed() const { return closed_; }

  // Posts the event to the state the machine is in when the job runs.
  template <typename EventT>
  void Trigger(EventT event, EventDroppedHandler dropped = {}) {
    Post([event = std::move(event), dropped = std::move(dropped)](StateMachine& machine) {
      machine.TriggerImpl(Event(event), dropped);
    });
  }

  // Posts a change to `state` followed by the event's dispatch there; an event that state does
  // not take is dropped unheard.
  template <typename EventT>
  void ChangeAndTrigger(StateT state, EventT event) {
    Post([state, event = std::move(event)](StateMachine& machine) {
      std::lock_guard lock(machine.mutex_);
      machine.ChangeState(state);
      machine.TriggerImpl(Event(event), {});
    });
  }

  // Runs at once, on the caller's thread: the old state's exit callback, the new state's
  // time-out and entry callback, then Close in the end state. Changing to the current state does
  // nothing. A closed machine records the state and runs nothing.
  void ChangeState(StateT to) override {
    std::lock_guard lock(mutex_);
    if (to == state_) return;
    StateT from = state_.load();
    if (this->has_name()) {
      LogPrint(LogLevel::kDebug, this->name_, "Status({}) -> Status({})",
               static_cast<int64_t>(from), static_cast<int64_t>(to));
    }
    if (closed_) {
      state_ = to;
      ++generation_;
      return;
    }
    if (timer_) timer_->cancel();
    if (auto it = transitions_.find(from); it != transitions_.end() && it->second->on_exit) {
      std::shared_ptr<TransitionT> keep = it->second;
      keep->on_exit(*this);
    }
    state_ = to;
    ++generation_;
    if (auto it = transitions_.find(to); it != transitions_.end()) {
      std::shared_ptr<TransitionT> transition = it->second;
      ArmTimeout(transition);
      if (transition->on_enter) transition->on_enter(*this);
    }
    if (end_state_ == to && state_ == to) Close();
    OnStateChange(from, state_.load());
  }

  // Changes from `from` to `to` only when the machine is in `from`; whether it did. Lets an owner
  // take a state for work done on its own thread, as one more event would.
  bool ChangeStateFrom(StateT from, StateT to) {
    std::lock_guard lock(mutex_);
    if (closed_ || state_ != from) return false;
    ChangeState(to);
    return state_ == to;
  }

  // Bounds the states with a time-out guard that are entered from now on: the guard fires at
  // `deadline` if that comes before the state's own time-out, or if the state has none. A
  // default-made time point sets none. Whether a guard fired for the deadline is for it to tell
  // from the clock.
  void SetDeadline(std::chrono::steady_clock::time_point deadline) {
    std::lock_guard lock(mutex_);
    deadline_ = deadline;
  }

  // Final: cancels the time-out, drops the transitions and stops an io_context of its own.
  void Close() {
    if (closed_.exchange(true)) return;
    if (this->has_name()) LogPrint(LogLevel::kDebug, this->name_, "StateMachine Close");
    if (timer_) timer_->cancel();
    transitions_.clear();
    if (owns_context_) io_context_->stop();
  }

 protected:
  virtual void OnStateChange(StateT, StateT) {}

  // The strand of the machine's jobs: a completion bound to it runs one at a time with them.
  const asio::strand<asio::io_context::executor_type>& strand() const { return *strand_; }

  OwnerT* Owner() {
    if constexpr (std::is_void_v<DerivedT>) {
      return &void_owner_;
    } else {
      return static_cast<DerivedT*>(this);
    }
  }

 private:
  friend class TransBuilder<StateMachine>;

  template <typename Job>
  void Post(Job job) {
    CHECK_NOT_FALSE(io_context_.get(), "::asio::io_context has not yes inited.");
    std::weak_ptr<StateMachine> weak = this->shared_from_this();
    asio::post(*strand_, [weak, job = std::move(job)]() mutable {
      if (std::shared_ptr<StateMachine> machine = weak.lock()) job(*machine);
    });
  }

  void TriggerImpl(const Event& event, const EventDroppedHandler& dropped) {
    std::lock_guard lock(mutex_);
    auto it = closed_ ? transitions_.end() : transitions_.find(state_.load());
    if (it != transitions_.end()) {
      std::shared_ptr<TransitionT> transition = it->second;
      for (const auto& action : transition->actions) {
        if (!action->Match(event)) continue;
        if (std::optional<StateT> next = action->OnEvent(Owner(), event)) ChangeState(*next);
        return;
      }
    }
    if (dropped) dropped();
  }

  void ArmTimeout(const std::shared_ptr<TransitionT>& transition) {
    using Clock = std::chrono::steady_clock;
    const TimeoutGuard<StateT>& guard = transition->timeout;
    if (!timer_) return;
    Clock::time_point end = Clock::time_point::max();
    if (guard.duration > std::chrono::nanoseconds::zero()) end = Clock::now() + guard.duration;
    if (guard.handler && deadline_ != Clock::time_point{}) end = std::min(end, deadline_);
    if (end == Clock::time_point::max()) return;
    timer_->expires_at(end);
    std::weak_ptr<StateMachine> weak = this->shared_from_this();
    uint64_t generation = generation_;
    timer_->async_wait(
        asio::bind_executor(*strand_, [weak, transition, generation](const std::error_code& error) {
          std::shared_ptr<StateMachine> machine = weak.lock();
          if (error || machine == nullptr || machine->closed_) return;
          {
            std::lock_guard lock(machine->mutex_);
            if (machine->generation_ != generation) return;
          }
          if (machine->has_name()) {
            LogPrint(LogLevel::kDebug, machine->name(), "Status({}) timeout",
                     static_cast<int64_t>(transition->state));
          }
          if (transition->timeout.handler) transition->timeout.handler(*machine);
        }));
  }

  // Not owned when handed in (an empty owner); declared first, so that it outlives the strand and
  // the timer made on it.
  std::shared_ptr<asio::io_context> io_context_;
  bool owns_context_ = false;
  std::unique_ptr<asio::strand<asio::io_context::executor_type>> strand_;
  std::atomic<StateT> state_;
  std::optional<StateT> end_state_;
  std::map<StateT, std::shared_ptr<TransitionT>> transitions_;
  mutable std::recursive_mutex mutex_;
  std::unique_ptr<asio::steady_timer> timer_;
  uint64_t generation_ = 0;  // counts changes of state, so that a stale time-out is ignored
  std::chrono::steady_clock::time_point deadline_{};
  std::atomic<bool> closed_ = false;
  [[no_unique_address]] VoidFSM void_owner_;
};

// Describes one state of `machine`; Build() installs it, replacing an earlier description.
template <typename Machine>
class TransBuilder {
 public:
  using StateT = typename Machine::State;
  using OwnerT = typename Machine::OwnerT;

  TransBuilder(Machine& machine, StateT state) : machine_(machine) { transition_.state = state; }

  TransBuilder& SetOnEnter(StateCallback<StateT> callback) {
    transition_.on_enter = std::move(callback);
    return *this;
  }
  TransBuilder& SetOnExit(StateCallback<StateT> callback) {
    transition_.on_exit = std::move(callback);
    return *this;
  }
  TransBuilder& SetTimeoutGuard(std::chrono::nanoseconds duration, StateCallback<StateT> handler) {
    transition_.timeout = {duration, std::move(handler)};
    return *this;
  }
  TransBuilder& SetEndState() {
    end_ = true;
    return *this;
  }

  // An event of type EventT changes to `next`.
  template <typename EventT>
  TransBuilder& AddAction(StateT next) {
    return Add<EventT>(next);
  }
  template <typename EventT, typename Reactor>
  TransBuilder& AddPayloadAction(Reactor reactor) {
    return Add<EventT>(std::function<void(const EventT&)>(std::move(reactor)));
  }
  template <typename EventT>
  TransBuilder& AddMemberAction(void (OwnerT::*reactor)(const EventT&)) {
    return Add<EventT>(reactor);
  }

  void Build() {
    std::lock_guard lock(machine_.mutex_);
    if (end_) machine_.end_state_ = transition_.state;
    machine_.transitions_[transition_.state] =
        std::make_shared<typename Machine::TransitionT>(std::move(transition_));
  }

 private:
  template <typename EventT, typename Arg>
  TransBuilder& Add(Arg arg) {
    transition_.actions.push_back(
        std::make_shared<typename Machine::template ActionFor<EventT>>(std::move(arg)));
    return *this;
  }

  Machine& machine_;
  typename Machine::TransitionT transition_;
  bool end_ = false;
};

}  // namespace brevane::docs::fsm
