/*
 * Feeds small hand-built commands to Transformer and compares the results with exact positions and
 * base lengths in the notation of Describe. Each mutation states the text length it expects, so a
 * list forms a chain: after an insertion of three units on 10, the next mutation states 13.
 * Snapshots from Bytes show which calls leave their inputs alone, while other calls rewrite the
 * list they are given. Where positions prove too little, Editing applies the commands to a
 * document and the texts are compared. Undo and redo stacks keep their newest entry at the back.
 */
#include "collab/core/doc/transformer/transformer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <string>
#include <vector>

#include "collab/core/doc/command/executor/document_command_executor.h"
#include "collab/core/doc/document/document.h"
#include "collab/core/doc/mutation/range_mutations.h"
#include "collab/core/doc/mutation/text_mutations.h"
#include "collab/core/doc/transformer/command_rules.h"

namespace brevane::docs::core::doc {
namespace {

namespace cpb = base::command::pb;

// "i5+2/12" for an insertion of two units at 5 on a base of 12, "d3-5/9", "p1-2/9" and so on.
std::string Describe(const Command& command) {
  std::string text;
  for (const auto& entry : command.mutations()) {
    const DocMutation& change = AsDocMutation(*entry);
    if (!text.empty()) text += ' ';
    if (const auto* insert = MutationCast<InsertTextMutation>(change)) {
      text += Format("i{}+{}/{}", insert->index(), insert->text().size(), change.base_len());
    } else if (const auto* deletion = MutationCast<DeleteTextMutation>(change)) {
      text +=
          Format("d{}-{}/{}", deletion->start_index(), deletion->end_index(), change.base_len());
    } else {
      // The numeric value of the kind picks the letter, so this string must follow the order of
      // MutationType and hold a letter for each value that reaches it.
      const char letter = "eidpsrRmu"[static_cast<int>(change.kind())];
      text += Format("{}{}-{}/{}", letter, change.start_idx(), change.end_idx(), change.base_len());
    }
  }
  return text;
}

// An empty id and Normal logic are not written at all, so such a command keeps whatever its
// constructor left in those fields.
std::shared_ptr<DocCommand> Command_(command::pb::Type type, MutationList mutations,
                                     std::string submit_id = "",
                                     cpb::CommandLogicType logic = cpb::Normal) {
  auto command = std::make_shared<DocCommand>(type);
  command->set_mutations(std::move(mutations));
  if (!submit_id.empty()) command->set_submit_id(std::move(submit_id));
  if (logic != cpb::Normal) command->set_command_logic_type(logic);
  return command;
}

// Takes the index first, as the notation does, and swaps it with the text for the constructor.
MutationRef Ins(int64_t at, std::u16string text, int64_t base) {
  return std::make_shared<InsertTextMutation>(std::move(text), at, base);
}
// For cases where only the length matters; the filler letter shows up in no expected value.
MutationRef Ins(int64_t at, int64_t length, int64_t base) {
  return Ins(at, std::u16string(length, u'x'), base);
}
MutationRef Del(int64_t start, int64_t end, int64_t base) {
  return std::make_shared<DeleteTextMutation>(start, end, base);
}
// This constructor takes no base length, so it is set afterwards; without that line Describe would
// not print the intended base.
MutationRef Bold(int64_t start, int64_t end, int64_t base) {
  model::CTRPrWml run;
  run.mutable_b()->mutable_val()->set_value(true);
  auto change = std::make_shared<ModifyPropertyMutation>(start, end, std::move(run));
  change->set_base_len(base);
  return change;
}
// Equal start and end make a mark at a single place instead of a range.
MutationRef Mark(int64_t start, int64_t end, int64_t base, std::string id = "b") {
  model::CTBookmark bookmark;
  bookmark.mutable_id()->set_value(std::move(id));
  auto range = std::make_shared<InsertRangeMutation>(start, end, std::move(bookmark));
  range->set_base_len(base);
  return range;
}

// What a list of commands is made of, to see that a call leaves its inputs as they were.
std::string Bytes(const CommandList& commands) {
  // The separators keep data and metadata of neighbouring commands apart, so bytes moving from one
  // to the other would still change the result.
  std::string bytes;
  for (const auto& command : commands) {
    bytes += static_cast<const DocCommand&>(*command).Data().SerializeAsString() + "|";
    if (command->meta()) bytes += command->meta()->SerializeAsString();
    bytes += "\n";
  }
  return bytes;
}

// A document and its executor. Commands are copied before they run, so one command can be applied
// to several documents and still be compared afterwards.
class Editing {
 public:
  explicit Editing(const std::u16string& text) {
    DocCommand initial;
    initial.AddMutation<InsertTextMutation>(text, 0, 0);
    Run(initial);
  }
  // The copy is recounted to the document's current length, so the base lengths a caller wrote are
  // not what is checked here. ASSERT_TRUE returns from this function alone: the calling test goes
  // on, with the failure recorded.
  void Run(const Command& command) {
    auto copy = command.Copy();
    SetDocCommandBaseLen(*copy, document->length());
    const auto result = executor.ExecuteCommand(*document, *copy);
    ASSERT_TRUE(result.ok()) << result.ToString() << " for " << Describe(command);
  }
  // Nothing is recounted here, so the command must already be written for the document's current
  // length. ASSERT macros need a void function, hence EXPECT and a null result on failure, which
  // the caller has to check.
  std::shared_ptr<Command> RunWithUndo(const Command& command) {
    auto copy = command.Copy();
    const auto result = executor.ExecuteCommandWithUndo(*document, *copy);
    EXPECT_TRUE(result.ok()) << result.ToString() << " for " << Describe(command);
    return result.ok() ? result->undo_command : nullptr;
  }
  std::u16string Text() const { return document->FullText(); }

