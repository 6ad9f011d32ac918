/*
 * Checks that commands survive the trip from message to object and back: header, order of
 * mutations, each kind in the table, and copying. Inputs are written as protobuf text and results
 * compared as whole messages or field by field. Where a test both generates and releases from one
 * command, releasing comes last, because it may empty the mutations.
 */
#include "collab/core/sheet/command/base/sheet_command.h"

#include <google/protobuf/descriptor.h>
#include <google/protobuf/text_format.h>
#include <google/protobuf/util/message_differencer.h>
#include <gtest/gtest.h>

#include <string>

#include "collab/core/sheet/command/base/mutation_kinds.h"
#include "collab/core/sheet/mutation/pb/error.pb.h"

namespace brevane::docs::core::sheet {
namespace {

using google::protobuf::util::MessageDifferencer;

SheetCommandData Parse(const std::string& text) {
  SheetCommandData message;
  EXPECT_TRUE(google::protobuf::TextFormat::ParseFromString(text, &message)) << text;
  return message;
}

// Every kind of the table, with the name of the field that carries it.
std::vector<std::pair<mutation::pb::Type, std::string>> Kinds() {
  // The list is expanded from the same table as the reader and writer, so a kind added there is
  // tested without a change here.
  return {
#define BREVANE_KIND_ROW(field, Class, sheets, kept) {mutation::pb::Type_##field, #field},
      BREVANE_SHEET_MUTATION_KINDS(BREVANE_KIND_ROW)
#undef BREVANE_KIND_ROW
  };
}

TEST(SheetCommand, WritesItsHeaderWhateverItRead) {
  const SheetCommand empty(command::pb::SetLink, command::pb::Undo);
  // `has_transformed {}` is a wrapper that is present and holds false. The comparison tells it
  // from an absent one, so the writer has to emit the field even for the default value.
  EXPECT_TRUE(MessageDifferencer::Equals(
      *empty.GenerateData(),
      Parse(R"(type: SetLink operate_type: Undo has_transformed {} version { value: "3.0.0" })")));

  // A version read in stays in the command, and is not what it writes.
  ErrorOr<SheetCommand> read =
      SheetCommand::FromMessage(Parse(R"(type: Keyframe version { value: "3.7.0" }
               mutations { type: Type_move_sheet move_sheet { src_index { value: 1 } } })"));
  ASSERT_TRUE(read.ok()) << read.ToString();
  EXPECT_EQ(read->version(), "3.7.0");
  EXPECT_FALSE(read->has_transformed());
  const std::unique_ptr<SheetCommandData> written = read->GenerateData();
  // The written version is worked out from the mutations: the highest version here is 0, which
  // gives "3.0.0" whatever text was read.
  EXPECT_EQ(written->version().value(), "3.0.0");
  EXPECT_TRUE(written->has_has_transformed());
  EXPECT_FALSE(written->has_transformed().value());
}

TEST(SheetCommand, KeepsTheOrderOfItsMutations) {
  const SheetCommandData stored = Parse(R"(
      mutations { type: Type_move_sheet move_sheet { src_index { value: 2 } des_index { value: 0 } } }
      mutations { type: Type_merge_cells merge_cells { grid_range_data { sheet_id: "s" } } }
      mutations { type: Type_move_sheet move_sheet { src_index { value: 0 } des_index { value: 1 } } })");
  // `stored` is const and selects the copying overload, so its three entries must still be there
  // afterwards. The second read moves from a separate copy.
  const ErrorOr<SheetCommand> copied = SheetCommand::FromMessage(stored);
  ASSERT_TRUE(copied.ok());
  EXPECT_EQ(stored.mutations_size(), 3);

  SheetCommandData moved = stored;
  ErrorOr<SheetCommand> taken = SheetCommand::FromMessage(std::move(moved));
  ASSERT_TRUE(taken.ok());
  const std::unique_ptr<SheetCommandData> generated = copied->GenerateData();
  const std::unique_ptr<SheetCommandData> released = taken->ReleaseData();
  // Both ways of writing must give the same order. The two moves have different indexes, so
  // swapping them would show.
  for (const auto* written : {generated.get(), released.get()}) {
    ASSERT_EQ(written->mutations_size(), 3);
    EXPECT_EQ(written->mutations(0).move_sheet().src_index().value(), 2);
    EXPECT_EQ(written->mutations(1).merge_cells().grid_range_data().sheet_id(), "s");
    EXPECT_EQ(written->mutations(2).move_sheet().des_index().value(), 1);
  }
}

TEST(SheetCommand, ReadsOnlyTheFieldThatItsKindNames) {
  // The entry has two payload fields set. Its type selects move_sheet, and the merge_cells data
  // does not reach the command, so it is absent when written back.
  ErrorOr<SheetCommand> read = SheetCommand::FromMessage(Parse(R"(
      mutations { type: Type_move_sheet move_sheet { src_index { value: 4 } }
                  merge_cells { grid_range_data { sheet_id: "lost" } } })"));
  ASSERT_TRUE(read.ok());
  const std::unique_ptr<SheetCommandData> written = read->GenerateData();
  ASSERT_EQ(written->mutations_size(), 1);
  EXPECT_EQ(written->mutations(0).type(), mutation::pb::Type_move_sheet);
  EXPECT_FALSE(written->mutations(0).has_merge_cells());
}

TEST(SheetCommand, RefusesAMutationThatNamesNoKindOrLacksItsData) {
  // The last text starts with a readable mutation and then names kind 47, which has no row: one
  // bad entry fails the whole read, and no shortened command comes back.
  for (const char* text : {
           "mutations { }",
           "mutations { type: Type_move_sheet }",
           R"(mutations { type: Type_move_sheet move_sheet { } } mutations { type: 47 })",
       }) {
    const ErrorOr<SheetCommand> read = SheetCommand::FromMessage(Parse(text));
    EXPECT_EQ(read.code(), mutation::pb::SHEET_ERROR_MUT_INVALID_ARGUMENT) << text;
  }
}

// Message to command to message: the same kind in the same field, and reading what was written
// gives the same message again.
TEST(SheetCommand, CarriesEveryKindOfTheTableBothWays) {
  for (const auto& [kind, field] : Kinds()) {
    SCOPED_TRACE(field);
    SheetCommandData stored;
    mutation::pb::MutationData& entry = *stored.add_mutations();
    entry.set_type(kind);
    // Asking for the mutable message creates it empty, which makes the field present. Without this
    // step the reader would refuse the entry for lacking its data.
    entry.GetReflection()->MutableMessage(&entry, entry.GetDescriptor()->FindFieldByName(field));
    ErrorOr<SheetCommand> read = SheetCommand::FromMessage(stored);
    ASSERT_TRUE(read.ok()) << read.ToString();
    const std::unique_ptr<SheetCommandData> generated = read->GenerateData();
    const std::unique_ptr<SheetCommandData> released = read->ReleaseData();
    EXPECT_TRUE(MessageDifferencer::Equals(*generated, *released));
    ASSERT_EQ(generated->mutations_size(), 1);
    const mutation::pb::MutationData& written = generated->mutations(0);
    EXPECT_EQ(written.type(), kind);
    EXPECT_TRUE(written.GetReflection()->HasField(written,
                                                  written.GetDescriptor()->FindFieldByName(field)));
    // This reads from `generated`, since `read` has been spent by ReleaseData and cannot be
    // written again.
    ErrorOr<SheetCommand> again = SheetCommand::FromMessage(*generated);
    ASSERT_TRUE(again.ok());
    EXPECT_TRUE(MessageDifferencer::Equals(*again->GenerateData(), *generated));
  }
}

TEST(SheetCommand, CopiesDeeplyIntoAPlainCommand) {
  ErrorOr<SheetCommand> read = SheetCommand::FromMessage(Parse(R"(type: MoveSheet operate_type: Redo
      has_transformed { value: true }
      mutations { type: Type_move_sheet move_sheet { src_index { value: 1 } } })"));
  ASSERT_TRUE(read.ok());
  read->set_meta(std::make_shared<Command::Meta>());
  // The submit id is not part of the stored message, so it can reach the copy only with the
  // metadata.
  read->set_submit_id("s1");
  read->set_popped(true);
  const auto copy = std::static_pointer_cast<SheetCommand>(read->Copy());
  // Writing `read` again after Copy also shows that copying left its mutations intact.
  EXPECT_TRUE(MessageDifferencer::Equals(*copy->GenerateData(), *read->GenerateData()));
  // Different pointers mean that the copy has mutation objects of its own, not shared ones.
  EXPECT_NE(copy->mutations()[0], read->mutations()[0]);
  ASSERT_NE(copy->meta(), nullptr);
  EXPECT_NE(copy->meta(), read->meta());
  EXPECT_EQ(copy->submit_id(), "s1");
  EXPECT_TRUE(copy->popped());
  // No version was read in, so this text comes from the message that Copy generates on the way.
  EXPECT_EQ(copy->version(), "3.0.0");
  // Emptying the copy's list must leave the original's single mutation in place.
  copy->mutations().clear();
  EXPECT_EQ(read->mutations().size(), 1u);
}

}  // namespace
}  // namespace brevane::docs::core::sheet
