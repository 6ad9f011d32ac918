// Storage events come from a server that other participants feed: no run of server changes,
// accepted commits, opens, local edits, undo, redo and pastes, however hostile their positions and
// base lengths, may crash a document state, and a server event that fails leaves the document's
// text as it was.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <future>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "bedrock/logging/log.h"
#include "collab/core/common/storage/storage.h"
#include "collab/core/doc/command/executor/document_command_executor.h"
#include "collab/core/doc/command/story/new_document.h"
#include "collab/core/doc/document/document.h"
#include "collab/core/doc/mutation/modify_property_mutation.h"
#include "collab/core/doc/mutation/range_mutations.h"
#include "collab/core/doc/mutation/text_mutations.h"
#include "collab/core/doc/state/state.h"

namespace core = brevane::docs::core;
namespace doc = brevane::docs::core::doc;
using brevane::docs::ErrorOr;
using core::CommandList;
using core::Mutation;

namespace {

// Together these bound the work of one input: the heaviest operation, a paste, holds up to 3
// commands of 8 mutations, so 32 operations read no more than 768.
constexpr int kMaxOperations = 32;
constexpr int kMaxMutations = 8;

// Hands out the input a byte at a time and gives zeros once it has run out, so a caller may read
// on without a check. What a byte means depends on the reads before it: adding, dropping or
// reordering a read changes what saved inputs stand for.
class Reader {
 public:
  explicit Reader(std::span<const uint8_t> data) : data_(data) {}

  bool empty() const { return at_ >= data_.size(); }
  uint8_t Byte() { return empty() ? 0 : data_[at_++]; }
  // Mostly near the text, sometimes negative or huge.
  int32_t Position(int64_t length) {
    switch (Byte() % 4) {
      case 0:
        return -static_cast<int32_t>(Byte());
      case 1:
        // At least 2147483392, so the value itself never overflows, but adding a length of 256 or
        // more to it would.
        return INT32_MAX - Byte();
      default:
        // Reaches from 0 to one past the length: with a length of 10, 0 to 11. The 2 also keeps
        // the divisor above zero for an empty document.
        return static_cast<int32_t>((Byte() | Byte() << 8) % (length + 2));
    }
  }

 private:
  std::span<const uint8_t> data_;
  size_t at_ = 0;
};

// Both ends are read for each kind, though an insert uses only the start. They are independent, so
// a range may be reversed, such as start 9 and end 4.
std::shared_ptr<Mutation> ReadMutation(Reader& reader, int64_t length) {
  const int32_t start = reader.Position(length);
  const int32_t end = reader.Position(length);
  std::shared_ptr<doc::DocMutation> made;
  switch (reader.Byte() % 4) {
    case 0:
      made = std::make_shared<doc::InsertTextMutation>(std::u16string(1 + reader.Byte() % 6, u'x'),
                                                       start);
      break;
    case 1:
      made = std::make_shared<doc::DeleteTextMutation>(start, end);
      break;
    case 2: {
      brevane::docs::model::CTRPrWml run;
      run.mutable_b()->mutable_val()->set_value(reader.Byte() % 2 == 0);
      made = std::make_shared<doc::ModifyPropertyMutation>(start, end, std::move(run),
                                                           doc::mutation::pb::merge);
      break;
    }
    default: {
      brevane::docs::model::CTBookmark bookmark;
      bookmark.mutable_id()->set_value(std::to_string(reader.Byte() % 4));
      made = std::make_shared<doc::InsertRangeMutation>(start, end, std::move(bookmark));
      break;
    }
  }
  // A base length that is right, missing or wrong.
  switch (reader.Byte() % 3) {
    // This is the length from before the operation: after an insert of 3 into 10 units, the next
    // mutation of the same command still states 10.
    case 0:
      made->set_base_len(length);
      break;
    case 1:
      made->set_base_len(reader.Position(length));
      break;
    default:
      break;
  }
  return made;
}

std::shared_ptr<doc::DocCommand> ReadCommand(Reader& reader, int64_t length) {
  auto command = std::make_shared<doc::DocCommand>(doc::command::pb::DocModifyText);
  const int count = 1 + reader.Byte() % kMaxMutations;
  // Input that ends with the count byte gives a command without mutations.
  for (int i = 0; i < count && !reader.empty(); ++i) {
    command->mutations().push_back(ReadMutation(reader, length));
  }
  return command;
}

// Keeps the commands to send, as a client's storage does.
class PendingStorage final : public core::storage::DummyStorage {
 public:
  void SaveDocumentData(std::shared_ptr<core::Command> command) override {
    uncommitted.push_back(command);
  }
  ErrorOr<CommandList> LoadUncommittedDocumentData() override { return uncommitted; }
  // A failed result leaves the list alone, so its commands stay uncommitted; a successful one
  // replaces the whole list.
  ErrorOr<void> SaveCollabResult(const ErrorOr<core::storage::CollabResult>& result) override {
    if (result.ok()) uncommitted = result->uncommitted_cmds;
    return {};
  }
  CommandList uncommitted;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  brevane::docs::SetLogEnabledLevel(brevane::docs::LogLevel::kAssert);
  Reader reader(std::span(data, size));
  auto document = std::make_shared<doc::Document>();
  auto storage = std::make_shared<PendingStorage>();
  core::DocState state(document, std::make_shared<doc::DocumentCommandExecutor>(), storage);
  if (!state.Execute(doc::BuildCreateNewDocumentCommand()).ok()) std::abort();

  for (int operation = 0; operation < kMaxOperations && !reader.empty(); ++operation) {
    const int64_t length = document->length();
    // Kinds 0 to 2 double as the numeric event types: 2, the open, carries its commands in the
    // event itself, while 0 and 1 carry them in a server result. Then 3 is a local edit, 4 undo, 5
    // redo and 6 a paste.
    const uint8_t kind = reader.Byte() % 7;
    if (kind <= 2) {
      auto event = std::make_shared<core::storage::EditDataEvent>();
      event->type = static_cast<core::storage::EditDataEventType>(kind);
      event->new_revision = operation;
      core::storage::ServerCollabResult missed;
      missed.kind = 1;
      const int count = reader.Byte() % 3;
      for (int i = 0; i < count; ++i) missed.commands.push_back(ReadCommand(reader, length));
      if (kind == 2) {
        event->commands = missed.commands;
      } else {
        event->server_results.push_back(std::move(missed));
      }
      event->result_promise = std::make_shared<std::promise<ErrorOr<void>>>();
      // As long as the event holds the promise, a missing answer makes the wait below hang instead
      // of throwing.
      auto answer = event->result_promise->get_future();
      const std::u16string before = document->FullText();
      state.Notify(event);
      // An open answers no promise and empties the document when it fails.
      if (kind != 2 && !answer.get().ok() && document->FullText() != before) std::abort();
    } else if (kind == 3) {
      // Hostile edits may be refused, so the result is dropped here and for undo, redo and paste;
      // only a crash counts.
      std::ignore = state.Execute(ReadCommand(reader, length));
    } else if (kind == 4) {
      std::ignore = state.Undo();
    } else if (kind == 5) {
      std::ignore = state.Redo();
    } else {
      std::vector<core::PasteCommands> pastes;
      const int count = reader.Byte() % 4;
      for (int i = 0; i < count; ++i) pastes.push_back({ReadCommand(reader, length), {}});
      std::ignore = state.ExecuteSlicePaste(std::move(pastes));
    }
  }
  return 0;
}
