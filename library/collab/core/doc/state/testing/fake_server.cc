/*
 * Plays a collaboration round in one process: a client's pending commands are carried past the log
 * entries it has not applied, appended to the log, and the outcome is handed straight to its
 * DocState. The log's length is the server revision, and a client's `known` is an index into the
 * log, so what follows it is what the client missed. Open therefore comes before Submit and
 * Update. Commands are copied on leaving the log, because running one can change it.
 */
#include "collab/core/doc/state/testing/fake_server.h"

#include <future>
#include <utility>

#include "collab/core/doc/command/executor/document_command_executor.h"
#include "collab/core/doc/command/story/new_document.h"
#include "collab/core/doc/mutation/modify_property_mutation.h"
#include "collab/core/doc/mutation/text_mutations.h"

namespace brevane::docs::core::testing {
namespace {

namespace cpb = base::command::pb;

CommandList Copies(CommandList::const_iterator from, CommandList::const_iterator to) {
  CommandList copies;
  for (; from != to; ++from) copies.push_back((*from)->Copy());
  return copies;
}

}  // namespace

// Keeps a copy, so later changes to the command that was run do not reach the pending one.
void ClientStorage::SaveDocumentData(std::shared_ptr<Command> command) {
  uncommitted.push_back(command->Copy());
}

ErrorOr<void> ClientStorage::SaveTemporaryDocumentData(const CommandList& commands) {
  temporary = commands;
  return {};
}

// A failed result leaves both lists as they were and still reports success; a good one replaces
// both lists outright.
ErrorOr<void> ClientStorage::SaveCollabResult(const ErrorOr<storage::CollabResult>& result) {
  if (!result.ok()) return {};
  uncommitted = result->uncommitted_cmds;
  committing = result->committing_cmds;
  return {};
}

Client::Client()
    : storage(std::make_shared<ClientStorage>()),
      state(std::make_shared<DocState>(document, std::make_shared<doc::DocumentCommandExecutor>(),
                                       storage)) {}

std::shared_ptr<doc::DocCommand> TemporaryText(const std::string& id, int64_t position,
                                               std::u16string text) {
  auto command = std::make_shared<doc::DocCommand>(doc::command::pb::DocReplaceTemp);
  // Measured before the text is moved into the insertion; the mark needs it afterwards.
  const auto length = static_cast<int64_t>(text.size());
  command->AddMutation<doc::InsertTextMutation>(std::move(text), position);
  command->AddMutation<doc::ModifyPropertyMutation>(position, length, doc::mutation::pb::markTemp)
      .data()
      .mutable_property()
      ->set_temp_id(id);
  command->set_submit_id(id);
  command->set_temporary(true);
  command->set_command_logic_type(cpb::TempText);
  return command;
}

// Looks up the mark's present place instead of trusting the one it was typed at. With a mark at 4
// of length 2 it deletes 4 to 6, then inserts at 4.
std::shared_ptr<doc::DocCommand> ComposedText(const doc::Document& document, const std::string& id,
                                              std::u16string text) {
  const MarkRangeTree marks = document.GetTempTree();
  const std::vector<int64_t> starts = marks.GetPositionById(id);
  const int64_t start = starts.empty() ? 0 : starts.front();
  auto command = std::make_shared<doc::DocCommand>(doc::command::pb::DocComposeText);
  command->AddMutation<doc::DeleteTextMutation>(start, start + marks.GetLengthById(id));
  command->AddMutation<doc::InsertTextMutation>(std::move(text), start);
  command->set_submit_id(id);
  command->set_command_logic_type(cpb::TempText);
  return command;
}

std::shared_ptr<doc::DocCommand> RetypedText(const doc::Document& document, const std::string& id,
                                             std::u16string text) {
  auto command = ComposedText(document, id, u"");
  // Relies on ComposedText adding its deletion first. That deletion is put ahead of the new
  // insertion, since both start at the same position and the old text must go first.
  const auto& deletion = static_cast<const doc::DeleteTextMutation&>(*command->mutations()[0]);
  auto retyped = TemporaryText(id, deletion.start_index(), std::move(text));
  retyped->mutations().insert(retyped->mutations().begin(), command->mutations()[0]);
  return retyped;
}

FakeServer::FakeServer(std::shared_ptr<Command> start) {
  if (!start) start = doc::BuildCreateNewDocumentCommand();
  doc::Document scratch;
  // Running it stamps its base lengths.
  (void)doc::DocumentCommandExecutor().ExecuteCommand(scratch, *start);
  log_.push_back(std::move(start));
}

void FakeServer::Open(Client& client) const {
  auto event = std::make_shared<storage::EditDataEvent>();
  event->type = storage::EditDataEventType::Open;
  event->commands = Copies(log_.begin(), log_.end());
  event->new_revision = static_cast<int32_t>(log_.size());
  client.state->Notify(event);
  client.known = event->new_revision;
}

ErrorRef FakeServer::Submit(Client& client) {
  ClientStorage& storage = *client.storage;
  if (storage.uncommitted.empty()) return {};
  storage.committing = std::move(storage.uncommitted);
  storage.uncommitted.clear();
  // Taken before the loop appends to the log; later it would also hold the client's own commands.
  CommandList missed = Copies(log_.begin() + client.known, log_.end());
  CommandList base = missed;
  for (const auto& command : storage.committing) {
    // Each step also carries the base past the pending command, because the next one was made on
    // top of it. With M missed and A, B pending, A goes past M, and B past M as it stands after A.
    auto carried = transformer_.Transform(base, command->Copy(), false, false);
    if (!carried.ok()) return std::move(carried.error);
    base = carried->commands;
    log_.push_back(carried->command);
  }
  ErrorRef outcome =
      Deliver(client, Event(storage::EditDataEventType::AcceptedCommit, std::move(missed)));
  // Held until delivery is over, as the state can load them from storage while it handles the
  // event.
  storage.committing.clear();
  return outcome;
}

ErrorRef FakeServer::Update(Client& client) const {
  if (client.known == static_cast<int>(log_.size())) return {};
  return Deliver(client, Event(storage::EditDataEventType::ServerChange,
                               Copies(log_.begin() + client.known, log_.end())));
}

std::shared_ptr<doc::Document> FakeServer::Replay() const {
  auto document = std::make_shared<doc::Document>();
  doc::DocumentCommandExecutor executor;
  for (const auto& command : log_) (void)executor.ExecuteCommand(*document, *command->Copy());
  return document;
}

std::shared_ptr<storage::EditDataEvent> FakeServer::Event(storage::EditDataEventType type,
                                                          CommandList missed) const {
  auto event = std::make_shared<storage::EditDataEvent>();
  event->type = type;
  event->new_revision = static_cast<int32_t>(log_.size());
  // With nothing missed the event carries no server result at all, rather than an empty one.
  if (!missed.empty()) {
    storage::ServerCollabResult result;
    result.kind = 1;
    result.commands = std::move(missed);
    event->server_results.push_back(std::move(result));
  }
  event->result_promise = std::make_shared<std::promise<ErrorOr<void>>>();
  return event;
}

ErrorRef FakeServer::Deliver(Client& client, const std::shared_ptr<storage::EditDataEvent>& event) {
  auto answer = event->result_promise->get_future();
  client.state->Notify(event);
  // Blocks until the state fulfils the promise, which this event keeps alive. `known` moves on
  // only after a success.
  ErrorOr<void> outcome = answer.get();
  if (outcome.ok()) client.known = event->new_revision;
  return std::move(outcome.error);
}

}  // namespace brevane::docs::core::testing
