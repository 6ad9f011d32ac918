#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "bedrock/text/format.h"
#include "collab/core/sheet/applier/mutation_applier.h"
#include "collab/core/sheet/command/base/sheet_command.h"
#include "collab/core/sheet/command/executor/workbook_command_executor.h"
#include "collab/core/sheet/mutation/base/sheet_mutation.h"
#include "collab/core/sheet/mutation/pb/cell_mutation_data.pb.h"
#include "collab/core/sheet/workbook/workbook.h"
#include "collab/ooxml/io/spreadsheet/importer/testing/sheet_import.h"

namespace brevane::docs::ooxml::importer::sheet {
namespace {

namespace pb = core::sheet::mutation::pb;

std::string Serialized(const google::protobuf::MessageLite& message) {
  std::string bytes;
  message.SerializeToString(&bytes);
  return bytes;
}

// Every imported cell by sheet and position, with what its delta names resolved in the tables of
// its mutation, so that imports cut into different mutations compare equal.
std::map<std::tuple<std::string, int32_t, int32_t>, std::string> Cells(
    const testing::Imported& imported) {
  std::map<std::tuple<std::string, int32_t, int32_t>, std::string> cells;
  for (const auto& range : imported.Find<pb::SetRangeMutationData>()) {
    const pb::ValueDelta& values = range->value_delta();
    const pb::XfDelta& styles = range->xf_delta();
    for (const pb::CellDeltaAtPosition& position : range->cell_delta_at_positions()) {
      const pb::CellDelta& delta = position.cell_delta();
      std::string cell = Format("{}:", static_cast<int>(delta.type()));
      const int32_t id = delta.value_id().value();
      switch (delta.type()) {
        case model::STCellType_string:
          cell += values.strings(id).value();
          break;
        case model::STCellType_richString:
          cell += Serialized(values.rich_strings(id));
          break;
        case model::STCellType_number:
          cell += id > 128 ? Format("{}", values.numbers(id - 129).value()) : Format("{}", id);
          break;
        case model::STCellType_formula: {
          const model::CTCellFormulaZuds& formula = values.formulas(id);
          const model::CTCellFormulaResult& result = formula.formula_result();
          const int32_t result_id = result.value_id().value();
          cell += Format("{}:", static_cast<int>(result.type()));
          if (result.type() == model::STCellValueType_string) {
            cell += values.strings(result_id).value();
          } else if (result.type() == model::STCellValueType_number && result_id > 128) {
            cell += Format("{}", values.numbers(result_id - 129).value());
          } else {
            cell += Format("{}", result_id);
          }
          cell += Serialized(values.formula_calc_datas(formula.formula_calc_data_id().value()));
          break;
        }
        default:
          cell += Format("{}", id);
      }
      if (delta.has_xf_id()) {
        const model::CTXf& xf = styles.xfs(delta.xf_id().value());
        if (xf.has_font_id()) cell += Serialized(styles.fonts(xf.font_id().value()));
        if (xf.has_fill_id()) cell += Serialized(styles.fills(xf.fill_id().value()));
        if (xf.has_border_id()) cell += Serialized(styles.borders(xf.border_id().value()));
        cell += Serialized(xf.alignment()) + Format("{}", xf.num_fmt_id().value());
      }
      cells[{range->grid_range_data().sheet_id(), position.row_index(), position.col_index()}] =
          std::move(cell);
    }
  }
  return cells;
}

std::vector<std::string> CorpusFiles() {
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(BREVANE_SHARED_DIR "/corpus/xlsx")) {
    if (entry.path().extension() == ".xlsx") files.push_back(entry.path().string());
  }
  std::sort(files.begin(), files.end());
  return files;
}

// Every real workbook imports, whole and in slices, to the same cells; each of its mutations
// passes its own check, and its commands apply to a workbook, which then holds every imported
// sheet. Kinds that no
// applier takes yet are left out of what is applied.
TEST(SpreadsheetImportCorpus, EveryWorkbookImportsWithValidMutations) {
  const std::vector<std::string> files = CorpusFiles();
  ASSERT_FALSE(files.empty());
  for (const std::string& file : files) {
    SCOPED_TRACE(file);
    std::vector<std::map<std::tuple<std::string, int32_t, int32_t>, std::string>> cells;
    for (const SliceOption option :
         {SliceOption{}, SliceOption{.mode = core::ImportMode::kSliced, .size = 200}}) {
      const testing::Imported imported = testing::SheetImportTest::Import(file, option);
      cells.push_back(Cells(imported));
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
