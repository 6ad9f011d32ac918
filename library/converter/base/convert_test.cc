/*
 * Checks the order in which a converter runs its chain, where the chain ends, and when handlers
 * and held objects are freed. Handlers and the command append their names to one log, so a single
 * comparison shows both what ran and in which order. Destruction is watched from outside, through
 * a counter that the handler's destructor raises or through a weak pointer.
 */
#include "converter/base/convert.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "converter/base/context.h"
#include "converter/base/opts.h"

namespace brevane::docs::converter {
namespace {

// Records its name when it runs, then fails, stops the chain or does nothing.
class Step : public DocHandler {
 public:
  enum class Outcome { kPass, kFail, kStop };

  Step(std::vector<std::string>& log, std::string name, Outcome outcome = Outcome::kPass,
       int* destroyed = nullptr)
      : log_(log), name_(std::move(name)), outcome_(outcome), destroyed_(destroyed) {}
  ~Step() override {
    if (destroyed_ != nullptr) ++*destroyed_;
  }

  ErrorRef Process(const std::shared_ptr<DocContext>& ctx) override {
    log_.push_back(name_);
    if (outcome_ == Outcome::kStop) ctx->proceed = false;
    return outcome_ == Outcome::kFail ? MakeError(1071, name_) : ErrorRef();
  }

 private:
  // Held by reference, so the log must outlive the step; the tests declare it before the command
  // that owns the steps.
  std::vector<std::string>& log_;
  std::string name_;
  Outcome outcome_;
  int* destroyed_;
};

class Command : public DocConverter {
 public:
  explicit Command(std::vector<std::string>& log) : log_(log) {}
  ErrorRef Process(const std::shared_ptr<DocContext>& ctx) override {
    log_.push_back("command");
    return {};
  }

 private:
  std::vector<std::string>& log_;
};

TEST(ConvertTest, ChainRunsInOrderAndStopsAtTheFirstFailureOrStop) {
  using Outcome = Step::Outcome;
  struct Case {
    Outcome pre, post;
    int code;
    std::vector<std::string> log;
  };
  // The log tells apart what the code cannot: a stop and a full run both give 0, but a stop in the
  // first "pre" leaves one entry, as its second listing, the command and "post" are skipped. A
  // stop in "post" changes nothing, since no step follows it.
  const Case cases[] = {
      {Outcome::kPass, Outcome::kPass, 0, {"pre", "pre", "command", "post"}},
      {Outcome::kFail, Outcome::kPass, 1071, {"pre"}},
      {Outcome::kPass, Outcome::kFail, 1071, {"pre", "pre", "command", "post"}},
      {Outcome::kStop, Outcome::kPass, 0, {"pre"}},
      {Outcome::kPass, Outcome::kStop, 0, {"pre", "pre", "command", "post"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> log;
    Command command(log);
    auto* pre = new Step(log, "pre", c.pre);
    command.AddPreFilter(pre);
    command.AddPreFilter(nullptr);
    command.AddPreFilter(pre);  // The same handler twice runs twice.
    command.AddPostFilter(new Step(log, "post", c.post));
    auto ctx = std::make_shared<DocContext>(std::make_shared<Opts>());
    EXPECT_EQ(command.Execute(ctx).code(), c.code);
    EXPECT_EQ(log, c.log);
    command.RemoveAllFilters();
  }
}

TEST(ConvertTest, NothingRunsOnceProceedIsFalse) {
  std::vector<std::string> log;
  Command command(log);
  command.AddPreFilter(new Step(log, "pre"));
  auto ctx = std::make_shared<DocContext>(std::make_shared<Opts>());
  ctx->proceed = false;
  EXPECT_EQ(command.Execute(ctx).code(), 0);
  EXPECT_TRUE(log.empty());
}

TEST(ConvertTest, AHandlerInSeveralPlacesIsDestroyedOnce) {
  std::vector<std::string> log;
  int destroyed = 0;
  {
    Command command(log);
    auto* shared = new Step(log, "shared", Step::Outcome::kPass, &destroyed);
    command.AddPreFilter(shared);
    command.AddPreFilter(shared);
    command.AddPostFilter(shared);
    command.RemoveAllPreFilters();
    // The handler still stands in the post list, so emptying the other one, which held it twice,
    // must not free it.
    EXPECT_EQ(destroyed, 0);
    command.RemoveAllPostFilters();
    EXPECT_EQ(destroyed, 1);
    // Left in its list on purpose: the command's own destruction at the end of the block frees it
    // and raises the count from 1 to 2.
    command.AddPreFilter(new Step(log, "kept", Step::Outcome::kPass, &destroyed));
  }
  EXPECT_EQ(destroyed, 2);
}

TEST(ConvertTest, OnlyAJobThatEndsWithItsProcessLeavesWhatItHoldsUnfreed) {
  for (bool ends_with_process : {false, true}) {
    SCOPED_TRACE(ends_with_process);
    DocContext ctx(std::make_shared<Opts>());
    ctx.ends_with_process = ends_with_process;
    auto held = std::make_shared<std::string>("model");
    // Watches the string without keeping it alive; after the move below, only LeaveToProcessEnd
    // can still hold it.
    std::weak_ptr<std::string> watch = held;
    LeaveToProcessEnd(ctx, std::move(held));
    EXPECT_EQ(watch.expired(), !ends_with_process);
  }
}

}  // namespace
}  // namespace brevane::docs::converter
