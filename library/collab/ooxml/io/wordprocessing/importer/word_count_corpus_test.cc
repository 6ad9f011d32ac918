// The word count of real documents against an independent count from their XML.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "collab/core/doc/data/doc_data.h"
#include "collab/ooxml/io/wordprocessing/importer/testing/word_import.h"

namespace brevane::docs::ooxml::importer::doc {
namespace {

std::string Quoted(const std::string& text) {
  std::string quoted = "'";
  // A single quote cannot be escaped inside a single-quoted shell word, so it closes the word,
  // adds an escaped quote and opens it again: it's becomes 'it'\''s'.
  for (const char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// The reference's count of each file, in order; -1 where it cannot read one.
std::vector<int64_t> ReferenceCounts(const std::vector<std::string>& files) {
  // One Python process gets all the files, and its counts are matched to them by position alone.
  std::string command = "/usr/bin/python3 -B " + Quoted(BREVANE_WORD_COUNT_REFERENCE);
  for (const std::string& file : files) command += " " + Quoted(file);
  std::vector<int64_t> counts;
  FILE* output = popen(command.c_str(), "r");
  if (output == nullptr) return counts;
  // Reading stops at the end or at the first thing that is not a number. The list is then too
  // short, which the test's size check catches before any index is used.
  long long count = 0;
  while (std::fscanf(output, "%lld", &count) == 1) counts.push_back(count);
  pclose(output);
  return counts;
}

TEST(WordCountCorpus, CountsMatchAnIndependentReading) {
  std::vector<std::string> files;
  for (const auto& entry :
       std::filesystem::directory_iterator(std::string(BREVANE_SHARED_DIR) + "/corpus/docx")) {
    if (entry.path().extension() == ".docx") files.push_back(entry.path().string());
  }
  std::sort(files.begin(), files.end());
  const std::vector<int64_t> expected = ReferenceCounts(files);
  ASSERT_EQ(expected.size(), files.size());
  testing::WordImportTest importer;
  int compared = 0;
  for (size_t i = 0; i < files.size(); ++i) {
    const auto imported = importer.Import(files[i]);
    // Files that the import refuses are passed over, and the final check on compared keeps the
    // test from passing with none left.
    if (!imported.error.ok() || !imported.document) continue;
    EXPECT_NE(expected[i], -1) << files[i] << ": the reference cannot read it";
    EXPECT_EQ(core::DocDataWith(imported.document)->length(), expected[i]) << files[i];
    ++compared;
  }
  EXPECT_GT(compared, 0);
}

}  // namespace
}  // namespace brevane::docs::ooxml::importer::doc
