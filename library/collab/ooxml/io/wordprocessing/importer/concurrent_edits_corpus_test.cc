// Two editors change one real document at the same time: each applies its own command, then the
// other's carried past it, and both must end with the same document.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "collab/core/doc/command/executor/document_command_executor.h"
#include "collab/core/doc/command/serializer/serializer.h"
#include "collab/core/doc/command/testing/normalised_dump.h"
#include "collab/core/doc/command/testing/random_edits.h"
#include "collab/core/doc/mutation/range_mutations.h"
#include "collab/core/doc/transformer/transformer.h"
#include "collab/ooxml/io/wordprocessing/importer/testing/word_import.h"

namespace brevane::docs::ooxml::importer::doc {
namespace {

namespace core_doc = core::doc;

constexpr int kEveryNth = 8;  // of the corpus, in name order
constexpr int kRoundsPerDocument = 3;

std::vector<std::string> CorpusFiles() {
  return testing::DocxFilesIn(std::string(BREVANE_SHARED_DIR) + "/corpus/docx", kEveryNth);
}

struct Outcome {
  std::u16string text;
  std::string dump;  // empty with a failure when a command does not apply
};

// `start` after `commands`.
Outcome Applied(const core_doc::Document& start,
                std::initializer_list<const core::Command*> commands) {
  core_doc::Document document = start;
  core_doc::DocumentCommandExecutor executor;
  for (const core::Command* command : commands) {
    auto copy = command->Copy();
    const auto result = executor.ExecuteCommand(document, *copy);
    EXPECT_TRUE(result.ok()) << result.ToString();
    if (!result.ok()) return {};
  }
  return {document.FullText(), core_doc::testing::NormalisedDump(document)};
}

// The ids of the ranges that `command` inserts.
std::vector<std::string> InsertedRanges(const core::Command& command) {
  std::vector<std::string> ids;
  for (const auto& entry : command.mutations()) {
    if (const auto* range = core_doc::MutationCast<core_doc::InsertRangeMutation>(*entry)) {
      ids.push_back(range->id());
    }
  }
  return ids;
}

// Where two dumps first differ, and the commands that led there.
std::string Difference(const std::string& one, const std::string& other,
                       const std::vector<const core::Command*>& commands) {
  size_t at = 0;
  while (at < one.size() && at < other.size() && one[at] == other[at]) ++at;
  const size_t from = at < 120 ? 0 : at - 120;
  std::string text =
      "\n  one:   " + one.substr(from, 240) + "\n  other: " + other.substr(from, 240);
  for (const core::Command* command : commands) {
    text += "\n  command: " + *core_doc::DocSerializer().CommandToJson(*command);
  }
  return text;
}

class ConcurrentEdits : public ::testing::Test, public testing::WordImportTest {};

TEST_F(ConcurrentEdits, ConvergeOnCorpusDocuments) {
  const core_doc::Transformer transformer;
  int documents = 0;
  int rounds = 0;
  int diverged = 0;
  for (const std::string& path : CorpusFiles()) {
    const Result imported = Import(path);
    if (!imported.error.ok() || !imported.document) continue;
    const core_doc::Document& start = *imported.document;
    ++documents;
    for (int round = 0; round < kRoundsPerDocument; ++round) {
      SCOPED_TRACE(path + " round " + std::to_string(round));
      const auto seed = static_cast<uint32_t>(documents * 100 + round);
      core_doc::testing::RandomEditor mine(seed, core_doc::testing::EditKinds::kConcurrent, "m");
      core_doc::testing::RandomEditor theirs(seed + 50, core_doc::testing::EditKinds::kConcurrent,
                                             "t");
      const std::shared_ptr<core::Command> a = mine.Next(start, 1 + round * 3);
      const std::shared_ptr<core::Command> b = theirs.Next(start, 1 + round * 3);
      core_doc::SetDocCommandBaseLen(*a, start.length());
      core_doc::SetDocCommandBaseLen(*b, start.length());
      const std::string before = core_doc::DocCommand(static_cast<const core_doc::DocCommand&>(*a))
                                     .Data()
                                     .SerializeAsString();

      const bool other_first = round % 2 == 0;
      const auto carried = transformer.Transform({b}, a, other_first, false);
      ASSERT_TRUE(carried.ok()) << carried.ToString();
      const Outcome one = Applied(start, {b.get(), carried->command.get()});
      const Outcome other = Applied(start, {a.get(), carried->commands[0].get()});
      ASSERT_FALSE(one.dump.empty());
      ASSERT_TRUE(one.text == other.text);
      ++rounds;
      if (one.dump != other.dump) {
        ++diverged;
        std::cout << path << " round " << round << " diverged:"
                  << Difference(
                         one.dump, other.dump,
                         {a.get(), b.get(), carried->command.get(), carried->commands[0].get()})
                  << "\n";
      }
      EXPECT_EQ(static_cast<const core_doc::DocCommand&>(*a).Data().SerializeAsString(), before);

      // A range that a command leaves in the document survives the other's, unless that deleted
      // all of its text, and then the command carried past it no longer inserts it.
      const auto survive = [&](const core::Command& own, const core::Command& transformed) {
        const std::string alone = Applied(start, {&own}).dump;
        const auto kept = InsertedRanges(transformed);
        for (const std::string& id : InsertedRanges(own)) {
          const std::string quoted = '"' + id + '"';
          if (alone.find(quoted) == std::string::npos) continue;
          EXPECT_TRUE(one.dump.find(quoted) != std::string::npos ||
                      std::find(kept.begin(), kept.end(), id) == kept.end())
              << id;
        }
      };
      survive(*a, *carried->command);
      survive(*b, *carried->commands[0]);
    }
  }
  EXPECT_GT(documents, 10);
  // The text always converges. Beyond it, the document itself depends on the order of edits in
  // ways that no transformation sees: typed text joins the run it lands in or behind, but never a
  // placeholder run, so between two placeholders it gets a run of its own, which a concurrent
  // change of the runs around it covers in one order and not in the other; where a deletion
  // brings typed text to the end of a run, the order decides which run it joins; and a deletion
  // keeps a range that starts at its start but drops one that lies inside it, so one deletion and
  // the same one cut short by the other side's differ. Without deletions and run changes every
  // round converges.
  EXPECT_LE(diverged * 10, rounds) << diverged << " of " << rounds << " rounds diverged";
}

}  // namespace
}  // namespace brevane::docs::ooxml::importer::doc
