#include "collab/core/sheet/command/executor/workbook_command_executor.h"

#include <optional>
#include <utility>

#include "collab/core/sheet/applier/apply_mutation.h"
#include "collab/core/sheet/command/base/sheet_command.h"
#include "collab/core/sheet/command/diff/change_builder.h"
#include "collab/core/sheet/mutation/base/sheet_error.h"
#include "collab/core/sheet/mutation/sheet_kinds.h"
#include "collab/core/sheet/workbook/workbook.h"

namespace brevane::docs::core::sheet {
namespace {

// The mutations of one command may touch sheets of one kind only. A mutation whose kinds cannot
// be told takes no part.
ErrorRef CheckOneSheetKind(Workbook& workbook, const SheetCommand& command) {
  // Borrowed for the call: nothing keeps them.
  const std::shared_ptr<Workbook> borrowed(std::shared_ptr<Workbook>(), &workbook);
  model::STSheetType kept = model::STSheetType_PBDEFAULT;
  for (const std::shared_ptr<Mutation>& mutation : command.mutations()) {
    const ErrorOr<SheetTypes> kinds = GetSheetTypesFromMutation(borrowed, mutation);
    if (!kinds.ok()) continue;
    for (const model::STSheetType kind : *kinds) {
      if (kept == model::STSheetType_PBDEFAULT) {
        kept = kind;
      } else if (kind != kept) {
        return MutInvalidArgumentError();
      }
    }
  }
  return nullptr;
}

}  // namespace

ErrorOr<CommandExecuteResult> WorkbookCommandExecutor::ExecuteCommand(Docs& docs,
                                                                      Command& command) {
  return ExecuteCommand(static_cast<Workbook&>(docs), static_cast<SheetCommand&>(command), nullptr);
}

ErrorOr<CommandExecuteResult> WorkbookCommandExecutor::ExecuteCommand(
    Workbook& workbook, SheetCommand& command, const SheetPermission* permission) {
  if (options().check_mutations) RETURN_IF_ERROR(CheckOneSheetKind(workbook, command));
  std::optional<Workbook> saved;
  if (options().rollback_enabled) saved.emplace(workbook);
  ChangeBuilder builder(collect_change_diff_);
  builder.set_command_type(command.type());
  builder.set_command_operate_type(command.operate_type());
  if (ErrorRef error = ApplyMutations(workbook, command, permission, &builder)) {
    if (saved) workbook = std::move(*saved);
    return error;
  }
  CommandExecuteResult result;
  result.mutation_count = command.mutations().size();
  result.change_diffs.push_back(builder.change_diff());
  return result;
}

ErrorOr<CommandExecuteResult> WorkbookCommandExecutor::ExecuteCommandWithUndo(Docs&, Command&) {
  return NotSupportedError("sheet commands cannot be undone yet");
}

ErrorRef WorkbookCommandExecutor::TryExecuteSlicePasteWithRollback(Docs& docs, Command& command) {
  auto& workbook = static_cast<Workbook&>(docs);
  auto& sheet_command = static_cast<SheetCommand&>(command);
  if (options().check_mutations) RETURN_IF_ERROR(CheckOneSheetKind(workbook, sheet_command));
  Workbook saved(workbook);
  ErrorRef error = ApplyMutations(workbook, sheet_command, nullptr, nullptr);
  workbook = std::move(saved);
  return error;
}

ErrorRef WorkbookCommandExecutor::ApplyMutations(Workbook& workbook, SheetCommand& command,
                                                 const SheetPermission* permission,
                                                 ChangeBuilder* builder) const {
  // Borrowed for the call: the collectors go with the builder.
  const std::shared_ptr<Workbook> borrowed(std::shared_ptr<Workbook>(), &workbook);
  for (const std::shared_ptr<Mutation>& mutation : command.mutations()) {
    if (builder != nullptr) builder->BeforeApply(mutation, borrowed);
    RETURN_IF_ERROR(ApplyMutation(workbook, *mutation, options(), permission));
    if (builder != nullptr) builder->AfterApply();
  }
  return nullptr;
}

}  // namespace brevane::docs::core::sheet
