// sheet_revision_probe SEED BASE STEPS FOLDER: builds a workbook through the command executor and
// writes it twice, so that independent judges can compare the two roads of an export:
//   FOLDER/model.pb       a model file (FileData bytes): the blobs of the workbook after BASE
//                         random commands, and every later command that succeeded as a revision;
//   FOLDER/executed.xlsx  the workbook after all commands, exported as it stands in memory.
// The base also holds two pivot tables on one cache, as files often do; the revisions insert a
// sheet that no blob holds and fill it, remove one of those two tables, run STEPS random commands,
// put into A1 a formula naming two sheets, and then move, rename, delete and reuse the names of
// sheets. Prints the number of revisions and exits with 0; on a failure it prints it and exits
// with 1.

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <utility>

#include "bedrock/logging/log.h"
#include "collab/core/sheet/command/base/sheet_command.h"
#include "collab/core/sheet/command/executor/testing/random_commands.h"
#include "collab/core/sheet/command/executor/workbook_command_executor.h"
#include "collab/core/sheet/mutation/base/grid_ranges.h"
#include "collab/core/sheet/mutation/cell/cell_delta_builder.h"
#include "collab/core/sheet/mutation/mutation_kinds.h"
#include "collab/core/sheet/workbook/workbook.h"
#include "collab/ooxml/io/spreadsheet/exporter/sheet_exporter.h"
#include "converter/sheet/base/doc_utils.h"

namespace sheet = brevane::docs::core::sheet;
namespace model = brevane::docs::model;
using brevane::docs::converter::pb::FileData;

namespace {

constexpr int32_t kRows = 40;
constexpr int32_t kCols = 12;
// The sheet that only a revision inserts.
constexpr char kLaterSheet[] = "sheet3";
constexpr char kSharedCache[] = "shared";
// The workbook range that the shared cache reads, A1:B3 of the first sheet.
constexpr char kSharedSource[] = "source";

// A pivot table at rows `row` to `row` + 2 of the last two columns of the first sheet, on the
// shared cache, whose source is a workbook range as the import makes it.
std::shared_ptr<sheet::AddPivotTableMutation> SharedCachePivot(const std::string& id, int64_t row) {
  auto definition = std::make_shared<model::CTPivotTableDefinition>();
  definition->mutable_name()->set_value("P" + id);
  const sheet::PivotTable table(
      id, kSharedCache,
      sheet::GridRange(sheet::kRandomCommandSheet, {{row, kCols - 2}, {row + 2, kCols - 1}}),
      std::move(definition));
  auto source = std::make_shared<model::CTPivotCacheDefinition>();
  source->mutable_cache_source()->set_type(model::STSourceTypeSml_worksheet);
  source->mutable_cache_source()
      ->mutable_worksheet_source()
      ->mutable_workbook_range_id()
      ->set_value(kSharedSource);
  return std::make_shared<sheet::AddPivotTableMutation>(
      table, sheet::PivotCache{kSharedCache, std::move(source)});
}

// A number, a text and a bold text down column A of the later sheet, and B2:C3 merged.
sheet::SheetCommand FillLaterSheet() {
  sheet::SheetCommand command(sheet::command::pb::SetFormat);
  for (int64_t row = 0; row < 3; ++row) {
    auto values = std::make_shared<sheet::ValueStore>();
    auto styles = std::make_shared<sheet::XfStore>();
    sheet::CellDeltaBuilder cell(values, styles);
    if (row == 0) {
      cell.SetNumberValue(42.5);
    } else {
      cell.SetStringValue(row == 1 ? "later" : "bold");
    }
    if (row == 2) {
      model::CTFontSml font;
      font.mutable_b()->set_value(true);
      cell.SetFont(font);
    }
    command.mutations().push_back(std::make_shared<sheet::SetCellMutation>(
        sheet::GridRange(kLaterSheet, {{row, 0}, {row, 0}}), cell.GenerateCellDelta(),
        cell.GenerateXfDelta(), cell.GenerateValueDelta()));
  }
  command.mutations().push_back(std::make_shared<sheet::MergeCellsMutation>(
      sheet::ToGridRangeData(sheet::GridRange(kLaterSheet, {{1, 1}, {2, 2}}))));
  return command;
}

// A1 of the first sheet set to a formula over A1 of the second sheet and of the later one, as an
// import holds it: the text in the properties, and alone in the model.
sheet::SheetCommand ReadOtherSheets() {
  auto values = std::make_shared<sheet::ValueStore>();
  auto styles = std::make_shared<sheet::XfStore>();
  sheet::CellDeltaBuilder cell(values, styles);
  model::CTFormulaCalcData formula;
  formula.mutable_formula_pr()->mutable_character_data()->set_value("Sheet2!A1+Later!A1");
  formula.mutable_formula_model()->add_formula_part_list()->mutable_part_str()->set_value(
      "=Sheet2!A1+Later!A1");
  cell.SetFormulaCalcData(formula);
  cell.SetFormulaResult(42.5);
  sheet::SheetCommand command(sheet::command::pb::SetFormat);
  command.mutations().push_back(std::make_shared<sheet::SetCellMutation>(
      sheet::GridRange(sheet::kRandomCommandSheet, {{0, 0}, {0, 0}}), cell.GenerateCellDelta(),
      cell.GenerateXfDelta(), cell.GenerateValueDelta()));
  return command;
}

// Appends `command` to the revisions of `file`, as the service stores an edit.
void StoreRevision(std::unique_ptr<sheet::SheetCommandData> command, FileData& file) {
  brevane::docs::api::sheet::pb::Revision revision;
  revision.mutable_commands()->AddAllocated(command.release());
  revision.SerializeToString(file.add_revisions());
}

// Executes `command`; when it succeeds, stores it as a revision. A refused command changes
// nothing and is left out, as an editor's would be.
bool ExecuteAsRevision(sheet::WorkbookCommandExecutor& executor, sheet::Workbook& workbook,
                       sheet::SheetCommand& command, FileData& file) {
  // Taken before the execution, which may complete the mutations.
  std::unique_ptr<sheet::SheetCommandData> stored = command.GenerateData();
  if (!executor.ExecuteCommand(workbook, command).ok()) return false;
  StoreRevision(std::move(stored), file);
  return true;
}

bool Export(const sheet::Workbook& workbook, const std::string& path) {
  brevane::docs::ooxml::exporter::sheet::SpreadSheetExporter exporter;
  const auto error = exporter.Export(std::make_shared<sheet::Workbook>(workbook), path, {});
  if (!error.ok()) std::cout << "export " << path << ": " << error << "\n";
  return error.ok();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::cout << "usage: sheet_revision_probe SEED BASE STEPS FOLDER\n";
    return 1;
  }
  brevane::docs::SetLogEnabled(false);
  const auto seed = static_cast<uint32_t>(std::strtoul(argv[1], nullptr, 10));
  const int base = std::atoi(argv[2]);
  const int steps = std::atoi(argv[3]);
  const std::string folder = argv[4];

