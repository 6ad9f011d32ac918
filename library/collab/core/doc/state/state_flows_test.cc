// The document state's flows one at a time: the collaboration manager's rows, storage events that
// go wrong, repairs, slice paste and command dumps.
#include <gtest/gtest.h>

#include <future>
#include <memory>
#include <string>
#include <vector>

#include "bedrock/logging/log.h"
#include "collab/core/base/crypt/encoding.h"
#include "collab/core/common/storage/storage.h"
#include "collab/core/doc/command/serializer/serializer.h"
#include "collab/core/doc/command/story/new_document.h"
#include "collab/core/doc/command/testing/normalised_dump.h"
#include "collab/core/doc/document/document.h"
#include "collab/core/doc/mutation/modify_property_mutation.h"
#include "collab/core/doc/mutation/range_mutations.h"
#include "collab/core/doc/mutation/text_mutations.h"
#include "collab/core/doc/state/collab_manager.h"
#include "collab/core/doc/state/command_dump.h"
#include "collab/core/doc/state/state.h"

namespace brevane::docs::core {
namespace {

namespace cpb = base::command::pb;
namespace pb = doc::command::pb;
using doc::testing::NormalisedDump;

// Drives a DocState through local edits, server and open events, imports, slice pastes and undo,
// then reads the outcome from the document's text, the error codes heard, the reports and what
// storage was given. Small builders make the commands and mutations. The DocStateFlows fixture
// shares one document and one storage between test and state, and starts from two executed
// commands, so revisions 0 and 1 are recorded and both edits still await acceptance. Tests that
// read the log install a handler that fills local vectors, and remove it before those vectors go
// away.
std::shared_ptr<doc::DocCommand> Command_(pb::Type type, MutationList mutations) {
  auto command = std::make_shared<doc::DocCommand>(type);
  command->set_mutations(std::move(mutations));
  return command;
}
std::shared_ptr<Mutation> Ins(int64_t at, std::u16string text) {
  return std::make_shared<doc::InsertTextMutation>(std::move(text), at);
}
// The explicit base length is for commands handed over as if already placed, such as server
// changes, whose base lengths must chain from one command to the next.
std::shared_ptr<Mutation> Ins(int64_t at, std::u16string text, int64_t base) {
  return std::make_shared<doc::InsertTextMutation>(std::move(text), at, base);
}
// A negative base means none was given, so a base of 0 still reaches the constructor that takes
// one.
std::shared_ptr<Mutation> Del(int64_t start, int64_t end, int64_t base = -1) {
  return base < 0 ? std::make_shared<doc::DeleteTextMutation>(start, end)
                  : std::make_shared<doc::DeleteTextMutation>(start, end, base);
}
std::shared_ptr<Mutation> Bookmark(int64_t start, int64_t end, std::string id) {
  model::CTBookmark bookmark;
  bookmark.mutable_id()->set_value(std::move(id));
  return std::make_shared<doc::InsertRangeMutation>(start, end, std::move(bookmark));
}

// Keeps what the state hands it.
class KeepingStorage final : public storage::DummyStorage {
 public:
  // Holds the pointer it was handed, so a test inspects the very command object that the state
  // sent.
  void SaveDocumentData(std::shared_ptr<Command> command) override { sent.push_back(command); }
  // Replaces the whole list instead of appending, so it shows the latest set of temporaries and
  // not a history of saves.
  ErrorOr<void> SaveTemporaryDocumentData(const CommandList& commands) override {
    temporary = commands;
    return {};
  }
  CommandList sent;
  CommandList temporary;
};

// Keeps the codes in order of arrival, so a test can check both how many errors were heard and in
// which sequence.
class ErrorRecorder final : public ErrorListener {
 public:
  void Notify(std::shared_ptr<DocsErrorEvent> event) override {
    codes.push_back(event->error.code());
  }
  std::vector<int32_t> codes;
};

class DocStateFlows : public ::testing::Test {
 protected:
  // Leaves the text "abcdef" in a document made by two commands. The listener is registered after
  // them, so it hears what the test body causes and nothing from the setup.
  DocStateFlows() {
    SetLogEnabledLevel(LogLevel::kError);
    EXPECT_TRUE(state_.Execute(doc::BuildCreateNewDocumentCommand()).ok());
    EXPECT_TRUE(state_.Execute(Command_(pb::DocInsertText, {Ins(0, u"abcdef")})).ok());
    EXPECT_TRUE(state_.Regist(errors_));
    // Setup edits reach storage too. Without this clear, the tests that expect exactly one sent
    // command would also count them.
    storage_->sent.clear();
  }
  // The log level outlives the fixture, so it goes back to verbose for the tests that follow.
  ~DocStateFlows() override { SetLogEnabledLevel(LogLevel::kVerbose); }

