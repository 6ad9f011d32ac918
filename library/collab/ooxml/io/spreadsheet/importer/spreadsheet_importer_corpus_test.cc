#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "bedrock/text/format.h"
#include "collab/core/sheet/applier/mutation_applier.h"
#include "collab/core/sheet/command/base/sheet_command.h"
#include "collab/core/sheet/command/executor/workbook_command_executor.h"
#include "collab/core/sheet/mutation/base/sheet_mutation.h"
#include "collab/core/sheet/workbook/workbook.h"
#include "collab/ooxml/io/spreadsheet/importer/cache/sheet_limits.h"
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

// The workbooks that reach past the sheet sizes: a comment in XFD1048576.
const std::set<std::string, std::less<>> kPastTheSheetSizes = {"xlsxwriter-comment03.xlsx"};

// Every real workbook imports, whole and in slices, to the same cells, or, past the sheet sizes,
// is refused with the limit it breaks; each of its mutations
// passes its own check, and its commands apply to a workbook, which then holds every imported
// sheet. Kinds that no
// applier takes yet are left out of what is applied.
TEST(SpreadsheetImportCorpus, EveryWorkbookImportsWithValidMutations) {
  const std::vector<std::string> files = CorpusFiles();
  ASSERT_FALSE(files.empty());
  for (const std::string& file : files) {
    SCOPED_TRACE(file);
    std::vector<testing::ResolvedCells> cells;
    for (const SliceOption option :
         {SliceOption{}, SliceOption{.mode = core::ImportMode::kSliced, .size = 200}}) {
      const testing::Imported imported = testing::SheetImportTest::Import(file, option);
      if (kPastTheSheetSizes.contains(std::filesystem::path(file).filename().string())) {
        const Error* root = imported.error.get();
        ASSERT_NE(root, nullptr);
        while (root->cause != nullptr) root = root->cause.get();
        EXPECT_TRUE(root->code >= kRowLimitCode && root->code <= kCellLimitCode) << imported.error;
        continue;
      }
      cells.push_back(testing::CellsOf(imported));
      ASSERT_TRUE(imported.error.ok()) << imported.error;
      ASSERT_FALSE(imported.commands.empty());
      core::sheet::Workbook workbook;
      core::sheet::WorkbookCommandExecutor executor;
      for (const auto& command : imported.commands) {
        core::sheet::SheetCommand applied;
        for (const auto& mutation : command->mutations()) {
          const auto* sheet = dynamic_cast<const core::sheet::BaseSheetMutation*>(mutation.get());
          ASSERT_NE(sheet, nullptr);
          EXPECT_FALSE(sheet->IsInvalid()) << sheet->type();
          if (core::sheet::GetMutationApplier(sheet->type())) {
            applied.mutations().push_back(mutation);
          }
        }
        const auto result = executor.ExecuteCommand(workbook, applied, nullptr);
        std::string kinds;
        for (const auto& mutation : applied.mutations()) {
          kinds +=
              Format(" {}", static_cast<const core::sheet::BaseSheetMutation&>(*mutation).type());
        }
        ASSERT_TRUE(result.ok()) << result.error << " in a command of the kinds" << kinds;
      }
      EXPECT_GT(workbook.sheet_manager().size(), 0);
      EXPECT_EQ(imported.events.back(), core::ImportEventType::kEnd);
    }
    if (cells.empty()) continue;
    // Whole and in slices, the same cells.
    EXPECT_EQ(cells[0].size(), cells[1].size());
    for (const auto& [key, cell] : cells[0]) {
      const auto sliced = cells[1].find(key);
      if (sliced == cells[1].end() || sliced->second != cell) {
        ADD_FAILURE() << "cell " << std::get<1>(key) << "," << std::get<2>(key)
                      << " differs: " << ::testing::PrintToString(cell) << " vs "
                      << (sliced == cells[1].end() ? std::string("none")
                                                   : ::testing::PrintToString(sliced->second));
        break;
      }
    }
  }
}

}  // namespace
}  // namespace brevane::docs::ooxml::importer::sheet
