#pragma once

#include <memory>
#include <vector>

#include "bedrock/error/error_or.h"
#include "collab/core/base/command/command_executor.h"

namespace brevane::docs::core::sheet {

class ChangeBuilder;
struct PlainCells;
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
  // `permission` may be null: then no right is tested. With options().check_mutations and a
  // permission that lists workbook ranges, a set-range whose range lies inside the cells whose
  // formulas an earlier row, column or grid-sheet deletion of the same command rewrote (as they
  // were before that mutation) is applied without the permission: it carries the rewritten
  // formulas, which follow the structure and not the user's hand.
  ErrorOr<CommandExecuteResult> ExecuteCommand(Workbook& workbook, SheetCommand& command,
                                               const SheetPermission* permission);

  // The same, and the result holds the command that undoes this one: the reverses of its
  // mutations, each computed on the workbook just before the mutation (after its check, so that a
  // reverse only sees a mutation that will apply), the last mutation's first. Its operate type is
  // Redo for an Undo command and Undo otherwise; it has the command's type and metadata. No undo
  // command when nothing is to be undone, nor when the command fails.
  ErrorOr<CommandExecuteResult> ExecuteCommandWithUndo(Docs& docs, Command& command) override;
  ErrorOr<CommandExecuteResult> ExecuteCommandWithUndo(Workbook& workbook, SheetCommand& command,
                                                       const SheetPermission* permission);

  // With it on, a command that succeeds answers the SheetChangeDiff of what it changed as its one
  // change diff; off (the default), a diff that names only the command's type and operate type.
  void set_collect_change_diff(bool collect) { collect_change_diff_ = collect; }
  bool collect_change_diff() const { return collect_change_diff_; }

  // Writes a batch of plain cells as a command of one set-range mutation of those cells would,
  // without permission: the same checks, failures and rollback, and the same workbook after. The
  // batch's calculation data move into the workbook (see PlainCells::calc_datas).
  ErrorRef ExecutePlainCells(Workbook& workbook, PlainCells& cells);

  // Runs the command without permission and restores the workbook whatever the outcome, so that
  // the answer tells whether the command would succeed.
  ErrorRef TryExecuteSlicePasteWithRollback(Docs& docs, Command& command) override;

 private:
  ErrorOr<CommandExecuteResult> Execute(Workbook& workbook, SheetCommand& command,
                                        const SheetPermission* permission, bool with_undo);
  // With `undo`, gathers the reverses there, the last mutation's first.
  ErrorRef ApplyMutations(Workbook& workbook, SheetCommand& command,
                          const SheetPermission* permission, ChangeBuilder* builder,
                          std::vector<std::shared_ptr<Mutation>>* undo = nullptr) const;

  bool collect_change_diff_ = false;
};

}  // namespace brevane::docs::core::sheet