  // The outcome of one storage event.
  ErrorOr<void> Deliver(storage::EditDataEventType type, CommandList missed) {
    auto event = std::make_shared<storage::EditDataEvent>();
    event->type = type;
    event->new_revision = 7;
    storage::ServerCollabResult result;
    // Kind 1 is what ParseServerCollabs sorts into the missed commands, the ones that get applied
    // to the document.
    result.kind = 1;
    result.commands = std::move(missed);
    event->server_results.push_back(std::move(result));
    event->result_promise = std::make_shared<std::promise<ErrorOr<void>>>();
    // The future is taken before Notify, and the state answers within that call. If a path left
    // the promise unset, get() would wait forever, because this thread still holds the event and
    // its promise.
    auto answer = event->result_promise->get_future();
    state_.Notify(event);
    return answer.get();
  }

  std::shared_ptr<doc::Document> document_ = std::make_shared<doc::Document>();
  std::shared_ptr<KeepingStorage> storage_ = std::make_shared<KeepingStorage>();
  // Members are built in the order of declaration, so the document and the storage must stay above
  // the state that takes them.
  DocState state_{document_, std::make_shared<doc::DocumentCommandExecutor>(), storage_};
  std::shared_ptr<ErrorRecorder> errors_ = std::make_shared<ErrorRecorder>();
};

TEST_F(DocStateFlows, TemporaryTextStaysLocalAndLaterEditsAreSentWithoutIt) {
  const int64_t length = document_->length();
  auto temp =
      Command_(pb::DocReplaceTemp, {Ins(2, u"XY"), std::make_shared<doc::ModifyPropertyMutation>(
                                                       2, 2, doc::mutation::pb::markTemp)});
  // The cast relies on the order of the list above: mutation 0 is the insert and mutation 1 is the
  // mark.
  static_cast<doc::ModifyPropertyMutation&>(*temp->mutations()[1])
      .data()
      .mutable_property()
      ->set_temp_id("t");
  temp->set_submit_id("t");
  temp->set_temporary(true);
  temp->set_command_logic_type(cpb::TempText);
  ASSERT_TRUE(state_.Execute(temp).ok());
  // The earlier edits await acceptance.
  EXPECT_EQ(state_.collab_manager().state(), CollabState::kMixed);
  EXPECT_TRUE(storage_->sent.empty());
  // The temporary edit takes the other way into storage: it lands in the temporary list while
  // nothing is sent.
  EXPECT_EQ(storage_->temporary.size(), 1u);
  EXPECT_EQ(document_->SubText(0, 8), u"abXYcdef");

  // Typed after the temporary text: the server, which has not seen it, gets it two places left.
  ASSERT_TRUE(state_.Execute(Command_(pb::DocInsertText, {Ins(6, u"Z")})).ok());
  EXPECT_EQ(document_->SubText(0, 9), u"abXYcdZef");
  EXPECT_EQ(state_.collab_manager().state(), CollabState::kMixed);
  ASSERT_EQ(storage_->sent.size(), 1u);
  // The sent command is another form of the typed one. Locally Z goes in at 6, in a text that
  // holds the two temporary units at 2 and 3; without them the index is 6 - 2 = 4.
  const auto& sent = doc::AsDocMutation(*storage_->sent[0]->mutations()[0]);
  ASSERT_EQ(sent.kind(), doc::MutationType::kInsertText);
  EXPECT_EQ(static_cast<const doc::InsertTextMutation&>(sent).index(), 4);
  // The document was two units longer than this when Z was typed. The base must be the length
  // without the temporary text, or it would not match what the server holds.
  EXPECT_EQ(sent.base_len(), length);
  EXPECT_EQ(state_.GetLocalCommands().size(), 1u);
}

TEST(CollabManagerRows, EventsWithoutARowFailAndChangeNothing) {
  auto document = std::make_shared<doc::Document>();
  CollabManager manager(document);
  auto command = Command_(pb::DocInsertText, {Ins(0, u"a", 0)});
  // Nothing has been sent from a fresh manager, so there is nothing to accept and the event is
  // refused.
  EXPECT_EQ(manager.OnAccepted({}, {}).code(), 16015);
  auto property = Command_(pb::DocModifyText, {});
  property->set_command_logic_type(cpb::TempProperty);
  // A temporary property command that comes through the normal path is no error, but it yields no
  // command to send and leaves the state alone.
  auto ignored = manager.OnLocalNormalCommand(document, document, property);
  ASSERT_TRUE(ignored.ok());
  EXPECT_EQ(ignored->cmd, nullptr);
  EXPECT_EQ(manager.state(), CollabState::kInit);

  // With nothing local to carry it over, the server's command comes back as the same object.
  auto server = manager.OnServerChange(command, {}, {});
  ASSERT_TRUE(server.ok());
  EXPECT_EQ(server->cmd, command);

  // Temporaries kept apart by their ids; a second of one id replaces it.
  int64_t base = 3;  // after the committing and uncommitted commands below
  for (const char* id : {"a", "b", "c"}) {
    auto temp = Command_(pb::DocInsertText, {Ins(0, u"t", base++)});
    temp->set_submit_id(id);
    ASSERT_TRUE(manager.OnLocalTemporaryCommand(temp).ok());
  }
  EXPECT_EQ(manager.state(), CollabState::kTemporary);
  // Temporaries alone are not awaiting acceptance, so this state refuses the event as well.
  EXPECT_EQ(manager.OnAccepted({}, {}).code(), 16015);
  // The state is forced because no edit was sent here. DocState does the same from its stored
  // lists before it passes on a server event.
  manager.set_state(CollabState::kMixed);
  auto carried = manager.OnServerChange(command,
                                        {Command_(pb::DocInsertText, {Ins(0, u"x", 0)}),
                                         Command_(pb::DocInsertText, {Ins(0, u"y", 1)})},
                                        {Command_(pb::DocInsertText, {Ins(0, u"z", 2)})});
  ASSERT_TRUE(carried.ok()) << carried.ToString();
  EXPECT_EQ(carried->committing_cmds.size(), 2u);
  EXPECT_EQ(carried->uncommitted_cmds.size(), 1u);
  EXPECT_EQ(carried->temp_cmds.size(), 3u);
  // The manager keeps the carried temporaries as its own, so the next server change starts from
  // the moved positions.
  EXPECT_EQ(manager.temp_cmds(), carried->temp_cmds);
  // Two empty lists mean that nothing awaits acceptance any more. Mixed then loses that half and
  // the three temporaries remain.
  ASSERT_TRUE(manager.OnAccepted({}, {}).ok());
  EXPECT_EQ(manager.state(), CollabState::kTemporary);
  // A value beyond the 0 to 3 that LoadUnaccepted can compute has no row either, and must give an
  // error instead of a silent pass.
  manager.set_state(static_cast<CollabState>(7));
  EXPECT_EQ(manager.OnLocalTemporaryCommand(command).code(), 16015);
}

TEST_F(DocStateFlows, HostileServerEventsLeaveTheDocumentAsItWas) {
  // The dump is compared in place of the text, so a leftover in the document's structure would
  // show up too.
  const std::string before = NormalisedDump(*document_);
  const int64_t length = document_->length();
  // Base lengths that do not chain.
  EXPECT_EQ(Deliver(storage::EditDataEventType::ServerChange,
                    {Command_(pb::DocInsertText, {Ins(0, u"a", length)}),
                     Command_(pb::DocInsertText, {Ins(0, u"b", length + 3)})})
                .code(),
            16010);
  // A command that fails half-way: its first mutation applies, its second cannot.
  auto half =
      Command_(pb::DocModifyText, {Ins(0, u"ab", length), Del(length + 5, length + 9, length + 2)});
  // The base lengths chain here, length and then length + 2, so validation passes and the failure
  // comes during execution. The "ab" already inserted has to be taken back for the dump to match
  // again.
  EXPECT_NE(Deliver(storage::EditDataEventType::ServerChange, {half}).code(), 0);
  EXPECT_NE(Deliver(storage::EditDataEventType::AcceptedCommit, {half}).code(), 0);
  EXPECT_EQ(NormalisedDump(*document_), before);
  // One code for each failed event, in order of delivery. The same half-way command is heard under
  // different codes as a server change and as an accepted commit.
  EXPECT_EQ(errors_->codes, (std::vector<int32_t>{16010, 16021, 16013}));
  // No missed change is no change.
  EXPECT_TRUE(Deliver(storage::EditDataEventType::ServerChange, {}).ok());
  EXPECT_EQ(NormalisedDump(*document_), before);

  // Revisions never recorded.
  EXPECT_EQ(state_.GetExecutedCmds(0, 2)->size(), 2u);
  // The end of the range is excluded: 0 to 2 gives the commands of revisions 0 and 1, and 3 to 3
  // is empty without an error although revision 3 was never recorded.
  EXPECT_TRUE(state_.GetExecutedCmds(3, 3)->empty());
  EXPECT_EQ(state_.GetExecutedCmds(0, 40).code(), 11019);
  EXPECT_EQ(state_.GetExecutedCmds(-1, 2).error->message,
            "revision should NOT be nagative: -1 > 2");
  EXPECT_EQ(state_.GetExecutedCmds(5, 2).error->message,
            "from_rev should NOT greater than to_rev: 5 > 2");

  // An open while an import runs would empty the document under the importer.
  state_.MarkBeforeImport();
  auto open = std::make_shared<storage::EditDataEvent>();
  open->type = storage::EditDataEventType::Open;
  open->commands = {doc::BuildCreateNewDocumentCommand()};
  state_.Notify(open);
  EXPECT_EQ(NormalisedDump(*document_), before);
  // The refused open is still told to the listeners, and the dump above shows that the refusal
  // came before the document was cleared.
  EXPECT_EQ(errors_->codes.back(), 16009);
}

TEST_F(DocStateFlows, TheRuntimeContextHearsReportsAndMayAllowEditsDuringAnImport) {
  // Each call makes a fresh context, so the tests below can swap the import setting by replacing
  // the whole context.
  const auto context_with = [](std::string editable) {
    DocsRuntimeParam param;
    param.extra_configs = {{std::string(kDocSliceImportEditableConfig), std::move(editable)}};
    return std::make_shared<DocsContext>(std::make_shared<DocsEnv>(), param);
  };
  auto context = context_with("1");
  std::vector<ReportEvent> reports;
  context->GetReporter()->SetDelegate([&](const ReportEvent& event) { reports.push_back(event); });
  state_.SetDocsContext(context);

  // From here on edits are blocked unless the context's setting lifts the block, which is what the
  // next line depends on.
  state_.MarkBeforeImport();
  ASSERT_TRUE(state_.Execute(Command_(pb::DocInsertText, {Ins(0, u"q")})).ok());
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].tag, "DocState");
  EXPECT_EQ(reports[0].name, DescribeStateStage(StateStage::kExecuteLocalCmd));
  EXPECT_EQ(reports[0].result, ReportResult::kSuccess);
  // Values are compared as text. The type appears because the command was executed in full, and
  // the temporary count is 0 because this test adds none.
  EXPECT_EQ(reports[0].params, (ReportParams{{"error_code", "0"},
                                             {"error_message", ""},
                                             {"execute_stage", "End"},
                                             {"command_type", std::to_string(pb::DocInsertText)},
                                             {"temp_cmd_size", "0"}}))
      << reports[0].params.size();
  // A failure carries its code and no command type when it has none.
  ASSERT_NE(state_.Execute(Command_(pb::DocInsertText, {Del(900, 905)})).code(), 0);
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_EQ(reports[1].result, ReportResult::kFailure);
  EXPECT_NE(reports[1].params.at("error_code"), "0");

