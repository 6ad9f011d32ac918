#pragma once

#include "bedrock/error/error_or.h"
#include "collab/core/base/command/command_executor.h"

namespace brevane::docs::core::sheet {

class ChangeBuilder;
class SheetCommand;
class SheetPermission;
class Workbook;

// Applies SheetCommands to a Workbook, a mutation at a time, through ApplyMutation. A command
// fails with the error of its first mutation that is refused (with options().check_mutations:
// also when its mutations touch sheets of two kinds, 12002, before anything changes), cannot be
// applied, or meets the thread's watcher past its limit.
//
// With options().rollback_enabled a command that fails leaves the workbook exactly as it was: the
// executor keeps a copy, which shares the workbook's stores, grids and managers and costs little
// until the command writes, and assigns it back. Otherwise the mutations before the failure, and
// what the failing one did before it failed, stay applied.
//
//   WorkbookCommandExecutor executor;
//   ErrorRef error = executor.ExecuteCommand(workbook, command).error;
class WorkbookCommandExecutor : public CommandExecutor {
 public:
  // `docs` must be a Workbook and `command` a SheetCommand.
  ErrorOr<CommandExecuteResult> ExecuteCommand(Docs& docs, Command& command) override;
  // `permission` may be null: then no right is tested.
  ErrorOr<CommandExecuteResult> ExecuteCommand(Workbook& workbook, SheetCommand& command,
                                               const SheetPermission* permission);

  // Fails with NotSupportedError and changes nothing: the reverses of sheet mutations are not
  // built yet, and an undo command without them would undo nothing.
  ErrorOr<CommandExecuteResult> ExecuteCommandWithUndo(Docs& docs, Command& command) override;

  // With it on, a command that succeeds answers the SheetChangeDiff of what it changed as its one
  // change diff; off (the default), a diff that names only the command's type and operate type.
  void set_collect_change_diff(bool collect) { collect_change_diff_ = collect; }
  bool collect_change_diff() const { return collect_change_diff_; }

  // Runs the command without permission and restores the workbook whatever the outcome, so that
  // the answer tells whether the command would succeed.
  ErrorRef TryExecuteSlicePasteWithRollback(Docs& docs, Command& command) override;

 private:
  ErrorRef ApplyMutations(Workbook& workbook, SheetCommand& command,
                          const SheetPermission* permission, ChangeBuilder* builder) const;

  bool collect_change_diff_ = false;
};

}  // namespace brevane::docs::core::sheet