  sheet::Workbook workbook;
  sheet::WorkbookCommandExecutor executor;
  sheet::SheetCommand insert = sheet::InsertRandomCommandSheets(kRows, kCols);
  if (const auto done = executor.ExecuteCommand(workbook, insert); !done.ok()) {
    std::cout << "insert: " << done.error << "\n";
    return 1;
  }
  // Two tables on one cache pass no check, as an import makes them.
  executor.options().check_mutations = false;
  sheet::SheetCommand pivots(sheet::command::pb::SetFormat);
  pivots.AddMutation<sheet::AddWorkbookRangeMutation>(
      kSharedSource, sheet::GridRange(sheet::kRandomCommandSheet, {{0, 0}, {2, 1}}),
      model::STWorkbookRangeType_pivot);
  pivots.mutations().push_back(SharedCachePivot("first", 0));
  pivots.mutations().push_back(SharedCachePivot("second", 4));
  if (const auto done = executor.ExecuteCommand(workbook, pivots); !done.ok()) {
    std::cout << "pivots: " << done.error << "\n";
    return 1;
  }
  executor.options().check_mutations = true;

  sheet::RandomCommands commands(seed, kRows, kCols);
  for (int step = 0; step < base; ++step) {
    sheet::SheetCommand command = commands.Next(workbook);
    (void)executor.ExecuteCommand(workbook, command);
  }
  auto stored =
      brevane::docs::converter::sheet::DocToCmds(std::make_shared<sheet::Workbook>(workbook));
  if (!stored.ok()) {
    std::cout << "model: " << stored.ToString() << "\n";
    return 1;
  }
  FileData& file = *stored;

  sheet::SheetCommand later(sheet::command::pb::SetFormat);
  later.AddMutation<sheet::InsertSheetMutation>(kLaterSheet, 1, u"Later", 6, 4,
                                                model::STSheetType_grid);
  sheet::SheetCommand fill = FillLaterSheet();
  sheet::SheetCommand remove(sheet::command::pb::SetFormat);
  remove.AddMutation<sheet::RemovePivotTableMutation>("second", kSharedCache);
  for (sheet::SheetCommand* command : {&later, &fill, &remove}) {
    if (!ExecuteAsRevision(executor, workbook, *command, file)) {
      std::cout << "a scripted revision was refused\n";
      return 1;
    }
  }
  for (int step = 0; step < steps; ++step) {
    sheet::SheetCommand command = commands.Next(workbook);
    (void)ExecuteAsRevision(executor, workbook, command, file);
  }
  // Then the sheets that A1 names moved, renamed, inserted under a name that another had and
  // deleted.
  sheet::SheetCommand reader = ReadOtherSheets();
  sheet::SheetCommand move(sheet::command::pb::SetFormat);
  move.AddMutation<sheet::MoveSheetMutation>(1, 2);
  sheet::SheetCommand rename(sheet::command::pb::SetFormat);
  rename.AddMutation<sheet::SetSheetMetadataMutation>(sheet::kRandomCommandOtherSheet, u"Other");
  sheet::SheetCommand reuse(sheet::command::pb::SetFormat);
  reuse.AddMutation<sheet::InsertSheetMutation>("sheet4", 3, u"Sheet2", 5, 5,
                                                model::STSheetType_grid);
  sheet::SheetCommand drop(sheet::command::pb::SetFormat);
  drop.AddMutation<sheet::DeleteSheetMutation>(sheet::kRandomCommandOtherSheet, 1);
  for (sheet::SheetCommand* command : {&reader, &move, &rename, &reuse, &drop}) {
    if (!ExecuteAsRevision(executor, workbook, *command, file)) {
      std::cout << "a scripted sheet change was refused\n";
      return 1;
    }
  }

  std::ofstream model_file(folder + "/model.pb", std::ios::binary);
  if (!file.SerializeToOstream(&model_file) || !model_file.flush()) {
    std::cout << "cannot write the model file\n";
    return 1;
  }
  if (!Export(workbook, folder + "/executed.xlsx")) return 1;
  std::cout << file.revisions_size() << "\n";
  return 0;
}