  std::shared_ptr<Document> document = std::make_shared<Document>();
  DocumentCommandExecutor executor;
};

// ---- Commands past commands ----

TEST(Transformer, CarriesACommandPastAList) {
  const Transformer transformer;
  const auto own = Command_(command::pb::DocInsertText, {Ins(5, 2, 10)});
  // Even with nothing to pass, the result is a new command object with equal mutations, so a
  // caller may not rely on getting its own pointer back.
  const auto empty = *transformer.Transform({}, own, true, false);
  EXPECT_TRUE(empty.commands.empty());
  EXPECT_NE(empty.command, own);
  EXPECT_EQ(empty.command->mutations(), own->mutations());

  const CommandList list = {Command_(command::pb::DocInsertText, {Ins(5, 3, 10)}, "s1"),
                            Command_(command::pb::DocDeleteText, {Del(0, 2, 13)})};
  const std::string before = Bytes(list) + Bytes({own});
  const auto carried = *transformer.Transform(list, own, true, false);
  EXPECT_EQ(Bytes(list) + Bytes({own}), before);
  // The listed insertion comes first at one index.
  EXPECT_EQ(Describe(*carried.command), "i6+2/11");
  // The listed commands are carried past the own one in turn. The insertion won the tie, so it
  // stays at 5 and only its base grows by two.
  EXPECT_EQ(Describe(*carried.commands[0]), "i5+3/12");
  EXPECT_EQ(Describe(*carried.commands[1]), "d0-2/15");
  EXPECT_EQ(carried.commands[0]->meta(), list[0]->meta());
  EXPECT_EQ(static_cast<const DocCommand&>(*carried.commands[1]).type(),
            command::pb::DocDeleteText);
  // With the third argument false the own insertion wins the tie: it stays at 5, then drops to 3
  // past the deletion.
  EXPECT_EQ(Describe(*transformer.Transform(list, own, false, false)->command), "i3+2/11");
}

TEST(Transformer, OnlyRecountsTheBaseLengthsOfOneComposition) {
  const Transformer transformer;
  const auto temp = [](std::string id, MutationList mutations) {
    return Command_(command::pb::DocReplaceTemp, std::move(mutations), std::move(id),
                    cpb::TempText);
  };
  // Same id, different places: the next listed command is only recounted too.
  const auto own = temp("c", {Ins(5, 2, 10)});
  const CommandList list = {temp("c", {Ins(3, 3, 10)}),
                            Command_(command::pb::DocInsertText, {Ins(0, 1, 13)})};
  const auto carried = *transformer.Transform(list, own, true, false);
  // Had these been transformed, the own insertion would have moved right past 3 and past 0.
  // Instead each index stays, and the bases grow by the other side's length: 10 + 2, 10 + 3 + 1
  // and 13 + 2.
  EXPECT_EQ(Describe(*carried.commands[0]), "i3+3/12");
  EXPECT_EQ(Describe(*carried.command), "i5+2/14");
  EXPECT_EQ(Describe(*carried.commands[1]), "i0+1/15");
  // Different ids are transformed.
  EXPECT_EQ(
      Describe(*transformer.Transform({temp("d", {Ins(3, 3, 10)})}, own, true, false)->command),
      "i8+2/13");
  // A commit of composed text meets a temporary command with lengths alone, whatever the ids.
  const auto compose = Command_(command::pb::DocComposeText, {Ins(2, 2, 10)}, "x");
  // The temporary insertion at 1 lies before 2, so a real transform would give 3; recounting
  // leaves 2 and raises the base to 11.
  EXPECT_EQ(
      Describe(*transformer.Transform({temp("y", {Ins(1, 1, 10)})}, compose, true, false)->command),
      "i2+2/11");
  // An empty list is always transformed.
  const auto hollow = temp("c", {});
  EXPECT_TRUE(transformer.Transform({temp("c", {Ins(1, 1, 10)})}, hollow, true, false).ok());
}

TEST(Transformer, RecountingLeavesKindsWithoutALengthAlone) {
  const MutationRef empty = std::make_shared<EmptyMutation>();
  MutationList list = {empty, Ins(1, 1, 4)};
  // The second argument is added to each base length and does not replace it: 4 becomes 7. The
  // empty mutation must stay the very same object.
  SetBaseLen(list, 3);
  EXPECT_EQ(list[0], empty);
  EXPECT_EQ(AsDocMutation(*list[1]).base_len(), 7);
}

TEST(Transformer, MakesVirtualCommands) {
  // The arguments are the change of length, the base length and the index. A positive change
  // becomes that many spaces, since only the length of the text counts.
  const auto grows = CreateVirtualCommand(3, 10, 5);
  EXPECT_EQ(grows->type(), command::pb::DocInsertText);
  EXPECT_EQ(Describe(*grows), "i5+3/10");
  EXPECT_EQ(MutationCast<InsertTextMutation>(*grows->mutations()[0])->text(), u"   ");
  // Zero falls on the deletion side and gives an empty span, not an insertion of nothing.
  const auto shrinks = CreateVirtualCommand(0, 10, 5);
  EXPECT_EQ(shrinks->type(), command::pb::DocDeleteText);
  EXPECT_EQ(Describe(*shrinks), "d5-5/10");
}

TEST(Transformer, TransformsRevisionsUntilTheWatcherRunsOut) {
  const Transformer transformer;
  std::vector<CommandList> revisions = {{Command_(command::pb::DocInsertText, {Ins(0, 1, 5)})},
                                        {Command_(command::pb::DocInsertText, {Ins(0, 2, 6)})}};
  const CommandList mine = {Command_(command::pb::DocInsertText, {Ins(5, 1, 5)})};
  // Works on a copy because this overload rewrites the revisions in place, and the originals are
  // needed again below.
  auto copy = revisions;
  const auto result = transformer.Transform(copy, mine, nullptr);
  ASSERT_TRUE(result.ok()) << result.ToString();
  // The command at 5 moves by one past the first revision and by two past the second, to 8 on a
  // base of 8. A null watcher sets no time limit.
  EXPECT_EQ(Describe(*result->commands[0]), "i8+1/8");
  EXPECT_EQ(Describe(*copy[1][0]), "i0+2/7");
  const auto watcher = std::make_shared<TimeWatcher>(std::chrono::milliseconds(0));
  // A budget of zero milliseconds is used up before the first revision is handled. The last check
  // depends on that: it still expects a base of 5 in the first revision, which a transform would
  // have raised to 6.
  const auto late = transformer.Transform(revisions, mine, watcher);
  EXPECT_EQ(late.code(), 60);
  EXPECT_EQ(late.error->message, "operation timed out.");
  // A mismatch of lengths is passed on.
  const CommandList wrong = {Command_(command::pb::DocInsertText, {Ins(5, 1, 9)})};
  const auto failed = transformer.Transform(revisions[0], wrong, false);
  EXPECT_EQ(failed.code(), 16005);
  EXPECT_EQ(failed.error->message, "base_len not equal: 9 != 5");
}

TEST(Transformer, RebasesLocalCommandsOnTheirAnswer) {
  const Transformer transformer;
  const auto local = [](std::string id, MutationList mutations) {
    return Command_(command::pb::DocInsertText, std::move(mutations), std::move(id));
  };
  {
    CommandList locals = {local("a", {Ins(1, 1, 10)}), local("a", {Ins(2, 1, 11)})};
    const auto image = Command_(command::pb::DocModifyImage, {}, "a");
    // An image answer removes the first pending command alone, although the second has the same
    // id.
    ASSERT_TRUE(transformer.TransformLocalCommandsWithCollab(image, locals, false).ok());
    EXPECT_EQ(locals.size(), 1);
    // The id of the answer has to match the pending command at the front; "z" does not match "a".
    EXPECT_EQ(transformer
                  .TransformLocalCommandsWithCollab(Command_(command::pb::DocModifyImage, {}, "z"),
                                                    locals, false)
                  ->message,
              "invalid local command");
  }
  {
    // Dropped: the later ones are carried past the deletion of its text.
    CommandList locals = {local("a", {}), local("a", {Ins(12, 4, 20)}),
                          local("b", {Ins(30, 1, 24)})};
    const auto answer = Command_(command::pb::DocInsertText, {Ins(12, 4, 20)}, "a");
    ASSERT_TRUE(transformer.TransformLocalCommandsWithCollab(answer, locals, false).ok());
    ASSERT_EQ(locals.size(), 1);
    // Both commands of "a" are gone, the one without mutations included. Taking away their four
    // units moves the insertion from 30 to 26 and its base from 24 to 20.
    EXPECT_EQ(Describe(*locals[0]), "i26+1/20");
  }
  {
    // Replaced by the answer, which inserts five units where the local command inserted two.
    auto pending = local("a", {Ins(12, 2, 20), Bold(12, 14, 22)});
    pending->set_local_rev(7);
    CommandList locals = {pending, local("b", {Ins(30, 1, 22)})};
    const auto answer =
        Command_(command::pb::DocInsertText, {Del(0, 1, 19), Ins(3, 5, 18), Bold(3, 8, 23)}, "a");
    ASSERT_TRUE(transformer.TransformLocalCommandsWithCollab(answer, locals, true).ok());
    ASSERT_EQ(locals.size(), 2);
    // The answer's insertion is put at the local index 12 on the local base 20, and its leading
    // deletion is left out. The formatting moves by the same nine places, from 3-8 to 12-17, on 20
    // + 5.
    EXPECT_EQ(Describe(*locals[0]), "i12+5/20 p12-17/25");
    EXPECT_EQ(locals[0]->meta(), answer->meta());
    // The local revision is written into the answer's own metadata, which the replaced command
    // then carries too.
    EXPECT_EQ(answer->meta()->local_transform_data().local_rev().value(), 7);
    // Five units instead of two push the later command three to the right, with its base going
    // from 22 to 25.
    EXPECT_EQ(Describe(*locals[1]), "i33+1/25");
    // A range after the answer's insertion cannot be moved.
    CommandList again = {local("c", {Ins(1, 1, 5)})};
    const auto ranged = Command_(command::pb::DocInsertText, {Ins(1, 1, 5), Mark(0, 1, 6)}, "c");
    // Mutations behind the insertion must be shifted to the local index; a range mark there makes
    // the whole call fail.
    EXPECT_EQ(transformer.TransformLocalCommandsWithCollab(ranged, again, true)->ToString(),
              "[16019]invalid collab command");
  }
}

// ---- The undo and redo stacks ----

std::shared_ptr<DocCommand> Entry(std::string id, MutationList mutations) {
  // Marked temporary, so the tests can see when a completed submission clears that flag.
  auto entry = Command_(command::pb::DocUndo, std::move(mutations), std::move(id));
  entry->set_temporary(true);
  return entry;
}

// A result of true means the undo was not folded and is left to the caller; false means the call
// has dealt with it, which includes dropping it.
TEST(Transformer, FoldsTheUndoOfAResourceCommandIntoItsSubmission) {
  const Transformer transformer;
  const auto resource = [](command::pb::Type type, std::string id, MutationList mutations) {
    return Command_(type, std::move(mutations), std::move(id), cpb::Resource);
  };
  const auto undo = Entry("a", {Del(20, 29, 60), Ins(20, 4, 51)});
  {
    CommandList undos = {Entry("a", {Del(20, 24, 60)})};
    const std::string before = Bytes(undos);
    // Neither command qualifies: the first lacks the Resource logic type, the second has no submit
    // id. The stack must stay byte for byte the same.
    EXPECT_TRUE(*transformer.TransformUndoStackWithCollab(
        undos, Command_(command::pb::DocModifyText, {Ins(0, 1, 5)}, "a"), undo));
    EXPECT_TRUE(*transformer.TransformUndoStackWithCollab(
        undos, resource(command::pb::DocModifyText, "", {Ins(0, 1, 5)}), undo));
    EXPECT_EQ(Bytes(undos), before);
  }
  {
    // The newest submission takes the undo as it is.
    CommandList undos = {Entry("b", {Del(0, 1, 60)}), Entry("a", {Del(20, 24, 60)})};
    // No entry is newer than "a", so nothing has to be shifted. Its deletion 20-24 gives way to
    // the undo's first step, 20-29, and the insertion after that is cut off.
    EXPECT_FALSE(*transformer.TransformUndoStackWithCollab(
        undos, resource(command::pb::DocModifyText, "a", {Del(20, 24, 56), Ins(20, 9, 56)}), undo));
    EXPECT_EQ(Describe(*undos[1]), "d20-29/60");
  }
  {
    CommandList undos = {Entry("a", {Del(20, 24, 60)}), Entry("b", {Del(40, 41, 60)})};
    // An image changes no text length, so the older entry merely stops being temporary and keeps
    // its mutations.
    EXPECT_FALSE(*transformer.TransformUndoStackWithCollab(
        undos, resource(command::pb::DocModifyImage, "a", {}), undo));
    EXPECT_FALSE(undos[0]->temporary());
    // Without an insertion the command replaces nothing, and the undo goes back to the caller.
    EXPECT_TRUE(*transformer.TransformUndoStackWithCollab(
        undos, resource(command::pb::DocModifyText, "a", {Del(0, 1, 5)}), undo));
    const std::string before = Bytes(undos);
    // With an insertion but no deletion the length change cannot be worked out: the result is
    // still false, but the stack is untouched and the undo is lost on purpose.
    EXPECT_FALSE(*transformer.TransformUndoStackWithCollab(
        undos, resource(command::pb::DocModifyText, "a", {Ins(0, 1, 5)}), undo));
    EXPECT_EQ(Bytes(undos), before);
  }
  {
    // Four units at 20 replaced by nine: the newer entries move by five, and the submission's
    // entry deletes the nine.
    CommandList undos = {Entry("a", {Del(20, 24, 60)}), Entry("b", {Del(40, 42, 62)})};
    const auto newer = undos[1];
    // The change is 9 - 4 = 5, so "b" goes from 40-42 on 62 to 45-47 on 67. The undo's deletion
    // 20-29 on 67 is then carried past "b", which deletes two units behind it, giving a base of
    // 65.
    EXPECT_FALSE(*transformer.TransformUndoStackWithCollab(
        undos, resource(command::pb::DocModifyText, "a", {Del(20, 24, 62), Ins(20, 9, 58)}),
        Entry("a", {Del(20, 29, 67), Ins(20, 4, 58)})));
    ASSERT_EQ(undos.size(), 2);
    EXPECT_EQ(Describe(*undos[1]), "d45-47/67");
    EXPECT_EQ(Describe(*undos[0]), "d20-29/65");
    // Shifted entries are new objects, so a holder of the old pointer does not see the move.
    EXPECT_NE(undos[1], newer);
  }
}

TEST(Transformer, ShiftsTheRedoStackAndMergesSeriesOfUndos) {
  const Transformer transformer;
  CommandList redos;
  // An empty stack returns before the command is looked at. The same command without a deletion
  // fails further down, once there is an entry to shift.
  EXPECT_TRUE(
      transformer
          .TransformRedoStackWithCollab(redos, Command_(command::pb::DocModifyText, {Ins(0, 1, 5)}))
          .ok());
  redos = {Entry("a", {Del(30, 32, 50)})};
  ASSERT_TRUE(transformer
                  .TransformRedoStackWithCollab(redos, Command_(command::pb::DocModifyText,
                                                                {Del(10, 12, 50), Ins(10, 5, 48)}))
                  .ok());
  // Two units give way to five at 10, so everything behind moves by three: 30-32 on 50 becomes
  // 33-35 on 53.
  EXPECT_EQ(Describe(*redos[0]), "d33-35/53");
  EXPECT_EQ(
      transformer
          .TransformRedoStackWithCollab(redos, Command_(command::pb::DocModifyText, {Ins(0, 1, 5)}))
          .code(),
      16019);

  // A deletion wider than any text stands for no insertion.
  redos = {Entry("a", {Del(30, 32, 50)})};
  // Only the status is checked: it is ok both when the entries are carried and when a failed
  // transform empties the stack.
  EXPECT_TRUE(transformer
                  .TransformRedoStackWithCollab(
                      redos, Command_(command::pb::DocModifyText,
                                      {Del(-2147483647, 2147483647, 50), Ins(0, 1, 50)}))
                  .ok());

  const CommandList series = {Entry("t", {Del(45, 46, 50)}), Entry("t", {Del(42, 45, 53)}),
                              Entry("t", {Del(40, 42, 55)})};
  // The lengths 1, 3 and 2 add up to six, and the start comes from the last entry, hence 40-46.
  // The merged deletion is given no base length, so it shows 0.
  EXPECT_EQ(Describe(**transformer.TransformWithSeriesUndo(series)), "d40-46/0");
  const CommandList level = {Entry("t", {Ins(40, 2, 50)}), Entry("t", {Del(40, 42, 52)})};
  // Two units in and two out cancel to an empty deletion, which is not an error.
  EXPECT_EQ(Describe(**transformer.TransformWithSeriesUndo(level)), "d40-40/0");
  const CommandList no_deletion = {Entry("t", {Del(40, 42, 52)}), Entry("t", {Ins(40, 2, 50)})};
  // The same two steps the other way round: the sum is still zero, but the last entry has no
  // deletion to take the start from.
  EXPECT_EQ(transformer.TransformWithSeriesUndo(no_deletion).error->message, "no delete mutation");
  EXPECT_EQ(transformer.TransformWithSeriesUndo({}).error->message, "series undo_list is empty");
}

// After a server command, the undo of a local edit that it did not touch still restores the text
// as the server command alone would leave it.
TEST(Transformer, UndoesALocalEditAfterAServerCommand) {
  // A fixed seed repeats the same rounds from run to run, so a reported round number can be looked
  // into again.
  std::mt19937 random(3);
  const auto below = [&](int64_t bound) {
    return std::uniform_int_distribution<int64_t>(0, bound - 1)(random);
  };
  const Transformer transformer;
  for (int round = 0; round < 100; ++round) {
    const std::u16string start(40, u'.');
    // The local edit lies in the first half, the server's in the second.
    const int64_t at = below(18);
    const auto local = below(2) == 0
                           ? Command_(command::pb::DocInsertText, {Ins(at, 1 + below(3), 40)})
                           : Command_(command::pb::DocDeleteText, {Del(at, at + 1 + below(3), 40)});
    const int64_t there = 22 + below(15);
    const auto server = below(2) == 0
                            ? Command_(command::pb::DocInsertText, {Ins(there, u"ab", 40)})
                            : Command_(command::pb::DocDeleteText, {Del(there, there + 2, 40)});
    Editing expected(start);
    expected.Run(*server);

    Editing editing(start);
    std::shared_ptr<Command> undo = editing.RunWithUndo(*local);
    ASSERT_TRUE(undo);
    // The server command was written for the text before the local edit, so it has to be carried
    // past that edit before it can run here.
    const auto arrived = *transformer.Transform({local}, server, true, false);
    editing.Run(*arrived.command);
    // The undo and the arrived command both start from the text after the local edit. Carrying the
    // undo past the arrived command makes it fit the text that is there now.
    const auto undos = *transformer.Transform({undo}, arrived.command, true, true);
    editing.Run(*undos.commands[0]);
    ASSERT_EQ(editing.Text(), expected.Text()) << "round " << round;
  }
}

// ---- Temporary text ----

// Six units, of which those at 2 and 3 are temporary text of "t".
class TemporaryText : public ::testing::Test {
 protected:
  TemporaryText() : editing(u"abcdef") { editing.document->MarkTemp(2, 2, "t"); }