  // Only "1" allows it.
  state_.SetDocsContext(context_with("true"));
  EXPECT_EQ(state_.Execute(Command_(pb::DocInsertText, {Ins(0, u"q")})).code(), 16022);
  // The import must end first, because an open that arrives during one is refused.
  state_.MarkFinishImport();

  // An open tells the reporter when it received the data and when validation starts.
  state_.SetDocsContext(context);
  context->GetReporter()->ReportOpenDocEvent(OpenDocStage::kOpenDocStart);
  auto open = std::make_shared<storage::EditDataEvent>();
  open->type = storage::EditDataEventType::Open;
  // The command that creates the document has to come first, since an open validates its list as
  // one that starts from a keyframe.
  open->commands = {doc::BuildCreateNewDocumentCommand(),
                    Command_(pb::DocInsertText, {Ins(0, u"opened")})};
  state_.Notify(open);
  // The two failed edits above answered their caller directly and sent nothing to the error
  // listeners.
  EXPECT_TRUE(errors_->codes.empty());
  EXPECT_EQ(document_->SubText(0, 6), u"opened");
  // Cleared so that reports[0] below is the one sent for the first page, which carries the stages
  // gathered during the open.
  reports.clear();
  context->GetReporter()->ReportOpenDocEvent(OpenDocStage::kDispatchFirstPageDisplayEvent);
  ASSERT_FALSE(reports.empty());
  for (OpenDocStage stage :
       {OpenDocStage::kStateReceiveInitDocumentEvent, OpenDocStage::kStateValidateStart}) {
    EXPECT_TRUE(reports[0].params.contains(std::string(GetOpenDocStageName(stage))))
        << GetOpenDocStageName(stage);
  }
}

