/*
 * Runs small commands against short documents and checks what the executor leaves behind: text,
 * runs, ranges, result fields and observer calls. The fixture seeds its document through the same
 * executor that the test then uses, and GoogleTest builds a fresh fixture for each test, so
 * options set in one do not reach the next. The undo tests build their own documents and compare
 * snapshots taken before an edit, after it, and after each undo or redo. Tests of failing commands
 * check the error code first and then what became of the document or the observer calls.
 */
#include "collab/core/doc/command/executor/document_command_executor.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "collab/core/doc/document/document.h"
#include "collab/core/doc/mutation/modify_property_mutation.h"
#include "collab/core/doc/mutation/modify_setting_mutation.h"
#include "collab/core/doc/mutation/range_mutations.h"
#include "collab/core/doc/mutation/text_mutations.h"

namespace brevane::docs::core::doc {
namespace {

namespace pb = mutation::pb;

model::CTRPrWml Bold() {
  model::CTRPrWml run;
  run.mutable_b()->mutable_val()->set_value(true);
  return run;
}

// Writes one letter per call, so that a single string comparison checks both which hooks ran and
// their order. Capitals stand for the hooks before a step, small letters for those after it, and x
// for a command that failed. One applied mutation in a successful command gives "CMmc".
class Recorder final : public DocumentExecutorObserver {
 public:
  void BeforeCommandExecute(const Document&, const DocCommand&) override { events += "C"; }
  void AfterCommandExecute(const Document&, const DocCommand&,
                           const ErrorOr<CommandExecuteResult>& result) override {
    events += result.ok() ? "c" : "x";
  }
  void BeforeMutationApply(const Document&, const DocMutation&) override { events += "M"; }
  void AfterMutationApply(const Document&, const DocMutation&,
                          const ErrorOr<ChangeDiffList>&) override {
    events += "m";
  }

  std::string events;
};

// Each test starts with the 12 characters of "hello world\r", all bold. The offsets in the tests
// count from this text: 6 is the start of "world", and 12 is the length with the closing \r.
class ExecutorTest : public ::testing::Test {
 protected:
  ExecutorTest() {
    DocCommand seed;
    seed.AddMutation<InsertTextMutation>(u"hello world\r", 0);
    seed.AddMutation<ModifyPropertyMutation>(0, 12, Bold());
    // EXPECT and not ASSERT, because a fatal assertion contains a return statement that does not
    // compile in a constructor. A failed seed is therefore reported, but the test body still runs.
    EXPECT_TRUE(executor_.ExecuteCommand(document_, seed).ok());
  }

