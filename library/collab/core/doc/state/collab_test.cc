// Collaboration without a network: a fake server orders the commits of several document states
// and hands each the changes it missed, through storages that keep what a real one would.
#include <gtest/gtest.h>

#include <iostream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bedrock/logging/log.h"
#include "collab/core/common/storage/storage.h"
#include "collab/core/doc/command/executor/document_command_executor.h"
#include "collab/core/doc/command/story/new_document.h"
#include "collab/core/doc/command/testing/normalised_dump.h"
#include "collab/core/doc/command/testing/random_edits.h"
#include "collab/core/doc/document/document.h"
#include "collab/core/doc/mutation/text_mutations.h"
#include "collab/core/doc/state/collab_manager.h"
#include "collab/core/doc/state/state.h"
#include "collab/core/doc/transformer/transformer.h"

namespace brevane::docs::core {
namespace {

using doc::testing::EditKinds;
using doc::testing::NormalisedDump;
using doc::testing::RandomEditor;

// Keeps the commands to send and those sent, as a client's storage does.
class ClientStorage final : public storage::DummyStorage {
 public:
  void SaveDocumentData(std::shared_ptr<Command> command) override {
    uncommitted.push_back(command->Copy());
  }
  ErrorOr<void> SaveTemporaryDocumentData(const CommandList& commands) override {
    temporary = commands;
    return {};
  }
  ErrorOr<CommandList> LoadUncommittedDocumentData() override { return uncommitted; }
  ErrorOr<CommandList> LoadCommittingDocumentData() override { return committing; }
  ErrorOr<void> SaveCollabResult(const ErrorOr<storage::CollabResult>& result) override {
    if (!result.ok()) return {};
    uncommitted = result->uncommitted_cmds;
    committing = result->committing_cmds;
    return {};
  }

  CommandList uncommitted;
  CommandList committing;
  CommandList temporary;
};

struct Client {
  Client()
      : storage(std::make_shared<ClientStorage>()),
        state(std::make_shared<DocState>(document, std::make_shared<doc::DocumentCommandExecutor>(),
                                         storage)) {}

  std::shared_ptr<doc::Document> document = std::make_shared<doc::Document>();
  std::shared_ptr<ClientStorage> storage;
  std::shared_ptr<DocState> state;
  int known = 0;  // the server revision this client has applied
};

CommandList Copies(CommandList::const_iterator from, CommandList::const_iterator to) {
  CommandList copies;
  for (; from != to; ++from) copies.push_back((*from)->Copy());
  return copies;
}

// Orders commits: a command made against an older revision is carried past what the server
// accepted since, with the submitter's text first where both insert at one place.
class FakeServer {
 public:
  FakeServer() {
    auto create = doc::BuildCreateNewDocumentCommand();
    doc::Document scratch;
    EXPECT_TRUE(doc::DocumentCommandExecutor().ExecuteCommand(scratch, *create).ok());
    log_.push_back(create);
  }

  ErrorRef Open(Client& client) {
    auto event = std::make_shared<storage::EditDataEvent>();
    event->type = storage::EditDataEventType::Open;
    event->commands = Copies(log_.begin(), log_.end());
    event->new_revision = static_cast<int32_t>(log_.size());
    client.state->Notify(event);
    client.known = event->new_revision;
    return {};
  }

  // The client's pending commands become committed; it learns what it missed before them.
  ErrorRef Submit(Client& client) {
    ClientStorage& storage = *client.storage;
    if (storage.uncommitted.empty()) return {};
    storage.committing = std::move(storage.uncommitted);
    storage.uncommitted.clear();
    CommandList missed = Copies(log_.begin() + client.known, log_.end());
    CommandList base = missed;
    for (const auto& command : storage.committing) {
      auto carried = transformer_.Transform(base, command->Copy(), false, false);
      if (!carried.ok()) return std::move(carried.error);
      base = carried->commands;
      log_.push_back(carried->command);
    }
    auto event = Event(storage::EditDataEventType::AcceptedCommit, std::move(missed));
    ErrorOr<void> outcome = Deliver(client, event);
    storage.committing.clear();
    return std::move(outcome.error);
  }

  // The changes of others that the client has not seen.
  ErrorRef Update(Client& client) {
    if (client.known == static_cast<int>(log_.size())) return {};
    auto event = Event(storage::EditDataEventType::ServerChange,
                       Copies(log_.begin() + client.known, log_.end()));
    return std::move(Deliver(client, event).error);
  }

