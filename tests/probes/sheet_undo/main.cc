// sheet_undo_probe SEED STEPS ROWS COLS FOLDER: executes STEPS random commands with undo over a
// workbook of a ROWS x COLS sheet and a small one, and exports the workbook through the
// spreadsheet exporter around each command that has an undo: N-before.xlsx before command N,
// N-undone.xlsx after its undo, N-after.xlsx after the command and N-redone.xlsx after the undo of
// its undo (where that exists), all in FOLDER; so that independent judges in Python can compare
// each pair. Prints one line per exported step, "N" and the command's mutation kinds, and exits
// with 0; on a failure it prints it and exits with 1.

#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>

#include "bedrock/logging/log.h"
#include "collab/core/sheet/command/base/sheet_command.h"
#include "collab/core/sheet/command/executor/testing/random_commands.h"
#include "collab/core/sheet/command/executor/workbook_command_executor.h"
#include "collab/core/sheet/workbook/workbook.h"
#include "collab/ooxml/io/spreadsheet/exporter/sheet_exporter.h"

namespace sheet = brevane::docs::core::sheet;

namespace {

// Exports a copy: the export adds the row and column default styles to the format store.
bool Export(const sheet::Workbook& workbook, const std::string& path) {
  brevane::docs::ooxml::exporter::sheet::SpreadSheetExporter exporter;
  const auto error = exporter.Export(std::make_shared<sheet::Workbook>(workbook), path, {});
  if (!error.ok()) std::cout << "export " << path << ": " << error << "\n";
  return error.ok();
}

// Executes `command` with undo; prints a failure other than a refusal of the command.
bool Execute(sheet::WorkbookCommandExecutor& executor, sheet::Workbook& workbook,
             sheet::SheetCommand& command, std::shared_ptr<brevane::docs::core::Command>& undo) {
  auto done = executor.ExecuteCommandWithUndo(workbook, command, nullptr);
  if (!done.ok()) return false;
  undo = done->undo_command;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 6) {
    std::cout << "usage: sheet_undo_probe SEED STEPS ROWS COLS FOLDER\n";
    return 1;
  }
  // The answer is this program's output; the formula graphs log each sheet they do not hold.
  brevane::docs::SetLogEnabled(false);
  const auto seed = static_cast<uint32_t>(std::strtoul(argv[1], nullptr, 10));
  const int steps = std::atoi(argv[2]);
  const int32_t rows = std::atoi(argv[3]);
  const int32_t cols = std::atoi(argv[4]);
  const std::string folder = argv[5];
  if (rows < 5 || cols < 4) {
    std::cout << "the sheet needs at least 5 rows and 4 columns\n";
    return 1;
  }

  sheet::Workbook workbook;
  sheet::WorkbookCommandExecutor executor;
  sheet::SheetCommand insert = sheet::InsertRandomCommandSheets(rows, cols);
  if (const auto done = executor.ExecuteCommand(workbook, insert); !done.ok()) {
    std::cout << "insert: " << done.error << "\n";
    return 1;
  }
  sheet::RandomCommands commands(seed, rows, cols);
  for (int step = 0; step < steps; ++step) {
    const std::string stem = folder + "/" + std::to_string(step) + "-";
    const sheet::Workbook before = workbook;
    sheet::SheetCommand command = commands.Next(workbook);
    std::shared_ptr<brevane::docs::core::Command> undo;
    if (!Execute(executor, workbook, command, undo) || undo == nullptr) continue;
    const sheet::Workbook after = workbook;
    std::shared_ptr<brevane::docs::core::Command> redo;
    if (!Execute(executor, workbook, static_cast<sheet::SheetCommand&>(*undo), redo)) {
      std::cout << "step " << step << ": the undo failed\n";
      return 1;
    }
    if (!Export(before, stem + "before.xlsx") || !Export(workbook, stem + "undone.xlsx") ||
        !Export(after, stem + "after.xlsx")) {
      return 1;
    }
    if (redo != nullptr) {
      if (!executor.ExecuteCommand(workbook, static_cast<sheet::SheetCommand&>(*redo)).ok()) {
        std::cout << "step " << step << ": the redo failed\n";
        return 1;
      }
      if (!Export(workbook, stem + "redone.xlsx")) return 1;
    }
    std::cout << step;
    for (const auto& mutation : command.mutations()) std::cout << " " << mutation->Type();
    std::cout << "\n";
  }
  return 0;
}
