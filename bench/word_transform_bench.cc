// Carrying a local command of 100 text edits past 100 server commands of 10 mutations each, beside
// executing those server commands. The transformation should cost less than the execution.
//
// The document is the .docx named by WORD_TRANSFORM_DOCX, or else one made of 300 paragraphs.

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "collab/core/doc/command/executor/document_command_executor.h"
#include "collab/core/doc/command/testing/random_edits.h"
#include "collab/core/doc/mutation/text_mutations.h"
#include "collab/core/doc/transformer/transformer.h"
#include "collab/ooxml/io/wordprocessing/importer/testing/word_import.h"

namespace brevane::docs::core::doc {
namespace {

// Times executing a series of server commands beside transforming one local command past the same
// series. GetScene prepares the input once: it imports a document, lets a seeded editor make the
// server commands while a scratch copy moves forward with each, and builds the local command
// against the untouched start. Both benchmarks share that scene, so neither may change it; the
// execution works on copies of the document and of the commands.
constexpr int kServerCommands = 100;
constexpr int kServerMutations = 10;
constexpr int kLocalMutations = 100;

std::shared_ptr<Document> Imported() {
  ooxml::importer::doc::testing::WordImportTest fixture;
  if (const char* path = std::getenv("WORD_TRANSFORM_DOCX")) return fixture.Import(path).document;
  std::string body;
  for (int i = 0; i < 300; ++i) {
    body += fmt::format(
        "<w:p><w:r><w:rPr><w:b/></w:rPr><w:t>Paragraph {} of the body,</w:t></w:r>"
        "<w:r><w:t xml:space=\"preserve\"> and more words.</w:t></w:r></w:p>",
        i);
  }
  return fixture
      .Import({.document_xml = ooxml::importer::doc::testing::DocumentXml(body + "<w:sectPr/>")})
      .document;
}

struct Scene {
  std::shared_ptr<Document> start;
  CommandList server;              // one after another, from `start`
  std::shared_ptr<Command> local;  // made against `start`
};

const Scene& GetScene() {
  // Built on the first call, by whichever benchmark runs first and before its timed loop. The
  // scene is never deleted, so no destructor runs for it at exit.
  static const Scene* const scene = [] {
    auto made = new Scene{Imported(), {}, nullptr};
    // The server commands are executed on this copy, because `start` must remain the state that
    // both sides begin from.
    Document document = *made->start;
    DocumentCommandExecutor executor;
    testing::RandomEditor editor(11, testing::EditKinds::kConcurrent, "s");
    for (int i = 0; i < kServerCommands; ++i) {
      std::shared_ptr<DocCommand> command = editor.Next(document, kServerMutations);
      // The base length has to be set before the execution below, while the document still has the
      // length that the command was made against.
      SetDocCommandBaseLen(*command, document.length());
      // ExecuteCommand gets a copy, and the command itself goes into the list as the editor made
      // it.
      auto copy = command->Copy();
      if (!executor.ExecuteCommand(document, *copy).ok()) std::abort();
      made->server.push_back(std::move(command));
    }
    // Typing and deleting at random places of the text, one edit after another.
    std::mt19937 random(5);
    auto local = std::make_shared<DocCommand>(command::pb::DocModifyText);
    // The local edits are not executed here, so the length of their text is tracked by hand.
    int64_t length = made->start->length();
    for (int i = 0; i < kLocalMutations; ++i) {
      // Both bounds are inclusive. At length 100 the highest position is 98, so a deletion there
      // ends at 99 and the last position of the text stays untouched.
      const int64_t at = std::uniform_int_distribution<int64_t>(0, length - 2)(random);
      if (i % 2 == 0) {
        // Each mutation carries the length just before it: from 1,000, the first insertion gets
        // 1,000, the deletion after it 1,002 and the next insertion 1,001.
        local->AddMutation<InsertTextMutation>(u"ab", at, length);
        length += 2;
      } else {
        local->AddMutation<DeleteTextMutation>(at, at + 1, length);
        length -= 1;
      }
    }
    made->local = std::move(local);
    return made;
  }();
  return *scene;
}

void ExecuteServerCommands(benchmark::State& state) {
  const Scene& scene = GetScene();
  DocumentCommandExecutor executor;
  for (auto _ : state) {
    // Copying the document, and each command below, is part of the measured time.
    Document document = *scene.start;
    for (const auto& command : scene.server) {
      auto copy = command->Copy();
      if (!executor.ExecuteCommand(document, *copy).ok()) state.SkipWithError("execution failed");
    }
    benchmark::DoNotOptimize(document.length());
  }
  state.counters["text"] = static_cast<double>(scene.start->length());
}
BENCHMARK(ExecuteServerCommands)->Unit(benchmark::kMillisecond);

void TransformPastServerCommands(benchmark::State& state) {
  const Scene& scene = GetScene();
  const Transformer transformer;
  for (auto _ : state) {
    // Every round passes the same server list and local command, so rounds are comparable only
    // while Transform leaves both as they were.
    auto result = transformer.Transform(scene.server, scene.local, true, false);
    if (!result.ok()) state.SkipWithError(result.ToString().c_str());
    benchmark::DoNotOptimize(result);
  }
}
BENCHMARK(TransformPastServerCommands)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace brevane::docs::core::doc
