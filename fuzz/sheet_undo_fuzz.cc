// Model files come from strangers: no sheet command that their bytes hold may crash the reverses
// that undo records, checked or not, nor the undo command that they make.

#include <google/protobuf/stubs/logging.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "bedrock/logging/log.h"
#include "collab/core/sheet/command/executor/workbook_command_executor.h"
#include "collab/core/sheet/command/rebuild/rebuild_document.h"
#include "collab/core/sheet/workbook/workbook.h"

namespace sheet = brevane::docs::core::sheet;

// The formula graphs log each sheet that a mutation names and they do not hold: millions of inputs
// would spend more time on these logs than on the commands.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  brevane::docs::SetLogEnabled(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const google::protobuf::LogSilencer silencer;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  auto commands = sheet::ParseCommands(bytes);
  if (!commands.ok()) return 0;

  for (const bool checked : {true, false}) {
    sheet::Workbook workbook;
    workbook.mutable_sheet_manager().InsertWorksheet(0, "sheet1", u"Sheet1", 20, 10);
    workbook.mutable_sheet_manager().InitWorksheetFromTemporary("sheet1");
    sheet::WorkbookCommandExecutor executor;
    executor.options().check_mutations = checked;
    for (const std::shared_ptr<sheet::SheetCommand>& command : *commands) {
      auto done = executor.ExecuteCommandWithUndo(workbook, *command, nullptr);
      if (!done.ok() || done->undo_command == nullptr) continue;
      auto& undo = static_cast<sheet::SheetCommand&>(*done->undo_command);
      (void)executor.ExecuteCommandWithUndo(workbook, undo, nullptr);
    }
  }
  return 0;
}
