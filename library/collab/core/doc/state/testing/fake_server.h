// Collaboration without a network, for tests: a server that orders the commits of several
// document states and hands each the changes it missed, through storages that keep what a real
// one would.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "collab/core/common/storage/storage.h"
#include "collab/core/doc/document/document.h"
#include "collab/core/doc/state/state.h"
#include "collab/core/doc/transformer/transformer.h"

namespace brevane::docs::core::testing {

// Keeps the commands to send and those sent.
class ClientStorage final : public storage::DummyStorage {
 public:
  void SaveDocumentData(std::shared_ptr<Command> command) override;
  ErrorOr<void> SaveTemporaryDocumentData(const CommandList& commands) override;
  ErrorOr<CommandList> LoadUncommittedDocumentData() override { return uncommitted; }
  ErrorOr<CommandList> LoadCommittingDocumentData() override { return committing; }
  ErrorOr<void> SaveCollabResult(const ErrorOr<storage::CollabResult>& result) override;

  CommandList uncommitted;
  CommandList committing;
  CommandList temporary;
};

struct Client {
  Client();

  std::shared_ptr<doc::Document> document = std::make_shared<doc::Document>();
  std::shared_ptr<ClientStorage> storage;
  std::shared_ptr<DocState> state;
  int known = 0;  // the server revision this client has applied
};

// Temporary text typed at `position` under `id`, as an input method shows it.
std::shared_ptr<doc::DocCommand> TemporaryText(const std::string& id, int64_t position,
                                               std::u16string text);
// Temporary text that takes the place of that of `id`, as typing on does.
std::shared_ptr<doc::DocCommand> RetypedText(const doc::Document& document, const std::string& id,
                                             std::u16string text);
// The text that replaces the temporary text of `id`, wherever it is now.
std::shared_ptr<doc::DocCommand> ComposedText(const doc::Document& document, const std::string& id,
                                              std::u16string text);

// Orders commits: a command made against an older revision is carried past what the server
// accepted since, with the submitter's text first where both insert at one place.
class FakeServer {
 public:
  // The server's first revision: `start` or, without one, a new empty document.
  explicit FakeServer(std::shared_ptr<Command> start = nullptr);

  // Opens the client's document from the accepted commands.
  void Open(Client& client) const;
  // The client's pending commands become committed; it learns what it missed before them.
  ErrorRef Submit(Client& client);
  // The changes of others that the client has not seen.
  ErrorRef Update(Client& client) const;

  // The accepted commands applied in order to a fresh document.
  std::shared_ptr<doc::Document> Replay() const;
  const CommandList& log() const { return log_; }

 private:
  std::shared_ptr<storage::EditDataEvent> Event(storage::EditDataEventType type,
                                                CommandList missed) const;
  static ErrorRef Deliver(Client& client, const std::shared_ptr<storage::EditDataEvent>& event);

  doc::Transformer transformer_;
  CommandList log_;
};

}  // namespace brevane::docs::core::testing