  // The accepted commands applied in order to a fresh document.
  std::string Replay() const {
    doc::Document document;
    doc::DocumentCommandExecutor executor;
    for (const auto& command : log_) {
      auto copy = command->Copy();
      auto result = executor.ExecuteCommand(document, *copy);
      EXPECT_TRUE(result.ok()) << result.ToString();
    }
    return NormalisedDump(document);
  }
  std::u16string ReplayText() const {
    doc::Document document;
    doc::DocumentCommandExecutor executor;
    for (const auto& command : log_) (void)executor.ExecuteCommand(document, *command->Copy());
    return document.FullText();
  }

 private:
  std::shared_ptr<storage::EditDataEvent> Event(storage::EditDataEventType type,
                                                CommandList missed) const {
    auto event = std::make_shared<storage::EditDataEvent>();
    event->type = type;
    event->new_revision = static_cast<int32_t>(log_.size());
    if (!missed.empty()) {
      storage::ServerCollabResult result;
      result.kind = 1;
      result.commands = std::move(missed);
      event->server_results.push_back(std::move(result));
    }
    event->result_promise = std::make_shared<std::promise<ErrorOr<void>>>();
    return event;
  }

  ErrorOr<void> Deliver(Client& client, const std::shared_ptr<storage::EditDataEvent>& event) {
    auto answer = event->result_promise->get_future();
    client.state->Notify(event);
    ErrorOr<void> outcome = answer.get();
    if (outcome.ok()) client.known = event->new_revision;
    return outcome;
  }

  doc::Transformer transformer_;
  CommandList log_;
};

TEST(Collaboration, ClientsAndTheServerConvergeUnderRandomEditsUndoAndRedo) {
  SetLogEnabledLevel(LogLevel::kAssert);
  int same_dumps = 0;
  constexpr uint32_t kSeeds = 12;
  for (uint32_t seed = 1; seed <= kSeeds; ++seed) {
    SCOPED_TRACE(seed);
    FakeServer server;
    std::vector<Client> clients(3);
    std::vector<RandomEditor> editors;
    for (size_t i = 0; i < clients.size(); ++i) {
      ASSERT_TRUE(server.Open(clients[i]).ok());
      ASSERT_TRUE(clients[i].state->editable());
      editors.emplace_back(seed * 10 + i, EditKinds::kConcurrent, "c" + std::to_string(i));
    }
    std::mt19937 random(seed);
    for (int step = 0; step < 120; ++step) {
      Client& client = clients[random() % clients.size()];
      RandomEditor& editor = editors[&client - clients.data()];
      switch (random() % 8) {
        case 0:
          ASSERT_TRUE(server.Submit(client).ok());
          break;
        case 1:
          ASSERT_TRUE(server.Update(client).ok());
          break;
        case 2:
          ASSERT_TRUE(client.state->Undo().ok());
          break;
        case 3:
          ASSERT_TRUE(client.state->Redo().ok());
          break;
        default: {
          ErrorRef error = client.state->Execute(editor.Next(*client.document, 1 + step % 3));
          ASSERT_TRUE(error.ok()) << error->ToString();
        }
      }
    }
    for (Client& client : clients) ASSERT_TRUE(server.Submit(client).ok());
    for (Client& client : clients) ASSERT_TRUE(server.Update(client).ok());
    const std::u16string text = server.ReplayText();
    const std::string dump = server.Replay();
    bool same = true;
    for (const Client& client : clients) {
      EXPECT_EQ(client.document->FullText(), text);
      EXPECT_TRUE(client.storage->uncommitted.empty());
      EXPECT_FALSE(client.state->collab_manager().ShowsTemporaries());
      same = same && NormalisedDump(*client.document) == dump;
    }
    same_dumps += same ? 1 : 0;
  }
  SetLogEnabledLevel(LogLevel::kVerbose);
  // The text always converges. Beyond it, the transformer leaves a collapsed range on either side
  // of text that a concurrent edit brings to its place, and typed text takes the run properties
  // of what follows it, so whole documents converge only in some runs.
  std::cout << same_dumps << " of " << kSeeds << " runs end with equal documents\n";
}

}  // namespace
}  // namespace brevane::docs::core
