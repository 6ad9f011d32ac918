/*
 * Drives DocState, and the execute manager and helpers around it, through sequences of calls and
 * checks what shows afterwards: text, revisions, error codes, undo and redo stacks, and events.
 * Each fixture test gets its own document, shared with its state, so text put into the document
 * directly is what the state finds when an import ends. Imported commands go in through Notify
 * between MarkBeforeImport and a closing MarkFinishImport or MarkImportError; local edits go
 * through Execute, which is refused during an import.
 */
#include "collab/core/doc/state/state.h"

#include <gtest/gtest.h>

#include "collab/core/base/placeholder/placeholder.h"
#include "collab/core/common/storage/storage.h"
#include "collab/core/common/style/doc_default_style.h"
#include "collab/core/doc/command/story/new_document.h"
#include "collab/core/doc/command/testing/normalised_dump.h"
#include "collab/core/doc/command/testing/random_edits.h"
#include "collab/core/doc/document/document.h"
#include "collab/core/doc/mutation/text_mutations.h"
#include "collab/core/doc/state/default_style_applier.h"

namespace brevane::docs::core {
namespace {

class DocStateTest : public ::testing::Test {
 protected:
  // Must stay ahead of `state_`, which is built from it: members are initialised in the order of
  // declaration.
  std::shared_ptr<doc::Document> document_ = std::make_shared<doc::Document>();
  DocState state_{document_, std::make_shared<doc::DocumentCommandExecutor>(),
                  std::make_shared<storage::DummyStorage>()};
};

TEST_F(DocStateTest, AnImportThatValidatesUnlocksEditing) {
  state_.MarkBeforeImport();
  // The command comes through Notify because Execute answers 16022 while an import is open.
  state_.Notify(doc::BuildCreateNewDocumentCommand());
  state_.MarkFinishImport();
  // The streamed part is evaluated only when the check fails, so the error is not dereferenced
  // when there is none.
  EXPECT_TRUE(state_.import_error().ok()) << state_.import_error()->ToString();
  EXPECT_TRUE(state_.editable());
  EXPECT_EQ(state_.GetFeatureSetType(), FeatureSetType::kFullFeatureSet);
}

// Writes into the document directly, past the state, so the stray cell break goes unnoticed until
// MarkFinishImport validates the result.
TEST_F(DocStateTest, AnImportThatDoesNotValidateFailsAndStaysLocked) {
  state_.MarkBeforeImport();
  state_.Notify(doc::BuildCreateNewDocumentCommand());
  // A cell break outside every table.
  ASSERT_TRUE(document_->InsertText(u"\a", 0).ok());
  state_.MarkFinishImport();
  EXPECT_EQ(state_.import_error().code(), 14035);
  EXPECT_NE(state_.import_error()->message.find("[24050]"), std::string::npos)
      << state_.import_error()->message;
  EXPECT_FALSE(state_.editable());
}

// Repeats the broken import of the test before it with the check switched off first: the stray
// cell break stays, yet editing opens.
TEST_F(DocStateTest, WithoutOpenCheckNothingIsValidated) {
  state_.DisableOpenCheck();
  state_.MarkBeforeImport();
  state_.Notify(doc::BuildCreateNewDocumentCommand());
  ASSERT_TRUE(document_->InsertText(u"\a", 0).ok());
  state_.MarkFinishImport();
  EXPECT_TRUE(state_.import_error().ok());
  EXPECT_TRUE(state_.editable());
}

using doc::testing::EditKinds;
using doc::testing::NormalisedDump;
using doc::testing::RandomEditor;

// Wraps one insertion in a command. A negative `base_len` means that none is given and picks the
// shorter constructor; zero and above is passed on as the length of the document the insertion was
// made for.
std::shared_ptr<doc::DocCommand> InsertText(std::u16string text, int64_t position,
                                            int64_t base_len = -1) {
  auto command = std::make_shared<doc::DocCommand>(doc::command::pb::DocInsertText);
  command->mutations().push_back(
      base_len < 0
          ? std::make_shared<doc::InsertTextMutation>(std::move(text), position)
          : std::make_shared<doc::InsertTextMutation>(std::move(text), position, base_len));
  return command;
}

// Takes a fresh document and state for each seed, so no history leaks between runs, and prints the
// seed on failure so that the run can be repeated.
TEST_F(DocStateTest, UndoAllRestoresTheStartAndRedoAllTheEnd) {
  for (uint32_t seed = 1; seed <= 8; ++seed) {
    auto document = std::make_shared<doc::Document>();
    DocState state(document, std::make_shared<doc::DocumentCommandExecutor>(),
                   std::make_shared<storage::DummyStorage>());
    ASSERT_TRUE(state.Execute(doc::BuildCreateNewDocumentCommand()).ok());
    const std::string start = NormalisedDump(*document);
    RandomEditor editor(seed, EditKinds::kReversible);
    constexpr int kEdits = 30;
    for (int edit = 0; edit < kEdits; ++edit) {
      ErrorRef error = state.Execute(editor.Next(*document, 1 + edit % 4));
      ASSERT_TRUE(error.ok()) << seed << " " << error->ToString();
    }
    const std::string end = NormalisedDump(*document);
    int undone = 0;
    while (state.CanUndo()) {
      ErrorRef error = state.Undo();
      ASSERT_TRUE(error.ok()) << seed << " " << error->ToString();
      ++undone;
    }
    // The document's creation is undone too.
    EXPECT_EQ(undone, kEdits + 1);
    // An undo is itself a new revision and does not turn the count back: one creation, 30 edits
    // and 31 undos make 62.
    EXPECT_EQ(document->local_revision(), 2 * kEdits + 2);
    // The first redo brings back only the creation, so the document must equal `start` before the
    // edits follow.
    ASSERT_TRUE(state.Redo().ok());
    EXPECT_EQ(NormalisedDump(*document), start) << seed;
    while (state.CanRedo()) ASSERT_TRUE(state.Redo().ok());
    EXPECT_EQ(NormalisedDump(*document), end) << seed;
    EXPECT_EQ(state.execute_manager().undo_stack().size(), size_t{kEdits + 1});
  }
}

TEST_F(DocStateTest, ANewEditAfterAnUndoDropsTheRedoStack) {
  ASSERT_TRUE(state_.Execute(doc::BuildCreateNewDocumentCommand()).ok());
  ASSERT_TRUE(state_.Execute(InsertText(u"ab", 0)).ok());
  ASSERT_TRUE(state_.Undo().ok());
  EXPECT_TRUE(state_.CanRedo());
  ASSERT_TRUE(state_.Execute(InsertText(u"c", 0)).ok());
  EXPECT_FALSE(state_.CanRedo());
  EXPECT_EQ(document_->SubText(0, 1), u"c");
  // Nothing to redo is no failure.
  EXPECT_TRUE(state_.Redo().ok());
}

TEST_F(DocStateTest, ALocalEditMadeAgainstAnOlderRevisionIsCarriedPastTheNewerOnes) {
  ASSERT_TRUE(state_.Execute(doc::BuildCreateNewDocumentCommand()).ok());
  const int32_t made_at = document_->local_revision();
  const int64_t length = document_->FullText().size();
  ASSERT_TRUE(state_.Execute(InsertText(u"abc", 0)).ok());
  // Position 0, `length` and `made_at` all describe the document without `abc`. Execute moves the
  // insertion past the three newer characters, from 0 to 3, which gives `abcX`.
  auto stale = InsertText(u"X", 0, length);
  stale->set_local_rev(made_at);
  ASSERT_TRUE(state_.Execute(stale).ok());
  // Both were made at the start; the newer one's text comes after the older one's.
  EXPECT_EQ(document_->SubText(0, 4), u"abcX");
}

TEST(DocStateRefusals, ExecuteRefusesWhatItCannotRun) {
  auto document = std::make_shared<doc::Document>();
  DocState without_storage(document, std::make_shared<doc::DocumentCommandExecutor>());
  // A null command still gets an error here, so storage and executor are looked at before the
  // command is.
  EXPECT_EQ(without_storage.Execute(nullptr).code(), 16002);
  DocState without_executor(document, nullptr, std::make_shared<storage::DummyStorage>());
  EXPECT_EQ(without_executor.Execute(nullptr).code(), 16001);

  DocState state(document, std::make_shared<doc::DocumentCommandExecutor>(),
                 std::make_shared<storage::DummyStorage>());
  // With both in place, a null command and one without mutations succeed and do nothing: the
  // revision is still 0 at the end.
  EXPECT_TRUE(state.Execute(nullptr).ok());
  EXPECT_TRUE(
      state.Execute(std::make_shared<doc::DocCommand>(doc::command::pb::DocInsertText)).ok());
  state.MarkBeforeImport();
  EXPECT_EQ(state.Execute(doc::BuildCreateNewDocumentCommand()).code(), 16022);
  // Closes the import without giving an error, so 16022 no longer applies. What fails next is
  // position 5 in a document no command has filled.
  state.MarkImportError(nullptr);
  // A failed command changes neither the document nor its revision.
  EXPECT_FALSE(state.Execute(InsertText(u"a", 5)).ok());
  EXPECT_EQ(document->local_revision(), 0);
  EXPECT_FALSE(state.CanUndo());
}

// Records what the state asks for: the mutation count of each content change and the type of each
// import event, in order. Several other kinds yield a null event.
class CountingBuilder : public DocsEventBuilder {
 public:
  std::shared_ptr<DocsChangeEvent> BuildContentChangeEvent(const std::shared_ptr<Command>& command,
                                                           const ChangeDiffList& diffs,
                                                           const std::shared_ptr<Docs>& docs,
                                                           bool local, int revision) override {
    auto event = std::make_shared<DocsChangeEvent>(DocsChangeEventType::kContentChange);
    event->docs = docs->Clone();
    event->is_local = local;
    // A missing command still adds an entry, of 0, so the list's size is the number of content
    // events built.
    mutation_counts.push_back(command ? command->mutations().size() : 0);
    return event;
  }
  std::shared_ptr<DocsChangeEvent> BuildResourceChangeEvent(const std::shared_ptr<Command>&,
                                                            const ChangeDiffList&,
                                                            const std::shared_ptr<Docs>&,
                                                            bool) override {
    return nullptr;
  }
  std::shared_ptr<DocsChangeEvent> BuildInitialResourceEvent(const std::shared_ptr<Docs>&,
                                                             bool) override {
    return nullptr;
  }
  std::shared_ptr<DocsChangeEvent> BuildIOEvent(DocsChangeEventType type,
                                                const std::shared_ptr<Docs>& docs) override {
    io_events.push_back(type);
    auto event = std::make_shared<DocsChangeEvent>(type);
    event->docs = docs->Clone();
    return event;
  }
  std::shared_ptr<DocsChangeEvent> BuildMetaChangeEvent(DocsMetaChangeType,
                                                        const std::shared_ptr<Docs>&) override {
    return nullptr;
  }
  std::shared_ptr<DocsChangeEvent> BuildDefaultStyleChangeEvent(
      const std::shared_ptr<Docs>&) override {
    return nullptr;
  }
  std::shared_ptr<DocsChangeEvent> BuildServerRevisionChangeEvent(int revision) override {
    auto event = std::make_shared<DocsChangeEvent>(DocsChangeEventType::kServerRevisionChange);
    event->revision = revision;
    return event;
  }
  std::vector<DocsChangeEventType> io_events;
  std::vector<size_t> mutation_counts;
};

class CountingListener : public designpattern::Listener<DocsChangeEvent> {
 public:
  void Notify(std::shared_ptr<DocsChangeEvent>) override { ++heard; }
  int heard = 0;
};

TEST_F(DocStateTest, ChangeEventsReachEveryRegisteredListener) {
  auto builder = std::make_shared<CountingBuilder>();
  auto listener = std::make_shared<CountingListener>();
  // Runs before a builder is set, so it leaves no snapshot and no entry in the counts below.
  ASSERT_TRUE(state_.Execute(doc::BuildCreateNewDocumentCommand()).ok());
  EXPECT_EQ(state_.cloned_document(), nullptr);
  state_.SetDocsChangeEventBuilder(builder);
  EXPECT_FALSE(state_.Regist(std::shared_ptr<ChangeListener>()));
  EXPECT_FALSE(state_.Regist(std::shared_ptr<ErrorListener>()));
  ASSERT_TRUE(state_.Regist(listener));
  // A second registration is accepted and counts separately, so the one edit below is heard twice.
  ASSERT_TRUE(state_.Regist(listener));
  ASSERT_TRUE(state_.Execute(InsertText(u"ab", 0)).ok());
  EXPECT_EQ(listener->heard, 2);
  ASSERT_NE(state_.cloned_document(), nullptr);
  EXPECT_NE(state_.cloned_document(), document_);
  // One call drops both registrations: the undo after it leaves the count at 2. The builder is
  // still asked for that event, hence the second entry.
  state_.UnRegist(listener);
  ASSERT_TRUE(state_.Undo().ok());
  EXPECT_EQ(listener->heard, 2);
  EXPECT_EQ(builder->mutation_counts, (std::vector<size_t>{1, 1}));
}

TEST_F(DocStateTest, TheImportLifecycleIsAnnounced) {
  auto builder = std::make_shared<CountingBuilder>();
  auto listener = std::make_shared<CountingListener>();
  state_.SetDocsChangeEventBuilder(builder);
  ASSERT_TRUE(state_.Regist(listener));
  state_.MarkBeforeImport();
  state_.Notify(doc::BuildCreateNewDocumentCommand());
  state_.MarkPaginationImport();
  EXPECT_TRUE(state_.ready_shown());
  EXPECT_FALSE(state_.editable());
  state_.MarkFinishImport();
  EXPECT_TRUE(state_.editable());
  // Shown once, then finished; the snapshot is the finished document's.
  EXPECT_EQ(builder->io_events,
            (std::vector<DocsChangeEventType>{DocsChangeEventType::kReadyShow,
                                              DocsChangeEventType::kImportFinish}));
  ASSERT_NE(state_.cloned_document(), nullptr);
  EXPECT_EQ(state_.cloned_document()->type(), DocsType::kWord);

  // A second import on the same state, broken off this time. The failure empties the document that
  // the first import had filled, yet leaves the state editable, unlike the import that failed in
  // validation.
  state_.MarkBeforeImport();
  state_.MarkImportError(MakeError(14005, "broken"));
  EXPECT_EQ(builder->io_events.back(), DocsChangeEventType::kImportFailed);
  EXPECT_EQ(document_->length(), 0);
  EXPECT_TRUE(state_.editable());
  // The imported command's change, shown, finished, failed.
  EXPECT_EQ(listener->heard, 4);
  EXPECT_EQ(builder->mutation_counts.size(), 1u);
}

TEST(DocStateExecutor, AReplacedExecutorRunsEveryLaterCommand) {
  auto document = std::make_shared<doc::Document>();
  DocState state(document, nullptr, std::make_shared<storage::DummyStorage>());
  EXPECT_EQ(state.Execute(doc::BuildCreateNewDocumentCommand()).code(), 16001);
  state.SetCommandExecutor(std::make_shared<doc::DocumentCommandExecutor>());
  EXPECT_EQ(state.GetFeatureSetType(), FeatureSetType::kFullFeatureSet);
  // The creation was refused above, so no command has run on this document. Its text is kept for
  // comparison instead of being assumed empty.
  const std::u16string empty = document->FullText();
  ASSERT_TRUE(state.Execute(InsertText(u"ab", 0)).ok());
  ASSERT_TRUE(state.Undo().ok());
  EXPECT_EQ(document->FullText(), empty);
  ASSERT_TRUE(state.Redo().ok());
  EXPECT_EQ(document->FullText(), u"ab" + empty);
}

TEST(DocStateDefaultStyle, InitAndTheApplierGiveTheBuiltInStyle) {
  const std::string built_in = style::CreateDocDefaultStyle()->doc().SerializeAsString();
  ASSERT_FALSE(built_in.empty());
  auto document = std::make_shared<doc::Document>();
  DocState state(document, std::make_shared<doc::DocumentCommandExecutor>());
  // Works with null arguments and without storage: the built-in style is applied, while editing
  // stays locked because no import has finished.
  state.Init(nullptr, nullptr);
  EXPECT_EQ(document->default_style().SerializeAsString(), built_in);
  EXPECT_FALSE(state.editable());

  auto other = std::make_shared<doc::Document>();
  style::DocDefaultStyleApplier().Apply(other, nullptr);
  EXPECT_EQ(other->default_style().ByteSizeLong(), 0u);
  style::DocDefaultStyleApplier().ApplyDefault(other);
  EXPECT_EQ(other->default_style().SerializeAsString(), built_in);
  // Merged into themselves, the defaults stay as they are.
  style::DocDefaultStyleApplier().ApplyDefault(other);
  EXPECT_EQ(other->default_style().SerializeAsString(), built_in);
}

TEST(DocStateCommands, ClearingKeepsTheRevisionNamedAndWhatFollows) {
  const auto keys = [](std::initializer_list<int> revisions, int cleared) {
    std::map<int, std::shared_ptr<Command>> commands;
    for (int revision : revisions) commands[revision] = nullptr;
    ClearCommandsBefore(commands, cleared);
    std::vector<int> left;
    for (const auto& [revision, command] : commands) left.push_back(revision);
    return left;
  };
  // Zero and below empty the map, whereas 2, which is positive but older than the first entry,
  // removes nothing.
  EXPECT_EQ(keys({3, 5, 7}, 0), std::vector<int>{});
  EXPECT_EQ(keys({3, 5, 7}, -1), std::vector<int>{});
  EXPECT_EQ(keys({3, 5, 7}, 5), (std::vector<int>{5, 7}));
  EXPECT_EQ(keys({3, 5, 7}, 3), (std::vector<int>{3, 5, 7}));
  // 4 lies between two entries but names neither, so nothing is removed, not even 3. A revision
  // past the newest, such as 9, clears all.
  EXPECT_EQ(keys({3, 5, 7}, 4), (std::vector<int>{3, 5, 7}));
  EXPECT_EQ(keys({3, 5, 7}, 2), (std::vector<int>{3, 5, 7}));
  EXPECT_EQ(keys({3, 5, 7}, 9), std::vector<int>{});
  EXPECT_EQ(keys({}, 4), std::vector<int>{});
}

// Batches come off the back of the stack. The two commands with an empty id leave one by one,
// since an empty id groups nothing; `b` then yields both of its commands at once, `a` its single
// one, and an empty stack an empty batch.
TEST(ExecuteManager, PopsBatchesBySharedIdNewestFirst) {
  auto with_id = [](std::string id, std::u16string text) {
    auto command = InsertText(std::move(text), 0);
    command->set_id(std::move(id));
    return std::shared_ptr<Command>(command);
  };
  CommandList stack{with_id("a", u"1"), with_id("b", u"2"), with_id("b", u"3"), with_id("", u"4"),
                    with_id("", u"5")};
  EXPECT_EQ(PopBatchCommands(stack).size(), 1u);
  EXPECT_EQ(PopBatchCommands(stack).size(), 1u);
  CommandList batch = PopBatchCommands(stack);
  ASSERT_EQ(batch.size(), 2u);
  EXPECT_EQ(PopBatchCommands(stack).size(), 1u);
  EXPECT_TRUE(PopBatchCommands(stack).empty());
}

TEST(ExecuteManager, KeepsEveryExecutedCommandUntilACachedRevisionIsReported) {
  auto document = std::make_shared<doc::Document>();
  ExecuteManager manager(document, std::make_shared<doc::DocumentCommandExecutor>());
  ASSERT_TRUE(manager.ExecuteFromLocal(doc::BuildCreateNewDocumentCommand()).ok());
  for (int i = 0; i < 150; ++i) {
    auto command = InsertText(u"a", 0);
    command->set_local_rev(document->local_revision());
    ASSERT_TRUE(manager.ExecuteFromLocal(command).ok());
  }
  EXPECT_EQ(manager.executed_commands().size(), 151u);
  // The effect is checked after one more execution. The creation and 151 insertions have the keys
  // 0 to 151; 141 to 151 are newer than the cached revision and stay, as do the 100 before them,
  // 41 to 140, so 111 remain.
  manager.UpdateCachedCmdRevision(140);
  auto command = InsertText(u"a", 0);
  command->set_local_rev(document->local_revision());
  ASSERT_TRUE(manager.ExecuteFromLocal(command).ok());
  // The newest eleven, and at most 100 older entries.
  EXPECT_EQ(manager.executed_commands().size(), 111u);
  EXPECT_EQ(manager.executed_commands().rbegin()->first, 151);
}

TEST(ExecuteManager, DescribesItsStages) {
  EXPECT_EQ(DescribeStateStage(StateStage::kExecuteAcceptedCommit), "kExecuteAcceptedCommit");
  // A value outside the enumeration, forced in by a cast, must give the fallback name. Only the
  // StateStage names keep their leading k.
  EXPECT_EQ(DescribeStateStage(static_cast<StateStage>(8)), "UnknownStage");
  EXPECT_EQ(DescribeExecuteStage(ExecuteStage::kEnd), "End");
  EXPECT_EQ(DescribeExecuteStage(static_cast<ExecuteStage>(9)), "UnknownStage");
}

}  // namespace
}  // namespace brevane::docs::core
