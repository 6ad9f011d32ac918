// The execute manager: applies the commands of a word document state and keeps the history that
// later commands need: the undo and redo stacks of local edits, the executed commands keyed by the
// document's local revision, and the commands the document was opened with.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "bedrock/error/error_or.h"
#include "collab/core/base/command/command.h"
#include "collab/core/base/command/command_executor.h"
#include "collab/core/base/command/transformer.h"
#include "collab/core/doc/document/document.h"

namespace brevane::docs::core {

inline constexpr ErrorConst InvalidInputCmd{16015, "invalid input cmd"};

// A copy of `command` that shares its mutation objects, which nothing changes in place once made:
// its own type, id and metadata.
std::shared_ptr<Command> ShareCommand(const Command& command);

// The local revision the command was made against, or -1 when it carries none.
int GetLocalRev(const std::shared_ptr<Command>& command);

// Removes and returns the top of `stack` with every entry below it that shares its non-empty id,
// newest first.
CommandList PopBatchCommands(CommandList& stack);

// Runs on the thread of its document state; no lock.
class ExecuteManager {
 public:
  // `docs` must be a word document.
  ExecuteManager(std::shared_ptr<Docs> docs, std::shared_ptr<CommandExecutor> executor);

  // A local edit: executed with undo and recorded; its undo command goes on the undo stack.
  ErrorOr<CommandExecuteResult> ExecuteFromLocal(std::shared_ptr<Command> command);
  // One command of an undo or redo batch.
  ErrorOr<CommandExecuteResult> Undo(const std::shared_ptr<Command>& command);
  ErrorOr<CommandExecuteResult> Redo(const std::shared_ptr<Command>& command);
  // A command of the server: both stacks are carried past it.
  ErrorOr<CommandExecuteResult> ExecuteFromServer(std::shared_ptr<Command> command);
  // A command of an import: recorded, and both stacks are emptied.
  ErrorOr<CommandExecuteResult> ExecuteFromSliceImport(std::shared_ptr<Command> command);
  // A stored command at opening; nothing is recorded but the command.
  ErrorRef ExecuteFromOpen(std::shared_ptr<Command> command);
  // Leaves no trace.
  ErrorRef ExecuteWithoutUndo(std::shared_ptr<Command> command);

  // The command carried past what was executed since the revision it was made against.
  ErrorOr<std::shared_ptr<Command>> TransformToExecutableCommand(std::shared_ptr<Command> command);
  ErrorOr<TransformResult> TransformSliceImportCommand(std::shared_ptr<Command> command,
                                                       const CommandList& slice_commands);
  ErrorOr<std::shared_ptr<Command>> AlignTempTextCommandRev(std::shared_ptr<Command> command);

  bool CanUndo() const { return !undo_stack_.empty(); }
  bool CanRedo() const { return !redo_stack_.empty(); }
  ErrorOr<CommandList> PopUndoCommands();
  ErrorOr<CommandList> PopRedoCommands();
  // Null and empty commands are not pushed.
  void PushUndo(std::shared_ptr<Command> command);
  void PushRedo(std::shared_ptr<Command> command);
  const CommandList& undo_stack() const { return undo_stack_; }
  const CommandList& redo_stack() const { return redo_stack_; }

  void set_executor(std::shared_ptr<CommandExecutor> executor) { executor_ = std::move(executor); }

  void SaveExecutedCommand(const std::shared_ptr<Command>& command, int revision);
  ErrorOr<CommandExecuteResult> ExecuteFromInternal(const std::shared_ptr<Command>& command);
  std::map<int, std::shared_ptr<const Command>> executed_commands() const;
  void ClearExecutedCommands() { execute_cmds_.clear(); }
  void UpdateCachedCmdRevision(int64_t revision);
  const CommandList& open_commands() const { return open_cmds_; }

  // Logs the open and the executed commands as byte dumps (command_dump.h).
  void PrintDebugInfo() const;

 private:
  int32_t local_revision() const { return document_->local_revision(); }

  std::shared_ptr<Docs> docs_;
  doc::Document* document_;
  CommandList undo_stack_;
  CommandList redo_stack_;
  std::map<int, std::shared_ptr<Command>> execute_cmds_;
  std::shared_ptr<CommandExecutor> executor_;
  std::vector<int> redoable_logic_types_{0};
  std::atomic<int64_t> cached_cmd_revision_{0};
  CommandList open_cmds_;
};

}  // namespace brevane::docs::core
