// Local edits through the document state, undoing and redoing all of them, and a server change
// carried past local commands that the server has not seen yet. Undo-all and redo-all should cost
// at most twice executing the edits, and a server change less than executing the pending ones.

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <future>
#include <memory>
#include <string>

#include "bedrock/logging/log.h"
#include "collab/core/common/storage/storage.h"
#include "collab/core/doc/command/testing/random_edits.h"
#include "collab/core/doc/mutation/text_mutations.h"
#include "collab/core/doc/state/state.h"
#include "collab/ooxml/io/wordprocessing/importer/testing/word_import.h"

namespace brevane::docs::ooxml::importer::doc {
namespace {

namespace core_doc = core::doc;
using core::CommandList;

// Paragraphs of runs, every tenth with a comment-free field.
std::string Body(int paragraphs) {
  std::string body;
  for (int i = 0; i < paragraphs; ++i) {
    body += "<w:p>";
    for (int r = 0; r < 4; ++r) {
      body +=
          fmt::format("<w:r><w:rPr>{}</w:rPr><w:t xml:space=\"preserve\">run {} of {} </w:t></w:r>",
                      r % 2 ? "<w:b/>" : "<w:i/>", r, i);
    }
    body += "</w:p>";
  }
  return body + "<w:sectPr/>";
}

// Keeps the commands to send, as a client's storage does.
class PendingStorage final : public core::storage::DummyStorage {
 public:
  void SaveDocumentData(std::shared_ptr<core::Command> command) override {
    uncommitted.push_back(command);
  }
  ErrorOr<CommandList> LoadUncommittedDocumentData() override { return uncommitted; }
  CommandList uncommitted;
};

struct Fixture {
  Fixture() {
    SetLogEnabledLevel(LogLevel::kError);
    testing::WordImportTest importer;
    start =
        importer.Import(importer.Write({.document_xml = testing::DocumentXml(Body(400))})).document;
    // The edits, as they were made one after another.
    auto state = NewState();
    core_doc::testing::RandomEditor editor(7, core_doc::testing::EditKinds::kReversible);
    for (int i = 0; i < 1000; ++i) {
      auto command = editor.Next(static_cast<const core_doc::Document&>(*state->document()), 2);
      edits.push_back(command->Copy());
      if (!state->Execute(command).ok()) edits.pop_back();
    }
  }

  std::shared_ptr<core::DocState> NewState(
      std::shared_ptr<core::storage::Storage> storage = std::make_shared<PendingStorage>()) const {
    return std::make_shared<core::DocState>(std::make_shared<core_doc::Document>(*start),
                                            std::make_shared<core_doc::DocumentCommandExecutor>(),
                                            std::move(storage));
  }

  void Run(core::DocState& state, size_t count) const {
    for (size_t i = 0; i < count && i < edits.size(); ++i) {
      if (!state.Execute(edits[i]->Copy()).ok()) std::abort();
    }
  }

  std::shared_ptr<core_doc::Document> start;
  CommandList edits;
};

const Fixture& TheFixture() {
  static const Fixture fixture;
  return fixture;
}

void ExecuteEdits(benchmark::State& state) {
  const Fixture& fixture = TheFixture();
  for (auto _ : state) {
    state.PauseTiming();
    auto doc_state = fixture.NewState();
    state.ResumeTiming();
    fixture.Run(*doc_state, state.range(0));
    // Freeing the state and its document is the allocator's work, and not editing.
    state.PauseTiming();
    doc_state.reset();
    state.ResumeTiming();
  }
  state.counters["edits"] =
      static_cast<double>(std::min<size_t>(state.range(0), fixture.edits.size()));
}
BENCHMARK(ExecuteEdits)->Arg(50)->Arg(1000)->Unit(benchmark::kMillisecond);

void UndoAllThenRedoAll(benchmark::State& state) {
  const Fixture& fixture = TheFixture();
  for (auto _ : state) {
    state.PauseTiming();
    auto doc_state = fixture.NewState();
    fixture.Run(*doc_state, fixture.edits.size());
    state.ResumeTiming();
    while (doc_state->CanUndo()) {
      if (!doc_state->Undo().ok()) std::abort();
    }
    while (doc_state->CanRedo()) {
      if (!doc_state->Redo().ok()) std::abort();
    }
    state.PauseTiming();
    doc_state.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(UndoAllThenRedoAll)->Unit(benchmark::kMillisecond);

// One server change against the 50 local commands that the storage still holds.
void ServerChangeAgainstPending(benchmark::State& state) {
  const Fixture& fixture = TheFixture();
  const int64_t length = fixture.start->length();
  for (auto _ : state) {
    state.PauseTiming();
    auto storage = std::make_shared<PendingStorage>();
    auto doc_state = fixture.NewState(storage);
    fixture.Run(*doc_state, 50);
    auto event = std::make_shared<core::storage::EditDataEvent>();
    event->type = core::storage::EditDataEventType::ServerChange;
    core::storage::ServerCollabResult missed;
    missed.kind = 1;
    auto change = std::make_shared<core_doc::DocCommand>(core_doc::command::pb::DocInsertText);
    change->AddMutation<core_doc::InsertTextMutation>(u"server", length / 2, length);
    missed.commands.push_back(change);
    event->server_results.push_back(std::move(missed));
    event->result_promise = std::make_shared<std::promise<ErrorOr<void>>>();
    auto answer = event->result_promise->get_future();
    state.ResumeTiming();
    doc_state->Notify(event);
    if (!answer.get().ok()) state.SkipWithError("the server change failed");
    state.PauseTiming();
    doc_state.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(ServerChangeAgainstPending)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace brevane::docs::ooxml::importer::doc
