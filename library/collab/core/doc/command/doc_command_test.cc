/*
 * Pins how a DocCommand reads a message, names its type, gives up its data, copies itself and is
 * stamped with base lengths and authors. Each test builds its own commands, so none depends on
 * another. Mutations are held by shared pointer, so pointer comparisons tell a copy from a shared
 * object.
 */
#include "collab/core/doc/command/doc_command.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

#include "collab/core/doc/mutation/modify_property_mutation.h"
#include "collab/core/doc/mutation/text_mutations.h"

namespace brevane::docs::core::doc {
namespace {

TEST(DocCommand, LeavesOutUnknownRecordsAndNotesEmptyDeletions) {
  command::pb::Command message;
  for (const int type : {0, 1, 7, 2}) {
    message.add_mutations()->set_type(static_cast<mutation::pb::Type>(type));
  }
  ::testing::internal::CaptureStdout();
  // The capture must already be running here, as the constructor itself prints the note. The
  // records carry only a type, so the deletion has no extent.
  const DocCommand command(message);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "error delete mutation data:4\n");
  ASSERT_EQ(command.mutations().size(), 2);
  EXPECT_NE(MutationCast<DeleteTextMutation>(*command.mutations()[1]), nullptr);
}

TEST(DocCommand, NamesItsType) {
  EXPECT_EQ(DocCommand(command::pb::DocKeyframe).TypeString(), "DocKeyframe");
  // A value that the enum does not name falls back to its number.
  EXPECT_EQ(DocCommand(static_cast<command::pb::Type>(500)).TypeString(), "CommandType_500");
}

TEST(DocCommand, TakingTheDataSparesSharedMutations) {
  DocCommand command;
  command.AddMutation<InsertTextMutation>(u"shared", 0);
  command.AddMutation<InsertTextMutation>(u"own", 0);
  // This second owner is why TakeData must leave the first mutation's text in place; the other
  // belongs to the command alone.
  const std::shared_ptr<Mutation> shared = command.mutations()[0];
  // Read before TakeData, which empties the list.
  const std::string copied = command.Data().SerializeAsString();
  EXPECT_EQ(command.TakeData().SerializeAsString(), copied);
  EXPECT_TRUE(command.mutations().empty());
  EXPECT_EQ(AsDocMutation(*shared).data().text().value(), "shared");
}

TEST(DocCommand, ACopySharesOnlyTheExtras) {
  DocCommand command(command::pb::DocPaste);
  command.AddMutation<InsertTextMutation>(u"a", 0);
  command.set_extras(std::make_shared<int>());
  command.set_submit_id("first");
  const std::shared_ptr<Command> copy = command.Copy();
  EXPECT_EQ(copy->TypeString(), "DocPaste");
  EXPECT_EQ(copy->extras(), command.extras());
  EXPECT_EQ(copy->submit_id(), "first");
  EXPECT_NE(copy->meta(), command.meta());
  EXPECT_NE(copy->mutations().at(0), command.mutations().at(0));
}

TEST(DocCommand, StampsOnlyMissingBaseLengthsAndAuthors) {
  model::CTRPrWml signed_run;
  signed_run.mutable_author()->set_value("old");
  DocCommand command;
  command.AddMutation<InsertTextMutation>(u"abc", 0);
  command.AddMutation<DeleteTextMutation>(0, 2, 99);
  const auto& plain = command.AddMutation<ModifyPropertyMutation>(0, 1, model::CTRPrWml());
  const auto& kept = command.AddMutation<ModifyPropertyMutation>(0, 1, signed_run);
  SetDocCommandBaseLen(command, 10);
  SetDocCommandAuthorInfo(command, "new");

  std::vector<int> lengths;
  for (const auto& entry : command.mutations()) lengths.push_back(AsDocMutation(*entry).base_len());
  // The running length is 10, then 10 + 3 = 13 after the insertion, then 13 - 2 = 11 after the
  // deletion. The deletion keeps its own 99, which does not enter the count, and property changes
  // add nothing.
  EXPECT_THAT(lengths, ::testing::ElementsAre(10, 99, 11, 11));
  EXPECT_EQ(plain.run_property()->author().value(), "new");
  EXPECT_EQ(kept.run_property()->author().value(), "old");
}

}  // namespace
}  // namespace brevane::docs::core::doc
