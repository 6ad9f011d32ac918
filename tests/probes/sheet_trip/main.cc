// sheet_trip_probe SOURCE OUTPUT: imports the workbook SOURCE, applies its commands to a
// workbook, and exports that to OUTPUT with the comment threads that the import collected, as the
// job carries them through its comment file; so that independent judges in Python can compare
// the two files. Prints nothing and exits with 0 on success; else prints the failure and exits
// with 1.

#include <iostream>
#include <memory>

#include "collab/core/base/designpattern/observer.h"
#include "collab/core/sheet/command/base/sheet_command.h"
#include "collab/core/sheet/command/executor/workbook_command_executor.h"
#include "collab/core/sheet/workbook/workbook.h"
#include "collab/ooxml/io/spreadsheet/exporter/sheet_exporter.h"
#include "collab/ooxml/io/spreadsheet/importer/spreadsheet_importer.h"

namespace sheet = brevane::docs::core::sheet;
namespace ooxml = brevane::docs::ooxml;

namespace {

// Applies each command as the import sends it.
class Applier final
    : public brevane::docs::core::designpattern::Listener<brevane::docs::core::Command> {
 public:
  explicit Applier(sheet::Workbook& workbook) : workbook_(workbook) {}

  void Notify(std::shared_ptr<brevane::docs::core::Command> command) override {
    if (failed_) return;
    sheet::SheetCommand applied;
    applied.mutations() = command->mutations();
    const auto result = executor_.ExecuteCommand(workbook_, applied, nullptr);
    if (!result.ok()) {
      std::cout << "apply: " << result.error << "\n";
      failed_ = true;
    }
  }
  bool failed() const { return failed_; }

 private:
  sheet::Workbook& workbook_;
  sheet::WorkbookCommandExecutor executor_;
  bool failed_ = false;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cout << "usage: sheet_trip_probe SOURCE OUTPUT\n";
    return 1;
  }
  auto workbook = std::make_shared<sheet::Workbook>();
  auto applier = std::make_shared<Applier>(*workbook);
  ooxml::importer::sheet::SpreadsheetImporter importer;
  importer.Regist(applier);
  ooxml::importer::ImportConfig config;
  config.file_type = ooxml::importer::ImportFileType::kXlsx;
  config.collectors = std::make_shared<ooxml::CollectorTable>();
  if (const auto error = importer.Import(argv[1], config); !error.ok() || applier->failed()) {
    std::cout << "import: " << error << "\n";
    return 1;
  }
  ooxml::exporter::sheet::SpreadSheetExporter exporter;
  if (const auto error = exporter.Export(workbook, argv[2], {.collectors = config.collectors});
      !error.ok()) {
    std::cout << "export: " << error << "\n";
    return 1;
  }
  return 0;
}