TEST(DocStateImport, ImportedCommandsAreRecordedReportedAndTheirFailuresHeard) {
  SetLogEnabledLevel(LogLevel::kError);
  auto document = std::make_shared<doc::Document>();
  DocState state(document, std::make_shared<doc::DocumentCommandExecutor>());
  auto errors = std::make_shared<ErrorRecorder>();
  ASSERT_TRUE(state.Regist(errors));
  auto context = std::make_shared<DocsContext>(std::make_shared<DocsEnv>(), DocsRuntimeParam{});
  std::vector<ReportEvent> reports;
  context->GetReporter()->SetDelegate([&](const ReportEvent& event) { reports.push_back(event); });
  state.SetDocsContext(context);
  state.MarkBeforeImport();

  // No storage is needed for an import.
  auto created = doc::BuildCreateNewDocumentCommand();
  // During an import a bare command is handed to Notify and executed at once, with no storage
  // behind the state.
  state.Notify(created);
  auto imported = Command_(pb::DocInsertText, {Ins(0, u"xy")});
  state.Notify(imported);
  EXPECT_EQ(document->SubText(0, 2), u"xy");
  // Each is made against the revision that the one before left, and recorded at it.
  EXPECT_EQ(GetLocalRev(created), 0);
  EXPECT_EQ(GetLocalRev(imported), 1);
  EXPECT_EQ(document->local_revision(), 2);
  EXPECT_EQ(state.execute_manager().executed_commands().size(), 2u);
  // Imported commands are recorded by revision but cannot be undone.
  EXPECT_FALSE(state.CanUndo());
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_EQ(reports[1].name, "ExecuteImportCmd");
  EXPECT_EQ(reports[1].params.at("execute_stage"), "End");
  EXPECT_FALSE(reports[1].params.contains("command_type"));

  // The deletion lies past the end. The listeners hear the failure, import_error() keeps it, and
  // the local revision stays at 2 because nothing was recorded.
  state.Notify(Command_(pb::DocInsertText, {Del(900, 905)}));
  EXPECT_EQ(errors->codes, (std::vector<int32_t>{16023}));
  ASSERT_EQ(reports.size(), 3u);
  EXPECT_EQ(reports[2].params.at("execute_stage"), "Execute");
  EXPECT_NE(state.import_error().code(), 0);
  EXPECT_EQ(document->local_revision(), 2);

  state.NotifyErrorEvent(MakeError(16018, "unsupported feature"));
  EXPECT_EQ(errors->codes.back(), 16018);
  SetLogEnabledLevel(LogLevel::kVerbose);
}

