#include "collab/core/sheet/command/executor/workbook_command_executor.h"

#include <iterator>
#include <memory>
#include <optional>
#include <utility>

#include "collab/core/sheet/applier/apply_mutation.h"
#include "collab/core/sheet/command/base/sheet_command.h"
#include "collab/core/sheet/command/diff/change_builder.h"
#include "collab/core/sheet/mutation/base/sheet_error.h"
#include "collab/core/sheet/mutation/reverse/reverse_mutation.h"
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
  return Execute(workbook, command, permission, /*with_undo=*/false);
}

ErrorOr<CommandExecuteResult> WorkbookCommandExecutor::ExecuteCommandWithUndo(Docs& docs,
                                                                              Command& command) {
  return ExecuteCommandWithUndo(static_cast<Workbook&>(docs), static_cast<SheetCommand&>(command),
                                nullptr);
}

ErrorOr<CommandExecuteResult> WorkbookCommandExecutor::ExecuteCommandWithUndo(
    Workbook& workbook, SheetCommand& command, const SheetPermission* permission) {
  return Execute(workbook, command, permission, /*with_undo=*/true);
}

ErrorOr<CommandExecuteResult> WorkbookCommandExecutor::Execute(Workbook& workbook,
                                                               SheetCommand& command,
                                                               const SheetPermission* permission,
                                                               bool with_undo) {
  if (options().check_mutations) RETURN_IF_ERROR(CheckOneSheetKind(workbook, command));
  std::optional<Workbook> saved;
  if (options().rollback_enabled) saved.emplace(workbook);
  ChangeBuilder builder(collect_change_diff_);
  builder.set_command_type(command.type());
  builder.set_command_operate_type(command.operate_type());
  std::vector<std::shared_ptr<Mutation>> undo;
  if (ErrorRef error =
          ApplyMutations(workbook, command, permission, &builder, with_undo ? &undo : nullptr)) {
    if (saved) workbook = std::move(*saved);
    return error;
  }
  CommandExecuteResult result;
  result.mutation_count = command.mutations().size();
  result.change_diffs.push_back(builder.change_diff());
  if (!undo.empty()) {
    auto undo_command = std::make_shared<SheetCommand>(
        command.type(),
        command.operate_type() == command::pb::Undo ? command::pb::Redo : command::pb::Undo);
    undo_command->mutations() = std::move(undo);
    undo_command->set_meta(command.meta());
    result.undo_command = std::move(undo_command);
  }
  return result;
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

ErrorRef WorkbookCommandExecutor::ApplyMutations(
    Workbook& workbook, SheetCommand& command, const SheetPermission* permission,
    ChangeBuilder* builder, std::vector<std::shared_ptr<Mutation>>* undo) const {
  // Borrowed for the call: the collectors go with the builder.
  const std::shared_ptr<Workbook> borrowed(std::shared_ptr<Workbook>(), &workbook);
  ExecuteOptions checked = options();
  if (undo != nullptr) checked.check_mutations = false;
  for (const std::shared_ptr<Mutation>& mutation : command.mutations()) {
    if (undo != nullptr) {
      // Checked first, so that the reverse reads only what the applier accepts.
      if (options().check_mutations)
        RETURN_IF_ERROR(CheckMutation(workbook, *mutation, permission));
      std::vector<std::shared_ptr<Mutation>> reverse = ReverseMutation(mutation, borrowed);
      undo->insert(undo->begin(), std::make_move_iterator(reverse.begin()),
                   std::make_move_iterator(reverse.end()));
    }
    if (builder != nullptr) builder->BeforeApply(mutation, borrowed);
    RETURN_IF_ERROR(ApplyMutation(workbook, *mutation, checked, permission));
    if (builder != nullptr) builder->AfterApply();
  }
  return nullptr;
}

}  // namespace brevane::docs::core::sheet