  Document document_;
  DocumentCommandExecutor executor_;
};

TEST_F(ExecutorTest, FillsBaseLengthsAndCollectsDiffs) {
  // Has to come before the command, whose change_diffs are expected to hold something below.
  document_.EnableDiff();
  DocCommand command;
  // The references are kept so that the test can read the base lengths that the executor writes
  // into the command's own mutations.
  auto& insert = command.AddMutation<InsertTextMutation>(u"big ", 6);
  auto& bold = command.AddMutation<ModifyPropertyMutation>(6, 9, Bold());
  Recorder recorder;
  const ErrorOr<CommandExecuteResult> result =
      executor_.ExecuteCommand(document_, command, {.observers = {&recorder}});
  ASSERT_TRUE(result.ok()) << result.ToString();
  EXPECT_EQ(document_.FullText(), u"hello big world\r");
  // Each mutation gets the length it meets, not the length at the start of the command: 12 for the
  // insertion, then 12 + 4 = 16 for the bold, which runs after "big " has gone in.
  EXPECT_EQ(insert.base_len(), 12);
  EXPECT_EQ(bold.base_len(), 16);
  EXPECT_EQ(result->mutation_count, 2);
  EXPECT_FALSE(result->change_diffs.empty());
  EXPECT_EQ(result->undo_command, nullptr);
  // Null means that no validation ran. A validation that ran without a finding gives a non-null
  // error with code 0, as ValidatesWhatChangedWhenAsked checks.
  EXPECT_EQ(result->validation_error, nullptr);
  EXPECT_EQ(recorder.events, "CMmMmc");
}

TEST_F(ExecutorTest, AFailureLeavesTheDocumentAsItWas) {
  const struct {
    bool rollback;
    std::u16string text;
  } kCases[] = {{true, u"hello world\r"}, {false, u"hello big world\r"}};
  for (const auto& [rollback, text] : kCases) {
    // Each case works on its own copy, because the case without rollback leaves its document
    // changed.
    Document document = document_;
    executor_.options().rollback_enabled = rollback;
    DocCommand command;
    command.AddMutation<InsertTextMutation>(u"big ", 6);
    command.AddMutation<ModifySettingMutation>(model::CTStyles());
    // The end, 99, lies far beyond the 16 characters that the text has by then, so this third
    // mutation is the one that fails.
    command.AddMutation<DeleteTextMutation>(0, 99);
    Recorder recorder;
    const ErrorOr<CommandExecuteResult> result =
        executor_.ExecuteCommand(document, command, {.observers = {&recorder}});
    EXPECT_EQ(result.code(), 16024);
    EXPECT_EQ(document.FullText(), text);
    // Only two M's for three mutations: the deletion is refused before BeforeMutationApply is
    // called for it. The closing x comes with rollback and without it.
    EXPECT_EQ(recorder.events, "CMmMmx");
  }
}

TEST_F(ExecutorTest, ARefusalLeavesTheDocumentAsItWas) {
  const DocPermission commenter{.can_edit_comment = true};
  DocCommand command;
  // A commenter may insert this mark, as the anchor in RefusesWhatThePermissionForbids shows, so
  // the refusal comes from the second mutation. The text check then proves that the permitted
  // first one has not stayed behind.
  command.AddMutation<InsertTextMutation>(u"\u0005", 0);
  command.AddMutation<InsertTextMutation>(u"x", 0);
  EXPECT_EQ(executor_.ExecuteCommand(document_, command, {.permission = &commenter}).code(), 11100);
  EXPECT_EQ(document_.FullText(), u"hello world\r");
}

TEST_F(ExecutorTest, MultiMutationsStandForTheirMembers) {
  // The members run in order, each on the text that the one before it left: "ab" gives "abhello
  // world\r", the empty mutation changes nothing, and deleting 0 to 1 gives "bhello world\r".
  auto members = std::make_shared<MutationList>();
  members->push_back(std::make_shared<InsertTextMutation>(u"ab", 0));
  members->push_back(std::make_shared<EmptyMutation>());
  members->push_back(std::make_shared<DeleteTextMutation>(0, 1));
  DocCommand command;
  command.AddMutation<MultiMutation>(members);
  command.AddMutation<EmptyMutation>();
  const auto result = executor_.ExecuteCommandWithUndo(document_, command);
  ASSERT_TRUE(result.ok()) << result.ToString();
  EXPECT_EQ(document_.FullText(), u"bhello world\r");
  ASSERT_TRUE(executor_.ExecuteCommand(document_, *result->undo_command).ok());
  EXPECT_EQ(document_.FullText(), u"hello world\r");
}

TEST_F(ExecutorTest, AConsumedCommandChangesTheDocumentAlikeAndIsReleased) {
  // Builds a fresh command on each call, because the consuming run empties the one it gets. When
  // it returns, its local member list is gone and only the command owns the mutations, which the
  // expiry check below relies on.
  const auto make = [] {
    DocCommand command;
    command.AddMutation<InsertTextMutation>(u"big ", 6);
    model::CTRPrWml italic;
    italic.mutable_i()->mutable_val()->set_value(true);
    command.AddMutation<ModifyPropertyMutation>(6, 9, std::move(italic));
    auto members = std::make_shared<MutationList>();
    members->push_back(std::make_shared<ModifyPropertyMutation>(0, 2, Bold(), pb::insert));
    members->push_back(std::make_shared<DeleteTextMutation>(0, 1));
    command.AddMutation<MultiMutation>(members);
    return command;
  };
  // Copied before either command runs, so that both ways of executing start from the same
  // document.
  Document copied = document_;
  DocCommand kept = make();
  ASSERT_TRUE(executor_.ExecuteCommand(copied, kept).ok());

  DocCommand consumed = make();
  // Weak pointers watch the mutations without keeping them alive. Shared pointers here would make
  // the expiry check fail even if the executor released everything.
  std::vector<std::weak_ptr<Mutation>> watched(consumed.mutations().begin(),
                                               consumed.mutations().end());
  // The members are watched on their own, since the end of the multi mutation would not prove that
  // they were released too.
  for (const std::shared_ptr<Mutation>& member :
       *MutationCast<MultiMutation>(*consumed.mutations().back())->content()) {
    watched.push_back(member);
  }
  const ErrorOr<CommandExecuteResult> result =
      executor_.ExecuteCommandConsuming(document_, std::move(consumed));
  ASSERT_TRUE(result.ok()) << result.ToString();
  // A multi mutation counts as one here: the command holds three mutations, although four changes
  // are applied.
  EXPECT_EQ(result->mutation_count, 3);
  EXPECT_TRUE(consumed.mutations().empty());  // NOLINT(bugprone-use-after-move)
  for (const std::weak_ptr<Mutation>& mutation : watched) EXPECT_TRUE(mutation.expired());
  EXPECT_EQ(document_.FullText(), u"ello big world\r");
  EXPECT_EQ(document_.FullText(), copied.FullText());
  // Equal text would not show a property lost or altered while it was handed to the document, so
  // the runs are compared as well, by key and by serialized content.
  const auto runs = document_.runs().GetAll();
  const auto expected = copied.runs().GetAll();
  ASSERT_EQ(runs.size(), expected.size());
  for (size_t i = 0; i < runs.size(); ++i) {
    EXPECT_EQ(runs[i].first, expected[i].first);
    EXPECT_EQ(runs[i].second.SerializeAsString(), expected[i].second.SerializeAsString());
  }
  // The ordinary run must leave the command's payload in place: the italic value can still be read
  // from the kept command after its execution.
  EXPECT_EQ(AsDocMutation(*kept.mutations()[1]).data().property().run().i().val().value(), true);
}

TEST_F(ExecutorTest, RefusesWhatThePermissionForbids) {
  // With no flag set, even a single inserted character is refused, and the message says what was
  // not allowed.
  const DocPermission reader;
  DocCommand command;
  command.AddMutation<InsertTextMutation>(u"x", 0);
  EXPECT_EQ(executor_.ExecuteCommand(document_, command, {.permission = &reader}).ToString(),
            "[11100]cannot insert text");
  const DocPermission commenter{.can_edit_comment = true};
  DocCommand anchor;
  anchor.AddMutation<InsertTextMutation>(u"\u0005", 0);
  anchor.AddMutation<InsertRangeMutation>(0, 1, model::CTMarkupRange());
  EXPECT_TRUE(executor_.ExecuteCommand(document_, anchor, {.permission = &commenter}).ok());
  // The range type says comment, but the bookmark that rides along is what would change.
  DocCommand smuggled;
  auto& range = smuggled.AddMutation<InsertRangeMutation>(0, 1, model::CTMarkupRange());
  // Added through data() after construction, so the mutation still has the range type that the
  // comment constructor gave it while also carrying a bookmark. The permission check has to look
  // at the content and not only at the type.
  range.data().mutable_property()->mutable_bookmarkrange()->mutable_id()->set_value("b");
  EXPECT_EQ(executor_.ExecuteCommand(document_, smuggled, {.permission = &commenter}).code(),
            11100);
  EXPECT_TRUE(document_.bookmarks().empty());
}

TEST_F(ExecutorTest, TheUndoCommandRestoresTheText) {
  // Typed as an undo so that the command made for it must be a redo. The edit goes from "hello
  // world\r" to "hello big world\r" and then, without its first six characters, to "big world\r".
  DocCommand command(command::pb::DocUndo);
  command.AddMutation<InsertTextMutation>(u"big ", 6);
  command.AddMutation<DeleteTextMutation>(0, 6);
  command.set_extras(std::make_shared<int>(1));
  const ErrorOr<CommandExecuteResult> result = executor_.ExecuteCommandWithUndo(document_, command);
  ASSERT_TRUE(result.ok()) << result.ToString();
  EXPECT_EQ(document_.FullText(), u"big world\r");
  const auto& undo = static_cast<DocCommand&>(*result->undo_command);
  EXPECT_EQ(undo.type(), command::pb::DocRedo);
  EXPECT_EQ(undo.extras(), command.extras());
  // Two mutations need three reverses. The deletion is undone first, by putting back "hello " and
  // then its run properties; the insertion is undone last, by deleting "big ".
  ASSERT_EQ(undo.mutations().size(), 3);  // The text, and its run, then the deletion.
  EXPECT_EQ(AsDocMutation(*undo.mutations()[0]).kind(), MutationType::kInsertText);
  EXPECT_EQ(AsDocMutation(*undo.mutations()[2]).kind(), MutationType::kDeleteText);
  ASSERT_TRUE(executor_.ExecuteCommand(document_, *result->undo_command).ok());
  EXPECT_EQ(document_.FullText(), u"hello world\r");

  // The reverses applied one by one take the document back too.
  DocCommand again;
  again.AddMutation<InsertTextMutation>(u"big ", 6);
  again.AddMutation<DeleteTextMutation>(0, 6);
  const ErrorOr<CommandExecuteResult> redone = executor_.ExecuteCommandWithUndo(document_, again);
  ASSERT_TRUE(redone.ok()) << redone.ToString();
  // Applies the reverses straight to the document, without the executor, in the order in which the
  // undo command holds them.
  RollbackChanges(document_, redone->undo_command->mutations());
  EXPECT_EQ(document_.FullText(), u"hello world\r");
}

// Undoing an edit and redoing it, each through the reverse that the executor records, puts the
// ranges where the edit left them.
TEST(ExecutorUndoTest, ARedoPutsTheRangesWhereTheEditLeftThem) {
  // One edit on the 37 characters of the seed: an optional first deletion, the main deletion, then
  // optional text put in at 0. The offsets of the main deletion count from the text that the first
  // one leaves. In the last case, deleting 8 to 12 leaves 33 characters, so 0 to 33 takes all that
  // remain.
  struct Case {
    Int64Range range;
    Int64Range deleted;
    std::u16string_view inserted_at_start = u"";
    Int64Range deleted_first = {0, 0};
  };
  const Case cases[] = {
      {{8, 18}, {5, 10}},   // The start moves into the deletion.
      {{8, 18}, {15, 25}},  // The end does.
      {{8, 18}, {5, 25}},   // The range goes with the text.
      {{8, 18}, {10, 12}},  // The range shrinks.
      {{8, 8}, {5, 10}},
      {{0, 18}, {0, 10}},
      {{0, 10}, {0, 10}},  // Left empty at the start.
      {{3, 10}, {0, 10}},
      {{0, 0}, {0, 10}},
      {{0, 0}, {0, 0}},
      // Emptied at the start, then text put in front: the undo deletes that text from 0.
      {{5, 37}, {0, 37}, u"abc"},
      {{15, 37}, {0, 33}, u"abc", {8, 12}},
  };
  for (const Case& c : cases) {
    Document document;
    DocumentCommandExecutor executor;
    DocCommand seed;
    seed.AddMutation<InsertTextMutation>(u"0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ\r", 0);
    model::CTMarkupRange comment;
    comment.mutable_id()->set_value("c");
    // The comment and the bookmark get the same bounds but are looked up in separate collections,
    // so each case checks both kinds of range.
    seed.AddMutation<InsertRangeMutation>(c.range.start, c.range.end, comment);
    model::CTBookmark bookmark;
    bookmark.mutable_id()->set_value("b");
    seed.AddMutation<InsertRangeMutation>(c.range.start, c.range.end, bookmark);
    ASSERT_TRUE(executor.ExecuteCommand(document, seed).ok());
    // The pair holds copies of the two ranges, so a snapshot stays as it was while later commands
    // move the ranges in the document.
    const auto ranges = [&] {
      return std::pair(document.comment_ranges().FindRange("c"),
                       document.bookmarks().FindRange("b"));
    };
    const auto before = ranges();

    DocCommand edit;
    if (!c.deleted_first.empty()) {
      edit.AddMutation<DeleteTextMutation>(c.deleted_first.start, c.deleted_first.end);
    }
    // Added even for an empty deletion: the case with 0 to 0 needs the executor to accept one and
    // still return a working undo command.
    edit.AddMutation<DeleteTextMutation>(c.deleted.start, c.deleted.end);
    if (!c.inserted_at_start.empty()) {
      edit.AddMutation<InsertTextMutation>(std::u16string(c.inserted_at_start), 0);
    }
    auto done = executor.ExecuteCommandWithUndo(document, edit);
    ASSERT_TRUE(done.ok()) << done.ToString();
    const auto after = ranges();
    // Each step runs the undo command returned by the step before it. Running this one with undo
    // as well is what yields the redo, so the sequence is edit, undo, redo, undo, and the
    // snapshots must alternate between before and after.
    auto undone = executor.ExecuteCommandWithUndo(document, *done->undo_command);
    ASSERT_TRUE(undone.ok()) << undone.ToString();
    EXPECT_EQ(ranges(), before) << c.range.start << "," << c.deleted.start;
    auto redone = executor.ExecuteCommandWithUndo(document, *undone->undo_command);
    ASSERT_TRUE(redone.ok()) << redone.ToString();
    EXPECT_EQ(ranges(), after) << c.range.start << "," << c.deleted.start;
    // And once more round.
    ASSERT_TRUE(executor.ExecuteCommand(document, *redone->undo_command).ok());
    EXPECT_EQ(ranges(), before) << c.range.start << "," << c.deleted.start;
  }
}

// The entries of the characters that a deletion takes come back with its undo, whatever their
// kind, and empty ranges at 0 come back in their order.
TEST(ExecutorUndoTest, UndoingADeletionPutsBackEveryEntryOfItsCharacters) {
  Document document;
  DocumentCommandExecutor executor;
  DocCommand seed;
  seed.AddMutation<InsertTextMutation>(u"0123456789\r", 0);
  model::CTFtnEdnRef note;
  note.mutable_id()->set_value("n1");
  seed.AddMutation<ModifyPropertyMutation>(3, propertylist::FtnEdnType::kFootnote, note);
  seed.AddMutation<ModifyPropertyMutation>(4, propertylist::FtnEdnType::kEndnote, note);
  model::CTPictureWml picture;
  picture.add_shape();
  seed.AddMutation<ModifyPropertyMutation>(5, picture);
  seed.AddMutation<ModifyPropertyMutation>(6, model::CTOMathPr());
  seed.AddMutation<ModifyPropertyMutation>(7, model::EGSdtPr());
  // Two empty comments at the same place, so that their order there can be compared after an undo.
  for (const char* id : {"c12", "c7"}) {
    model::CTMarkupRange comment;
    comment.mutable_id()->set_value(id);
    seed.AddMutation<InsertRangeMutation>(0, 0, comment);
  }
  ASSERT_TRUE(executor.ExecuteCommand(document, seed).ok());
  // Writes the document's entries as one string: a letter for each entry in key order, then the
  // ids of the comments at 0 in their stored order. A missing entry or a swapped pair of comments
  // changes the string.
  const auto state = [&] {
    std::string text;
    for (int64_t key = 1; key <= document.length(); ++key) {
      text += document.footnote_refs().Find(key) ? "f" : "";
      text += document.endnote_refs().Find(key) ? "e" : "";
      text += document.pictures().Find(key) ? "p" : "";
      text += document.mathes().Find(key) ? "m" : "";
      text += document.sdts().Find(key) ? "s" : "";
    }
    if (const auto at_start = document.comment_ranges().FindExact(0)) {
      for (const auto& point : at_start.value().points) text += " " + point.value->id().value();
    }
    return text;
  };
  const std::string before = state();
  // Makes sure that all five entries were really there before the edit. Otherwise the later
  // comparisons could pass with nothing to restore.
  ASSERT_EQ(before.substr(0, 5), "fepms");

  // The first round deletes 2 to 8, which covers the entries set at 3 to 7. The second deletes
  // nothing and inserts "xyz" at 0, where the two empty comments stand.
  for (const auto& [start, end, inserted] : {std::tuple{2, 8, u""}, std::tuple{0, 0, u"xyz"}}) {
    DocCommand edit;
    if (end > start) edit.AddMutation<DeleteTextMutation>(start, end);
    if (*inserted) edit.AddMutation<InsertTextMutation>(inserted, 0);
    auto done = executor.ExecuteCommandWithUndo(document, edit);
    ASSERT_TRUE(done.ok()) << done.ToString();
    ASSERT_TRUE(executor.ExecuteCommand(document, *done->undo_command).ok());
    EXPECT_EQ(state(), before) << start;
  }
}

// Temporary text typed at 0 stands behind the ranges there, so deleting it alone takes none of
// them, as a deletion from any other place would not; other text deleted from 0 takes them.
TEST(ExecutorUndoTest, DeletingTemporaryTextAtTheStartKeepsTheRangesThere) {
  for (const bool temporary : {true, false}) {
    Document document;
    DocumentCommandExecutor executor;
    DocCommand seed;
    seed.AddMutation<InsertTextMutation>(u"tmp text\r", 0);
    model::CTBookmark bookmark;
    bookmark.mutable_id()->set_value("b");
    seed.AddMutation<InsertRangeMutation>(0, 0, bookmark);
    model::CTMarkupRange comment;
    comment.mutable_id()->set_value("c");
    seed.AddMutation<InsertRangeMutation>(0, 2, comment);
    ASSERT_TRUE(executor.ExecuteCommand(document, seed).ok());
    // Marks just the three characters of "tmp", the same span that the edit deletes. This is the
    // only difference between the two rounds.
    if (temporary) ASSERT_TRUE(document.MarkTemp(0, 3, "t"));
    const auto ranges = [&] {
      return std::pair(document.bookmarks().FindRange("b"),
                       document.comment_ranges().FindRange("c"));
    };
    const auto before = ranges();

    DocCommand edit;
    edit.AddMutation<DeleteTextMutation>(0, 3);
    auto done = executor.ExecuteCommandWithUndo(document, edit);
    ASSERT_TRUE(done.ok()) << done.ToString();
    const auto after = ranges();
    if (temporary) {
      // The bookmark was already empty at 0. The comment covered 0 to 2, both of them deleted
      // characters, so it shrinks to an empty range but stays in the document.
      EXPECT_EQ(after, std::pair(Int64Range{0, 0}, Int64Range{0, 0}));
    } else {
      // With ordinary text the lookups find neither range any more, so the undo must bring both
      // back and not merely widen them.
      EXPECT_EQ(after, std::pair(kInvalidInt64Range, kInvalidInt64Range));
    }
    auto undone = executor.ExecuteCommandWithUndo(document, *done->undo_command);
    ASSERT_TRUE(undone.ok()) << undone.ToString();
    EXPECT_EQ(ranges(), before) << temporary;
    ASSERT_TRUE(executor.ExecuteCommand(document, *undone->undo_command).ok());
    EXPECT_EQ(ranges(), after) << temporary;
  }
}

TEST_F(ExecutorTest, StopsWhenTimeRunsOut) {
  // A limit of zero has already passed when the command starts, so the test does not depend on how
  // fast the machine is.
  const TimeWatcher spent(std::chrono::milliseconds(0));
  DocCommand command;
  command.AddMutation<InsertTextMutation>(u"x", 0);
  Recorder recorder;
  EXPECT_EQ(
      executor_
          .ExecuteCommand(document_, command, {.time_watcher = &spent, .observers = {&recorder}})
          .code(),
      60);
  // No M, because the time is checked before the first mutation is announced, and no closing
  // letter, because a timed-out command gets no AfterCommandExecute.
  EXPECT_EQ(recorder.events, "C");
  EXPECT_EQ(document_.length(), 12);
}

TEST_F(ExecutorTest, ATrialChangesNothing) {
  DocCommand command(command::pb::DocKeyframe);
  command.AddMutation<InsertTextMutation>(u"x", 0);
  EXPECT_EQ(executor_.TryExecuteSlicePasteWithRollback(document_, command), nullptr);
  EXPECT_EQ(document_.FullText(), u"hello world\r");
  // A trial must give back more than the text: run merging has to be on again, or still on, after
  // it.
  EXPECT_TRUE(document_.runs().merge_enabled());
  // The end, 3, lies before the start, 5, so the deletion is invalid. The same command is tried
  // again, now with a valid mutation followed by a bad one.
  command.AddMutation<DeleteTextMutation>(5, 3);
  EXPECT_EQ(executor_.TryExecuteSlicePasteWithRollback(document_, command).code(), 16024);
}

TEST_F(ExecutorTest, ValidatesWhatChangedWhenAsked) {
  executor_.options().validate_after_execute = true;
  // A null ErrorRef is how a validator says that it found nothing. The executor turns it into a
  // non-null error with code 0, and does so even for the command without mutations below.
  executor_.set_range_validator([](const Document&, const ChangeDiffList&) { return ErrorRef(); });
  DocCommand command;
  const ErrorOr<CommandExecuteResult> passed = executor_.ExecuteCommand(document_, command);
  ASSERT_NE(passed->validation_error, nullptr);
  EXPECT_EQ(passed->validation_error.code(), 0);

  executor_.set_range_validator(
      [](const Document&, const ChangeDiffList&) { return MakeError(5, "bad"); });
  const auto insert = [] {
    DocCommand insert;
    insert.AddMutation<InsertTextMutation>(u"x", 0);
    return insert;
  };
  DocCommand kept = insert();
  // Without fail_on_invalid a finding is only reported: the result is still a success that carries
  // code 5, and the inserted x stays.
  EXPECT_EQ(executor_.ExecuteCommand(document_, kept)->validation_error.code(), 5);
  executor_.options().fail_on_invalid = true;
  DocCommand refused = insert();
  EXPECT_EQ(executor_.ExecuteCommand(document_, refused).code(), 5);
  // One x and not two: the first command kept its insertion, and the second, failed by the same
  // finding, was taken back.
  EXPECT_EQ(document_.FullText(), u"xhello world\r");
}

// The payload decides and not the kind of mutation: inserting a range counts with a comment range
// but not with a bookmark, and modifying a property counts with a comment's markup but not with
// run formatting.
TEST(RelevantToCommentMutation, KnowsTheCommentKinds) {
  EXPECT_TRUE(RelevantToCommentMutation(InsertRangeMutation(0, 1, model::CTMarkupRange())));
  EXPECT_TRUE(RelevantToCommentMutation(ModifyPropertyMutation(1, model::CTMarkup())));
  EXPECT_FALSE(RelevantToCommentMutation(InsertRangeMutation(0, 1, model::CTBookmark())));
  EXPECT_FALSE(RelevantToCommentMutation(ModifyPropertyMutation(0, 1, Bold())));
}

}  // namespace
}  // namespace brevane::docs::core::doc
