/*
 * Checks that reading a fresh command gives defaults without creating metadata, that setters
 * create no more than they store, and that of the logic types tried only TempText switches
 * transformation off.
 */
#include "collab/core/base/command/command.h"

#include <gtest/gtest.h>

namespace brevane::docs::core {
namespace {

namespace pb = base::command::pb;

struct TestCommand : Command {
  std::shared_ptr<Command> Copy() const override { return std::make_shared<TestCommand>(*this); }
};

TEST(Command, ReadingMakesNoMetadata) {
  const TestCommand command;
  EXPECT_TRUE(command.need_transform());
  EXPECT_FALSE(command.temporary());
  EXPECT_EQ(command.submit_id(), "");
  EXPECT_EQ(command.meta(), nullptr);
}

TEST(Command, SettersMakeOnlyWhatTheyNeed) {
  TestCommand command;
  command.set_local_rev(0);
  // The printed local_rev is present but empty: setting zero still records that a revision was
  // set.
  EXPECT_EQ(command.meta()->ShortDebugString(), "local_transform_data { local_rev { } }");
  command.set_submit_id("s1");
  EXPECT_EQ(command.submit_id(), "s1");
}

TEST(Command, OnlyTemporaryTextSkipsTransformation) {
  TestCommand command;
  for (const auto type : {pb::Resource, pb::TempProperty, pb::Calc, pb::TempText}) {
    command.set_command_logic_type(type);
    EXPECT_EQ(command.need_transform(), type != pb::TempText);
  }
  // The loop leaves TempText behind, so Normal shows that the copy overwrote it.
  command.CopyLogicInfo(TestCommand());
  EXPECT_EQ(command.command_logic_type(), pb::Normal);
}

}  // namespace
}  // namespace brevane::docs::core