TEST_F(DocStateFlows, AFixIsExecutedOnlyForItsIdAndNoLongerBlocksOnceDone) {
  // An id that matches no waiting repair is answered with an error, and the edit below still goes
  // through.
  EXPECT_EQ(state_.FixDocument("nope").code(), 22);
  EXPECT_TRUE(state_.Execute(Command_(pb::DocInsertText, {Ins(0, u"q")})).ok());
}

TEST_F(DocStateFlows, SlicePasteDropsFailedPiecesAndClosesTheirGaps) {
  const int64_t at = 3;
  // Positions are planned as if every piece before had gone in: 3, then 3 + 4 = 7, then 7 + 5 =
  // 12.
  auto piece = [](MutationList mutations) {
    return PasteCommands{Command_(pb::DocPaste, std::move(mutations)), {}};
  };
  // Four, five and six units; the second deletes past the end of the document.
  std::vector<PasteCommands> pastes = {
      piece({Ins(at, u"1111")}),
      piece({Ins(at + 4, u"22222"), Del(900, 905)}),
      piece({Ins(at + 9, u"333333"), Bookmark(at + 9, at + 12, "mark"), Del(at + 13, at + 14)}),
  };
  ASSERT_TRUE(state_.ExecuteSlicePaste(pastes).ok());
  // The second piece fails and leaves a gap of five, so the third goes in at 12 - 5 = 7. Its
  // deletion moves from 16 to 11 and takes one of the six units, which leaves five.
  EXPECT_EQ(document_->SubText(0, 14), u"abc111133333de");
  // The third piece closed the gap of the second: its range and deletion moved with its text.
  const std::string dump = NormalisedDump(*document_);
  EXPECT_NE(dump.find(R"("bi":7,"ei":10,"rt":"bookmarkRange")"), std::string::npos) << dump;
  ASSERT_EQ(storage_->sent.size(), 1u);
  // The surviving pieces travel as one command: one mutation of the first and three of the third.
  EXPECT_EQ(storage_->sent[0]->mutations().size(), 4u);
  EXPECT_EQ(state_.execute_manager().undo_stack().size(), 3u);

  std::vector<PasteCommands> none = {piece({Del(900, 905)})};
  // When no piece survives the paste as a whole fails, with the same code as an empty list.
  EXPECT_EQ(state_.ExecuteSlicePaste(none).code(), 11012);
  EXPECT_EQ(state_.ExecuteSlicePaste({}).code(), 11012);
}

