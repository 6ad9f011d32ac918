#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "collab/core/sheet/mutation/base/sheet_mutation.h"
#include "collab/ooxml/io/spreadsheet/importer/testing/sheet_import.h"

namespace brevane::docs::ooxml::importer::sheet {
namespace {

std::vector<std::string> CorpusFiles() {
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(BREVANE_SHARED_DIR "/corpus/xlsx")) {
    if (entry.path().extension() == ".xlsx") files.push_back(entry.path().string());
  }
  std::sort(files.begin(), files.end());
  return files;
}

// Every real workbook imports, whole and in slices, and each of its mutations passes its own
// check.
TEST(SpreadsheetImportCorpus, EveryWorkbookImportsWithValidMutations) {
  const std::vector<std::string> files = CorpusFiles();
  ASSERT_FALSE(files.empty());
  for (const std::string& file : files) {
    SCOPED_TRACE(file);
    for (const SliceOption option :
         {SliceOption{}, SliceOption{.mode = core::ImportMode::kSliced, .size = 200}}) {
      const testing::Imported imported = testing::SheetImportTest::Import(file, option);
      ASSERT_TRUE(imported.error.ok()) << imported.error;
      ASSERT_FALSE(imported.commands.empty());
      for (const auto& command : imported.commands) {
        for (const auto& mutation : command->mutations()) {
          const auto* sheet = dynamic_cast<const core::sheet::BaseSheetMutation*>(mutation.get());
          ASSERT_NE(sheet, nullptr);
          EXPECT_FALSE(sheet->IsInvalid()) << sheet->type();
        }
      }
      EXPECT_EQ(imported.events.back(), core::ImportEventType::kEnd);
    }
  }
}

}  // namespace
}  // namespace brevane::docs::ooxml::importer::sheet
