// Real documents validate once imported, their node trees hang together, and the reduced change
// diffs of random commands turn their old text into the new one.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "collab/core/doc/command/executor/document_command_executor.h"
#include "collab/core/doc/command/testing/random_edits.h"
#include "collab/core/doc/event/change_diff_sorter.h"
#include "collab/core/doc/validate/document_validator.h"
#include "collab/core/doc/wrapper/nodes/story_nodes.h"
#include "collab/ooxml/io/wordprocessing/importer/testing/word_import.h"

namespace brevane::docs::ooxml::importer::doc {
namespace {

namespace core_doc = core::doc;
using core::DocNodeType;
using core::NodeRef;

std::vector<std::string> CorpusFiles() {
  std::vector<std::string> files;
  for (const auto& entry :
       std::filesystem::directory_iterator(std::string(BREVANE_SHARED_DIR) + "/corpus/docx")) {
    if (entry.path().extension() == ".docx") files.push_back(entry.path().string());
  }
  std::sort(files.begin(), files.end());
  return files;
}

// The span that the children of `node` cover without gaps; the marks that close a node are no
// children of it. None for the kinds whose children need not tile.
std::optional<core::Int64Range> TiledSpan(const core::DocNode& node) {
  const core::Int64Range range = node.GetDataRange();
  switch (node.GetType()) {
    case DocNodeType::kMainStory:
    case DocNodeType::kSection:
    case DocNodeType::kTableCell:
    case DocNodeType::kTableRow:
      return core::Int64Range{range.start, range.end - 1};
    case DocNodeType::kTable:
    case DocNodeType::kHeader:
    case DocNodeType::kFooter:
    case DocNodeType::kFootnote:
    case DocNodeType::kEndnote:
    case DocNodeType::kComment:
    case DocNodeType::kTextBox:
      return core::Int64Range{range.start + 1, range.end - 1};
    case DocNodeType::kRun:
      return range;
    default:
      return std::nullopt;
  }
}

// Walks the tree under `node`; returns the number of nodes visited.
int64_t CheckTree(const core::DocNode& node, const std::string& path) {
  const core::NodeList children = node.GetChildren();
  int64_t visited = 1;
  int64_t at = -1;
  for (const NodeRef& child : children) {
    const core::Int64Range range = child->GetDataRange();
    EXPECT_TRUE(node.GetDataRange().Contains(range))
        << path << ": " << child->ShortDebugString() << " outside " << node.ShortDebugString();
    EXPECT_GE(range.start, at) << path << ": " << child->ShortDebugString() << " overlaps";
    at = range.end;
    const NodeRef parent = child->GetParent();
    EXPECT_TRUE(parent && parent->GetDataRange() == node.GetDataRange())
        << path << ": " << child->ShortDebugString() << " names "
        << (parent ? parent->ShortDebugString() : "no parent") << " for "
        << node.ShortDebugString();
    visited += CheckTree(*child, path);
  }
  if (const std::optional<core::Int64Range> span = TiledSpan(node); span && !children.empty()) {
    int64_t next = span->start;
    for (const NodeRef& child : children) {
      EXPECT_EQ(child->GetDataRange().start, next)
          << path << ": gap before " << child->ShortDebugString() << " in "
          << node.ShortDebugString();
      next = child->GetDataRange().end;
    }
    EXPECT_EQ(next, span->end) << path << ": " << node.ShortDebugString() << " ends early";
  }
  return visited;
}

// The old text with the reduced diffs applied: deletions, then the new text's insertions.
std::u16string Replayed(std::u16string text, const core_doc::DocumentChangeRangeList& reduced,
                        const std::u16string& after) {
  for (const auto& change : reduced) {
    const auto [start, end] = change->range;
    if (change->type == core_doc::mutation::pb::ds) {
      text.erase(start, end - start);
    } else if (change->type == core_doc::mutation::pb::is) {
      text.insert(start, after, start, end - start);
    }
  }
  return text;
}

class WordValidationCorpus : public ::testing::Test, public testing::WordImportTest {};

TEST_F(WordValidationCorpus, ImportedDocumentsValidateAndHangTogether) {
  int documents = 0;
  int64_t nodes = 0;
  int edits = 0;
  for (const std::string& path : CorpusFiles()) {
    const Result imported = Import(path);
    // An import that fails for invalid data is a finding of this test.
    EXPECT_NE(imported.error.code(), 14035) << path << ": " << imported.error->ToString();
    if (!imported.error.ok() || !imported.document) continue;
    ++documents;
    const auto document = imported.document;

    const core_doc::ValidateResult full = core_doc::ValidateDocs(
        document, core::FeatureSetType::kFullFeatureSet, std::nullopt, core_doc::FixedMode::kNoFix);
    EXPECT_EQ(full.result.code(), 0) << path << ": " << full.result->ToString();
    const core_doc::ValidateResult restricted =
        core_doc::ValidateDocs(document, core::FeatureSetType::kRestrictedFeatureSet, std::nullopt,
                               core_doc::FixedMode::kNoFix);
    EXPECT_TRUE(restricted.result.code() == 0 || restricted.result.code() == 16018)
        << path << ": " << restricted.result->ToString();

    nodes += CheckTree(core::DocumentNode(document), path);

    core_doc::testing::RandomEditor editor(static_cast<uint32_t>(documents));
    for (int round = 0; round < 3; ++round) {
      core_doc::Document edited = *document;
      edited.EnableDiff();
      const std::u16string before = edited.FullText();
      const auto command = editor.Next(edited, 1 + 4 * round);
      core_doc::DocumentCommandExecutor executor;
      const auto result = executor.ExecuteCommand(edited, *command);
      if (!result.ok()) continue;
      const auto reduced = core_doc::ReduceChangeDiffsState(
          *core_doc::BuildSortedDocumentChangeDiffs(result->change_diffs));
      EXPECT_TRUE(Replayed(before, *reduced, edited.FullText()) == edited.FullText())
          << path << " round " << round;
      ++edits;
    }
  }
  EXPECT_GT(documents, 400);
  EXPECT_GT(edits, 1000);
  std::cout << documents << " documents, " << nodes << " nodes, " << edits << " edits\n";
}

}  // namespace
}  // namespace brevane::docs::ooxml::importer::doc
