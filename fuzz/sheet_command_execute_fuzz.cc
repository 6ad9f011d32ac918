// Model files come from strangers: no sheet command that their bytes hold may crash the executor
// or the rebuild, checked or not, and a command that the executor refuses must leave the workbook
// as it was.

#include <google/protobuf/stubs/logging.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "collab/core/sheet/command/executor/workbook_command_executor.h"
#include "collab/core/sheet/command/rebuild/rebuild_document.h"
#include "collab/core/sheet/command/snapshot/workbook_serializer.h"
#include "collab/core/sheet/workbook/workbook.h"

namespace sheet = brevane::docs::core::sheet;

namespace {

// A workbook of one worksheet of 20 rows by 10 columns.
sheet::Workbook MakeWorkbook() {
  sheet::Workbook workbook;
  workbook.mutable_sheet_manager().InsertWorksheet(0, "sheet1", u"Sheet1", 20, 10);
  workbook.mutable_sheet_manager().InitWorksheetFromTemporary("sheet1");
  return workbook;
}

std::string Serialized(const sheet::Workbook& workbook) {
  sheet::SheetCommand command(sheet::command::pb::Keyframe);
  sheet::SerializeWorkbook(workbook, {}, command);
  for (const std::string& id : workbook.sheet_manager().sheet_ids()) {
    sheet::SerializeSheet(workbook, id, {}, command);
  }
  std::string bytes;
  command.GenerateData()->SerializeToString(&bytes);
  // The cells are not among the serialised commands: their count and extent stand for them.
  bytes += std::to_string(workbook.content_cells());
  for (const std::string& id : workbook.sheet_manager().sheet_ids()) {
    if (const auto sheet = workbook.sheet_manager().GetWorksheetById(id)) {
      const sheet::Rect used = sheet->GetUsedRange();
      bytes += ":" + std::to_string(used.end.row) + "," + std::to_string(used.end.col);
    }
  }
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const google::protobuf::LogSilencer silencer;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  auto commands = sheet::ParseCommands(bytes);
  if (!commands.ok()) return 0;

  for (const bool checked : {true, false}) {
    sheet::Workbook workbook = MakeWorkbook();
    sheet::WorkbookCommandExecutor executor;
    executor.options().check_mutations = checked;
    for (const std::shared_ptr<sheet::SheetCommand>& command : *commands) {
      const std::string before = Serialized(workbook);
      if (!executor.ExecuteCommand(workbook, *command).ok() && Serialized(workbook) != before) {
        abort();
      }
    }
  }

  sheet::SerializedMissingData stored;
  stored.workbook_commands = *commands;
  stored.revisions.push_back(*commands);
  sheet::Workbook rebuilt;
  (void)sheet::RebuildDocument(rebuilt, stored);
  return 0;
}
