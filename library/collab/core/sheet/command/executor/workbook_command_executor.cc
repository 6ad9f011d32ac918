#include "collab/core/sheet/command/executor/workbook_command_executor.h"

#include <optional>
#include <utility>

#include "collab/core/sheet/applier/apply_mutation.h"
#include "collab/core/sheet/command/base/sheet_command.h"
#include "collab/core/sheet/workbook/workbook.h"

namespace brevane::docs::core::sheet {

ErrorOr<CommandExecuteResult> WorkbookCommandExecutor::ExecuteCommand(Docs& docs,
                                                                      Command& command) {
  return ExecuteCommand(static_cast<Workbook&>(docs), static_cast<SheetCommand&>(command), nullptr);
}

ErrorOr<CommandExecuteResult> WorkbookCommandExecutor::ExecuteCommand(
    Workbook& workbook, SheetCommand& command, const SheetPermission* permission) {
  std::optional<Workbook> saved;
  if (options().rollback_enabled) saved.emplace(workbook);
  if (ErrorRef error = ApplyMutations(workbook, command, permission)) {
    if (saved) workbook = std::move(*saved);
    return error;
  }
  CommandExecuteResult result;
  result.mutation_count = command.mutations().size();
  return result;
}

ErrorOr<CommandExecuteResult> WorkbookCommandExecutor::ExecuteCommandWithUndo(Docs&, Command&) {
  return NotSupportedError("sheet commands cannot be undone yet");
}

ErrorRef WorkbookCommandExecutor::TryExecuteSlicePasteWithRollback(Docs& docs, Command& command) {
  auto& workbook = static_cast<Workbook&>(docs);
  auto& sheet_command = static_cast<SheetCommand&>(command);
  Workbook saved(workbook);
  ErrorRef error = ApplyMutations(workbook, sheet_command, nullptr);
  workbook = std::move(saved);
  return error;
}

ErrorRef WorkbookCommandExecutor::ApplyMutations(Workbook& workbook, SheetCommand& command,
                                                 const SheetPermission* permission) const {
  for (const std::shared_ptr<Mutation>& mutation : command.mutations()) {
    RETURN_IF_ERROR(ApplyMutation(workbook, *mutation, options(), permission));
  }
  return nullptr;
}

}  // namespace brevane::docs::core::sheet
