/*
 * Follows commands and events from a factory's committers through their senders to listeners that
 * record what arrives. Both committers lead to the same two recorders, so arrivals from either one
 * line up in a single list, while each committer keeps its own slice option.
 */
#include "collab/ooxml/io/importer/base/committer.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace brevane::docs::ooxml::importer {
namespace {

class TestCommand final : public core::Command {
 public:
  std::shared_ptr<core::Command> Copy() const override {
    return std::make_shared<TestCommand>(*this);
  }
};

template <typename T>
class Recorder final : public core::designpattern::Listener<T> {
 public:
  void Notify(std::shared_ptr<T> item) override { items.push_back(std::move(item)); }

  // Keeps the very pointers received, so the test can compare identity as well as order.
  std::vector<std::shared_ptr<T>> items;
};

TEST(CommitterTest, HandsEverythingToTheListenersAtOnceAndInOrder) {
  auto commands = std::make_shared<Recorder<core::Command>>();
  auto events = std::make_shared<Recorder<core::ImportEvent>>();
  const CommitterFactory factory(commands, events);
  const std::shared_ptr<Committer> first = factory.CreateCommitter();
  const std::shared_ptr<Committer> second =
      factory.CreateCommitter({.mode = core::ImportMode::kSliced, .size = 200});

  const auto command = std::make_shared<TestCommand>();
  first->Commit(command);
  // Checked straight after Commit, with no wait or flush between, so a committer that queued its
  // commands would fail here.
  ASSERT_EQ(commands->items.size(), 1);
  EXPECT_EQ(commands->items[0], command);

  std::vector<std::shared_ptr<core::Command>> list = {std::make_shared<TestCommand>(),
                                                      std::make_shared<TestCommand>()};
  // Holds the pointers for the comparison below, as `list` is moved from.
  const std::vector<std::shared_ptr<core::Command>> sent = list;
  second->Commit(std::move(list));
  ASSERT_EQ(commands->items.size(), 3);
  EXPECT_EQ(commands->items[1], sent[0]);
  EXPECT_EQ(commands->items[2], sent[1]);

  second->Commit(core::ImportEvent{core::ImportEventType::kSlice});
  ASSERT_EQ(events->items.size(), 1);
  EXPECT_EQ(events->items[0]->type, core::ImportEventType::kSlice);

  // Made without an option, the first committer carries SliceOption's defaults.
  EXPECT_EQ(first->slice_option().mode, core::ImportMode::kNormal);
  EXPECT_EQ(first->slice_option().size, 2300);
  EXPECT_EQ(second->slice_option().mode, core::ImportMode::kSliced);
  EXPECT_EQ(second->slice_option().size, 200);
}

}  // namespace
}  // namespace brevane::docs::ooxml::importer
