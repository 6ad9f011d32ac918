// Local edits, undo, redo and collaboration through the document state on real documents.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <random>
#include <string>
#include <vector>

#include "bedrock/logging/log.h"
#include "collab/core/doc/command/extract/extract_command.h"
#include "collab/core/doc/command/testing/normalised_dump.h"
#include "collab/core/doc/command/testing/random_edits.h"
#include "collab/core/doc/state/testing/fake_server.h"
#include "collab/ooxml/io/wordprocessing/importer/testing/word_import.h"

namespace brevane::docs::ooxml::importer::doc {
namespace {

namespace core_doc = core::doc;
using core::testing::Client;
using core::testing::ComposedText;
using core::testing::FakeServer;
using core::testing::TemporaryText;
using core_doc::testing::EditKinds;
using core_doc::testing::NormalisedDump;
using core_doc::testing::RandomEditor;

constexpr int kEveryNth = 10;  // of the corpus, in name order

std::vector<std::string> CorpusFiles() {
  return testing::DocxFilesIn(std::string(BREVANE_SHARED_DIR) + "/corpus/docx", kEveryNth);
}

// Each test runs with the log level at kAssert. The destructor sets kVerbose outright, not the
// level found before, so that is what code after a test meets.
class StateOnCorpus : public ::testing::Test, public testing::WordImportTest {
 protected:
  StateOnCorpus() { SetLogEnabledLevel(LogLevel::kAssert); }
  ~StateOnCorpus() override { SetLogEnabledLevel(LogLevel::kVerbose); }
};

TEST_F(StateOnCorpus, UndoAllRestoresTheStartAndRedoAllTheEnd) {
  int documents = 0;
  int restored = 0;
  for (const std::string& path : CorpusFiles()) {
    const Result imported = Import(path);
    // A file that does not import is passed over and not counted. The check for more than 5
    // documents at the end keeps the test from passing when nearly all are passed over.
    if (!imported.error.ok() || !imported.document) continue;
    SCOPED_TRACE(path);
    ++documents;
    auto document = std::make_shared<core_doc::Document>(*imported.document);
    core::DocState state(document, std::make_shared<core_doc::DocumentCommandExecutor>(),
                         std::make_shared<core::storage::DummyStorage>());
    const std::string start = NormalisedDump(*document);
    const std::u16string start_text = document->FullText();
    // The seed is the count of documents imported so far, 1 for the first, so the same corpus in
    // the same order gives each document the same seed.
    RandomEditor editor(static_cast<uint32_t>(documents), EditKinds::kReversible);
    for (int edit = 0; edit < 20; ++edit) {
      // Next is given the document as the earlier edits left it. Its second argument cycles
      // through 1, 2 and 3: edit 4 passes 1 + 4 % 3 = 2.
      ErrorRef error = state.Execute(editor.Next(*document, 1 + edit % 3));
      ASSERT_TRUE(error.ok()) << error->ToString();
    }
    const std::u16string end = document->FullText();
    while (state.CanUndo()) ASSERT_TRUE(state.Undo().ok());
    EXPECT_TRUE(document->FullText() == start_text);
    // A difference is printed and counted here and fails the test only after the loop, so that one
    // run names each document that differs.
    if (NormalisedDump(*document) == start) {
      ++restored;
    } else {
      std::cout << "undo-all leaves a difference in " << path << "\n";
    }
    while (state.CanRedo()) ASSERT_TRUE(state.Redo().ok());
    EXPECT_TRUE(document->FullText() == end);
  }
  std::cout << restored << " of " << documents << " documents restored in whole by undo-all\n";
  EXPECT_EQ(restored, documents);
  EXPECT_GT(documents, 5);
}

TEST_F(StateOnCorpus, ThreeClientsConvergeWithTheServer) {
  int documents = 0;
  int same = 0;
  for (const std::string& path : CorpusFiles()) {
    const Result imported = Import(path);
    if (!imported.error.ok() || !imported.document) continue;
    SCOPED_TRACE(path);
    ++documents;
    FakeServer server(core_doc::BuildExtractCmdFromDocCommand(*imported.document));
    std::vector<Client> clients(3);
    std::vector<RandomEditor> editors;
    for (size_t i = 0; i < clients.size(); ++i) {
      server.Open(clients[i]);
      ASSERT_TRUE(clients[i].state->editable());
      // Seeds do not collide: document 1 gives its clients 10, 11 and 12, document 2 gives 20, 21
      // and 22.
      editors.emplace_back(documents * 10 + i, EditKinds::kConcurrent, "c" + std::to_string(i));
    }
    std::mt19937 random(documents);
    for (int step = 0; step < 60; ++step) {
      const size_t index = random() % clients.size();
      Client& client = clients[index];
      // Cases 0 to 4 take one draw in eight each and plain edits the other three, so clients often
      // hold edits they have not yet submitted.
      switch (random() % 8) {
        case 0:
          ASSERT_TRUE(server.Submit(client).ok());
          break;
        case 1:
          ASSERT_TRUE(server.Update(client).ok());
          break;
        case 2:
          // CanUndo is not asked first, so the result must be ok even when this client has nothing
          // to undo. The same holds for Redo below.
          ASSERT_TRUE(client.state->Undo().ok());
          break;
        case 3:
          ASSERT_TRUE(client.state->Redo().ok());
          break;
        case 4: {
          // Composed text typed and finished at once, with a server change between.
          const std::string id = "t" + std::to_string(step);
          ASSERT_TRUE(client.state->Execute(TemporaryText(id, 0, u"tmp")).ok());
          ASSERT_TRUE(server.Update(client).ok());
          ASSERT_TRUE(client.state->Execute(ComposedText(*client.document, id, u"final")).ok());
          break;
        }
        default: {
          ErrorRef error = client.state->Execute(editors[index].Next(*client.document, 2));
          ASSERT_TRUE(error.ok()) << error->ToString();
        }
      }
    }
    // All submit before any updates: a client that updated earlier would miss what a later one
    // submits, and could not match the replay.
    for (Client& client : clients) ASSERT_TRUE(server.Submit(client).ok());
    for (Client& client : clients) ASSERT_TRUE(server.Update(client).ok());
    const auto replay = server.Replay();
    const std::string dump = NormalisedDump(*replay);
    bool all_same = true;
    for (const Client& client : clients) {
      // Equal text is required, while equality of the whole dump is only counted and printed: a
      // difference outside the text does not fail the test.
      EXPECT_EQ(client.document->FullText(), replay->FullText());
      all_same = all_same && NormalisedDump(*client.document) == dump;
    }
    same += all_same ? 1 : 0;
  }
  EXPECT_GT(documents, 5);
  std::cout << same << " of " << documents << " documents end equal in whole\n";
}

}  // namespace
}  // namespace brevane::docs::ooxml::importer::doc