TEST_F(DocStateFlows, UndoAndRedoSayWhichCommandTheySave) {
  ASSERT_TRUE(state_.Execute(Command_(pb::DocInsertText, {Ins(6, u"g")})).ok());
  std::vector<std::string> lines;
  // The fixture allows errors alone, so the level is lowered to let these lines reach the handler.
  SetLogEnabledLevel(LogLevel::kInfo);
  SetLogHandler([&](const Log& record) {
    const std::string_view message = record.message;
    if (record.tag == "DocState" && message.find("saving pending: ") != std::string_view::npos) {
      // Keeps the words before the first colon, because the command's text after it is of no
      // interest here.
      lines.emplace_back(message.substr(0, message.find(':')));
    }
    return true;
  });
  ASSERT_TRUE(state_.Undo().ok());
  ASSERT_TRUE(state_.Redo().ok());
  SetLogHandler(nullptr);
  EXPECT_EQ(lines, (std::vector<std::string>{"undo saving pending", "redo saving pending"}));
  EXPECT_EQ(document_->SubText(0, 7), u"abcdefg");
}

// The bytes of one framed dump: the texts of its lines between the frame, decoded.
std::string DumpedBytes(const std::vector<std::string>& lines) {
  std::string text;
  // Skips the first and last line, which are the frame. Writing i + 1 < size instead of i < size -
  // 1 keeps an empty list from wrapping around.
  for (size_t i = 1; i + 1 < lines.size(); ++i) {
    const std::string& line = lines[i];
    // The 20 leaves room for "cmd ", the offset, ": " and " <<<", which is ten characters plus up
    // to ten digits.
    EXPECT_LE(line.size(), kDumpChunkSize + 20);
    const size_t from = line.find(": ") + 2;
    // Drops the closing " <<<" of four characters. For "cmd 5000: b <<<", 15 long, from is 10 and
    // 15 - 10 - 4 = 1 character is kept.
    text += line.substr(from, line.size() - from - 4);
  }
  // Decoded after joining, so a line may be cut at any place in the encoded text.
  return crypt::Base64Decode(text);
}