  // An empty result and a failed call both give an empty string; the EXPECT is what tells them
  // apart.
  std::string Out(const std::shared_ptr<DocCommand>& command, TransfromDataSource source) {
    const auto result = Transformer().TransformTemp(editing.document, command, source);
    EXPECT_TRUE(result.ok()) << result.ToString();
    return result.ok() ? Describe(**result) : "";
  }

  Editing editing;
};

TEST_F(TemporaryText, FollowsTheWorkedExample) {
  using enum TransfromDataSource;
  const auto one = [](MutationRef mutation) {
    return Command_(command::pb::DocModifyText, {std::move(mutation)});
  };
  // Going to the server takes the temporary units out: four deleted units, two of them temporary,
  // shrink to two, on 6 - 2 = 4.
  EXPECT_EQ(Out(one(Del(1, 5, 6)), kFromLocal), "d1-3/4");
  // An index inside the temporary text falls back to its start.
  EXPECT_EQ(Out(one(Ins(3, 1, 6)), kFromLocal), "i2+1/4");
  // The server's units 1 and 2 are "b" and "e" here, with the temporary text between them. One
  // deletion becomes two, and the second counts from the text the first leaves: 4 becomes 3, on 5.
  EXPECT_EQ(Out(one(Del(1, 3, 4)), kFromServer), "d1-2/6 d3-4/5");
  // Server index 2 could mean either side of the temporary text; an insertion goes in front of it.
  EXPECT_EQ(Out(one(Ins(2, 1, 4)), kFromServer), "i2+1/6");
  // Formatting is split the same way, but it removes nothing, so both parts keep the base of 6.
  EXPECT_EQ(Out(one(Bold(1, 3, 4)), kFromServer), "p1-2/6 p4-5/6");
  // A deletion inside the temporary text leaves nothing; the next mutation sees it shorter.
  EXPECT_EQ(Out(Command_(command::pb::DocModifyText, {Del(2, 3, 6), Ins(4, 1, 5)}), kFromLocal),
            "i3+1/4");
  // A setting, a removed range and a place mark are carried.
  model::CTStyles styles;
  auto setting = std::make_shared<ModifySettingMutation>(styles);
  setting->set_base_len(6);
  EXPECT_EQ(Out(one(setting), kFromLocal), "s0-0/4");
  EXPECT_EQ(Out(one(Mark(3, 3, 6)), kFromLocal), "r2-2/4");
  EXPECT_EQ(Out(one(Mark(2, 2, 4)), kFromServer), "r2-2/6");
  const auto empty = Command_(command::pb::DocModifyText, {}, "s", cpb::TempProperty);
  const auto result = *Transformer().TransformTemp(editing.document, empty, kFromLocal);
  EXPECT_TRUE(result->mutations().empty());
  EXPECT_EQ(result->meta(), empty->meta());
}

// A local command sent to the server and back has the same effect on the local document.
TEST_F(TemporaryText, KeepsTheEffectOfEveryKindThereAndBack) {
  using enum TransfromDataSource;
  model::CTStyles styles;
  (*styles.mutable_style())["s"].mutable_name()->mutable_val()->set_value("n");
  auto setting = std::make_shared<ModifySettingMutation>(styles);
  setting->set_base_len(6);
  model::CTBookmark bookmark;
  bookmark.mutable_id()->set_value("b");
  auto removal = std::make_shared<DeleteRangeMutation>(0, 0, bookmark);
  removal->set_base_len(6);
  // All places lie outside the temporary text or at its edges, since one inside would collapse and
  // not come back. Server index 2 is the hard case: as the end of a span it must return as 2, as
  // the start of one as 4.
  const MutationList kinds[] = {{Ins(1, 2, 6)},  {Ins(5, 1, 6)},
                                {Del(0, 1, 6)},  {Del(4, 6, 6)},
                                {Bold(0, 2, 6)}, {Bold(4, 6, 6)},
                                {Mark(1, 5, 6)}, {Mark(5, 5, 6)},
                                {setting},       {Mark(0, 1, 6, "x"), removal}};
  for (const MutationList& mutations : kinds) {
    const auto command = Command_(command::pb::DocModifyText, mutations);
    const Transformer transformer;
    const auto server = *transformer.TransformTemp(editing.document, command, kFromLocal);
    const auto back = *transformer.TransformTemp(editing.document, server, kFromServer);
    // Both runs get fresh documents, as running a command changes the text. The fixture's document
    // serves only as the reference for the two transforms.
    Editing direct(u"abcdef");
    direct.document->MarkTemp(2, 2, "t");
    direct.Run(*command);
    Editing round(u"abcdef");
    round.document->MarkTemp(2, 2, "t");
    round.Run(*back);
    EXPECT_EQ(Describe(*back), Describe(*command));
    EXPECT_EQ(round.Text(), direct.Text());
  }
}

TEST_F(TemporaryText, AlignsTheLeadingDeletionWithItsSpan) {
  const Transformer transformer;
  editing.document->set_local_revision(9);
  const auto temp = [](MutationList mutations, std::string id = "t") {
    return Command_(command::pb::DocReplaceTemp, std::move(mutations), std::move(id),
                    cpb::TempText);
  };
  const auto aligned = [&](std::shared_ptr<DocCommand> command) {
    return Describe(**transformer.TransformTempWithLastCommand(editing.document, command));
  };
  const auto first_insert = temp({Ins(1, 1, 6)});
  // There is no deletion to align, so the command stays as it is and no local revision is
  // recorded.
  EXPECT_EQ(aligned(first_insert), "i1+1/6");
  EXPECT_FALSE(first_insert->meta()->local_transform_data().has_local_rev());
  EXPECT_EQ(aligned(temp({Del(1, 3, 6)}, "")), "d1-3/6");
  const auto whole = temp({Del(0, 5, 6), Ins(0, 3, 1), Bold(0, 3, 4)});
  // The deletion 0-5 is cut to the span 2-4. What follows moves right by two, and its bases are
  // counted again from the three units now kept: 1 + 3 and 4 + 3.
  EXPECT_EQ(aligned(whole), "d2-4/6 i2+3/4 p2-5/7");
  // The document's revision is written into the metadata of the command passed in.
  EXPECT_EQ(whole->meta()->local_transform_data().local_rev().value(), 9);
  EXPECT_EQ(aligned(temp({Del(3, 4, 6)})), "d3-4/6");
  editing.document->MarkTemp(4, 2, "u");  // [4, 6) now, beside [2, 4)
  // Deleting text outside the span of "t" leaves no mutations at all, and neither does an id
  // without a span.
  EXPECT_EQ(aligned(temp({Del(1, 2, 6)})), "");
  EXPECT_EQ(aligned(temp({Del(0, 1, 6)}, "v")), "");
}

TEST_F(TemporaryText, RebasesThePendingCommands) {
  const Transformer transformer;
  const auto temp = [](std::string id, MutationList mutations) {
    return Command_(command::pb::DocReplaceTemp, std::move(mutations), std::move(id),
                    cpb::TempText);
  };
  // Committed: later ones before it keep their place, those at or after it move left.
  const auto committed = temp("t", {Ins(2, 2, 4)});
  const CommandList after = {temp("u", {Ins(0, 1, 6), Bold(0, 1, 7)}), temp("v", {Ins(4, 1, 7)})};
  const std::string before = Bytes({committed});
  const auto rebased = *transformer.TransformTempWithCommandsAfter(committed, after);
  EXPECT_EQ(Bytes({committed}), before);
  EXPECT_EQ(Describe(*rebased[0]), "i0+1/4 p0-1/5");
  // The committed text is two units long: 4 becomes 2, and the base 7 becomes 5.
  EXPECT_EQ(Describe(*rebased[1]), "i2+1/5");
  // Without an insertion there is no committed text whose length could be taken out.
  EXPECT_EQ(transformer.TransformTempWithCommandsAfter(temp("t", {Del(0, 1, 4)}), after).code(),
            16019);

  // Replaced: the pending text of "t" at 2, with "u" marked behind it at 5.
  editing.document->MarkTemp(5, 1, "u");
  // Built afresh for each call, so one replacement cannot influence the next.
  const auto pending = [&] { return CommandList{temp("u", {Ins(5, 1, 5), Bold(5, 6, 6)})}; };
  const auto shrunk = *transformer.TransformTempWithReplace(
      editing.document, temp("t", {Ins(2, 2, 4)}), pending(), temp("t", {Del(2, 4, 7)}));
  ASSERT_EQ(shrunk.size(), 1);
  // The replacement only deletes, so the pending command of "t" vanishes and "u" moves left by its
  // two units.
  EXPECT_EQ(Describe(*shrunk[0]), "i3+1/3 p3-4/4");
  const auto replaced =
      *transformer.TransformTempWithReplace(editing.document, temp("t", {Ins(2, 2, 4)}), pending(),
                                            temp("t", {Del(2, 4, 7), Ins(9, 3, 5)}));
  ASSERT_EQ(replaced.size(), 2);
  // The new text goes to the pending index 2; the index 9 given by the replacement is not used.
  // "u" then sits at 5 - 2 + 3 = 6.
  EXPECT_EQ(Describe(*replaced[0]), "i2+3/4");
  EXPECT_EQ(Describe(*replaced[1]), "i6+1/6 p6-7/7");

  // An image: the replacing drawing joins the pending command.
  model::CTDrawingWml drawing;
  drawing.set_is_placeholder(true);
  auto own = std::make_shared<ModifyPropertyMutation>(3, drawing);
  own->set_base_len(6);
  const auto image = temp("t", {Ins(2, 1, 5), own});
  const auto replacing = Command_(command::pb::DocModifyImage,
                                  {std::make_shared<ModifyPropertyMutation>(9, drawing)}, "t");
  const auto joined =
      *transformer.TransformTempWithReplace(editing.document, image, after, replacing);
  ASSERT_EQ(joined.size(), 3);
  // The replacing drawing was made for 9, yet it lands on 2-3, the unit the pending command
  // inserts.
  EXPECT_EQ(Describe(*joined[0]), "i2+1/5 p2-3/6 p2-3/6");

  // Null entries and commands without mutations are both removed, and the survivor is the same
  // object.
  EXPECT_EQ(FilterEmptyCmd({nullptr, temp("a", {}), after[0]}), CommandList{after[0]});
}

TEST(TemporaryRebuild, RebuildsOneCommandPerSpanThatPutsTheTextBack) {
  Editing editing(u"0123456789");
  const Transformer transformer;
  const auto temp = [](std::string id, MutationList mutations) {
    return Command_(command::pb::DocReplaceTemp, std::move(mutations), std::move(id),
                    cpb::TempText);
  };
  // Unlike Bold, this takes a length as its second argument, not an end.
  const auto mark = [](int64_t start, int64_t length, int64_t base, std::string id) {
    auto change =
        std::make_shared<ModifyPropertyMutation>(start, length, base, mutation::pb::markTemp);
    change->data().mutable_property()->set_temp_id(std::move(id));
    return change;
  };
  EXPECT_TRUE(transformer.BuildTempCommands(editing.document, {temp("a", {})})->empty());
  // Two compositions, then an ordinary edit in front of both.
  const auto first = temp("a", {Ins(3, u"AB", 10), mark(3, 2, 12, "a")});
  const auto second = temp("b", {Ins(8, u"C", 12), mark(8, 1, 13, "b"), Del(0, 1, 14)});
  editing.Run(*first);
  editing.Run(*Command_(command::pb::DocReplaceTemp, {Ins(8, u"C", 12), mark(8, 1, 13, "b")}));
  editing.Run(*Command_(command::pb::DocInsertText, {Ins(0, u"zz", 13)}));
  const std::u16string text = editing.Text();
  // Neither the repeated "a" nor "c", which has no span, may add a command: the count follows the
  // marked spans.
  const CommandList pending = {first, second, temp("a", {Ins(0, u"q", 1)}), temp("c", {})};
  const std::string before = Bytes(pending);
  const auto rebuilt = *transformer.BuildTempCommands(editing.document, pending);
  EXPECT_EQ(Bytes(pending), before);
  ASSERT_EQ(rebuilt.size(), 2);
  // Places come from the document, not from the old commands: "AB" moved from 3 to 5 behind "zz".
  // The base 12 is the length of 15 without the three temporary units.
  EXPECT_EQ(Describe(*rebuilt[0]), "i5+2/12 p5-7/14");
  // The deletion is dropped.
  EXPECT_EQ(Describe(*rebuilt[1]), "i10+1/14 p10-11/15");

  // Without the temporary text, the rebuilt commands put it back.
  Editing bare(u"");
  *bare.document = *editing.document;
  // The rear span goes first, so the front span's position still holds; only the base drops, to
  // 14.
  bare.Run(*Command_(command::pb::DocDeleteText, {Del(10, 11, 15), Del(5, 7, 14)}));
  // The order matters: the index 10 of the second command already counts the two units put back by
  // the first.
  for (const auto& command : rebuilt) bare.Run(*command);
  EXPECT_EQ(bare.Text(), text);
  // Equal text would not prove that the marks came back too.
  EXPECT_EQ(bare.document->GetTempTree().GetPositionById("a"), std::vector<int64_t>{5});
  EXPECT_EQ(bare.document->GetTempTree().GetPositionById("b"), std::vector<int64_t>{10});
}

}  // namespace
}  // namespace brevane::docs::core::doc