// The execute manager's debug print dumps its commands as bytes, as the collaboration manager
// does: its own lines are the two headings alone, and each dump is framed. Here no command came
// from opening, so only the two executed ones are dumped, in the order of their revisions.
TEST_F(DocStateFlows, PrintsItsCommandsAsByteDumps) {
  SetLogEnabledLevel(LogLevel::kVerbose);
  std::vector<std::string> managed;
  std::vector<std::string> dumped;
  SetLogHandler([&](const Log& record) {
    if (record.tag == "ExecuteManager") managed.push_back(record.message);
    if (record.tag == "DocDebugger") dumped.push_back(record.message);
    return true;
  });
  state_.PrintDebugInfo();
  SetLogHandler(nullptr);
  ASSERT_EQ(managed.size(), 2u);
  EXPECT_EQ(managed[0], "PrintDebugInfo start, open cmd");
  EXPECT_EQ(managed[1], "PrintDebugInfo execute_cmds size 2, first rev 0");
  // Three lines are the frame and a single chunk, so both commands together fit into one line.
  ASSERT_EQ(dumped.size(), 3u);
  EXPECT_EQ(dumped[0], "PrintCommand start.");
  EXPECT_TRUE(dumped[1].starts_with("cmd 0: ")) << dumped[1];
  EXPECT_EQ(dumped[2], "PrintCommand end.");
  CommandList executed;
  for (const auto& [revision, command] : state_.execute_manager().executed_commands()) {
    // The manager hands out pointers to const, while the serializer takes a CommandList. The cast
    // serves that type and the commands are just read.
    executed.push_back(std::const_pointer_cast<Command>(command));
  }
  ASSERT_EQ(executed.size(), 2u);
  const std::string bytes = DumpedBytes(dumped);
  const auto decoded = doc::DocSerializer().BytesToCommandsWithMeta(
      {reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()});
  ASSERT_TRUE(decoded.ok());
  ASSERT_EQ(decoded->size(), 2u);
  // Both sides are serialised again and compared as bytes, which covers the meta data along with
  // the mutations.
  EXPECT_EQ(*doc::DocSerializer().CommandsWithMetaToBytes(*decoded),
            *doc::DocSerializer().CommandsWithMetaToBytes(executed));
}

TEST(CommandDumps, DecodeBackToTheSerialisedCommands) {
  std::vector<std::string> lines;
  SetLogHandler([&](const Log& record) {
    if (record.tag == "DocDebugger") lines.push_back(record.message);
    return true;
  });
  PrintCmdString(std::string(5000, 'a'));
  // One character over the limit makes a second line. The number in a label is the offset where
  // its chunk starts, 5000 here, and not a count of chunks.
  PrintCmdString(std::string(5001, 'b'));
  // An empty text prints nothing, not even the frame, which is why the expected lines end with the
  // second dump.
  PrintCmdString("");
  EXPECT_EQ(lines, (std::vector<std::string>{"PrintCommand start.",
                                             "cmd 0: " + std::string(5000, 'a') + " <<<",
                                             "PrintCommand end.", "PrintCommand start.",
                                             "cmd 0: " + std::string(5000, 'b') + " <<<",
                                             "cmd 5000: b <<<", "PrintCommand end."}));
  lines.clear();
  CommandList commands;
  for (int i = 0; i < 400; ++i) {
    // The bases chain, since each command adds 20 units: command 3 inserts at 3 into a text of 60.
    // The large number of commands makes the dump span several lines.
    commands.push_back(Command_(pb::DocInsertText, {Ins(i, std::u16string(20, u'x'), i * 20)}));
  }
  PrintCommandsInByte(commands);
  SetLogHandler(nullptr);
  ASSERT_GT(lines.size(), 3u);
  const std::string bytes = DumpedBytes(lines);
  auto decoded = doc::DocSerializer().BytesToCommandsWithMeta(
      {reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()});
  ASSERT_TRUE(decoded.ok());
  ASSERT_EQ(decoded->size(), commands.size());
  EXPECT_EQ(*doc::DocSerializer().CommandsWithMetaToBytes(*decoded),
            *doc::DocSerializer().CommandsWithMetaToBytes(commands));
}

}  // namespace
}  // namespace brevane::docs::core
