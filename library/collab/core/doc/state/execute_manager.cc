/*
 * Runs commands on the document, records those that advance the local revision, and keeps the undo
 * and redo stacks usable as local and server commands go by. Local, undo, redo and server commands
 * share ExecuteFromInternal, which executes, records and advances; they differ in what they then
 * do to the stacks. PopUndoCommands and PopRedoCommands take entries off, and Undo and Redo
 * execute a command and may push its inverse on the other stack. The recorded history lets
 * TransformToExecutableCommand bring a command built at an older revision up to the present one.
 */
#include "collab/core/doc/state/execute_manager.h"

#include <algorithm>
#include <utility>

#include "bedrock/intrinsic/check.h"
#include "bedrock/lexconv/utf.h"
#include "bedrock/logging/log.h"
#include "collab/core/doc/command/doc_command.h"
#include "collab/core/doc/command/serializer/serializer.h"
#include "collab/core/doc/state/command_dump.h"
#include "collab/core/doc/state/command_text.h"
#include "collab/core/doc/transformer/transformer.h"

namespace brevane::docs::core {
namespace {

constexpr Logger kLog{"ExecuteManager"};

using LogicType = base::command::pb::CommandLogicType;
namespace pb = doc::command::pb;

bool IsEmpty(const std::shared_ptr<Command>& command) {
  return !command || command->mutations().empty();
}

// Holds for the temporary steps of a composition, not for its final command, which is TempText but
// not temporary. Null gives false, so callers can pass null for an empty stack.
bool IsTempTextSeries(const std::shared_ptr<Command>& command) {
  return command && command->temporary() && command->meta() &&
         command->command_logic_type() == LogicType::TempText;
}

pb::Type WordType(const Command& command) {
  const auto* word = dynamic_cast<const doc::DocCommand*>(&command);
  return word ? word->type() : pb::Type{};
}

const doc::Transformer& TheTransformer() {
  static const doc::Transformer transformer;
  return transformer;
}

}  // namespace

// A word command gets a new object with a copied header and the same mutations; other kinds fall
// back to Copy().
std::shared_ptr<Command> ShareCommand(const Command& command) {
  const auto* word = dynamic_cast<const doc::DocCommand*>(&command);
  if (!word) return command.Copy();
  auto copy = std::make_shared<doc::DocCommand>(word->type());
  doc::CopyCommandHeader(*word, *copy);
  copy->set_mutations(word->mutations());
  return copy;
}

// -1 means that the command names no local revision, and callers then do not carry it past the
// history.
int GetLocalRev(const std::shared_ptr<Command>& command) {
  if (!command || !command->meta() || !command->meta()->has_local_transform_data()) return -1;
  const auto& data = command->meta()->local_transform_data();
  return data.has_local_rev() ? data.local_rev().value() : -1;
}

// Takes the top command and those directly below it with the same id, newest first. From a, b, b,
// counted from the bottom, both b go and a stays. Commands with an empty id are not grouped, so
// just the top one is taken.
CommandList PopBatchCommands(CommandList& stack) {
  CommandList batch;
  if (stack.empty()) return batch;
  // A copy, because the command it is read from is moved off the stack in the loop.
  const std::string id = stack.back()->id();
  do {
    batch.push_back(std::move(stack.back()));
    stack.pop_back();
  } while (!id.empty() && !stack.empty() && stack.back()->id() == id);
  kLog.I("PopBatchCommands cmd size{}, id {}", batch.size(), id);
  return batch;
}

// document_ is read from docs_ and not from the parameter, which has been moved from, so docs_
// must be declared before it.
ExecuteManager::ExecuteManager(std::shared_ptr<Docs> docs,
                               std::shared_ptr<CommandExecutor> executor)
    : docs_(std::move(docs)),
      document_(dynamic_cast<doc::Document*>(docs_.get())),
      executor_(std::move(executor)) {
  CHECK_NOT_NULL(document_);
}

// A null command or one without mutations is dropped, so a command that changed nothing adds no
// undo step.
void ExecuteManager::PushUndo(std::shared_ptr<Command> command) {
  if (!IsEmpty(command)) undo_stack_.push_back(std::move(command));
}

void ExecuteManager::PushRedo(std::shared_ptr<Command> command) {
  if (!IsEmpty(command)) redo_stack_.push_back(std::move(command));
}

void ExecuteManager::SaveExecutedCommand(const std::shared_ptr<Command>& command, int revision) {
  kLog.D("SaveExecutedCommand: {} {}", revision, Text(command));
  const int local_rev = GetLocalRev(command);
  execute_cmds_[revision] = ShareCommand(*command);
  // Only a command that names its local revision trims the history.
  if (local_rev == -1) return;
  const int64_t cached = cached_cmd_revision_.load();
  const int32_t low = cached < local_rev ? static_cast<int32_t>(cached) : local_rev;
  // The history must reach back to the older of the cached revision and the command's own, plus
  // 100 entries of slack. At local revision 500, with 450 cached and a command from 480, low is
  // 450 and keep is 50, so 150 entries stay; of 160 stored, the 10 oldest go.
  const int32_t keep = std::max(local_revision() - low, 0);
  int64_t excess = static_cast<int64_t>(execute_cmds_.size()) - keep - 100;
  for (auto it = execute_cmds_.begin(); excess > 0; --excess) it = execute_cmds_.erase(it);
}

ErrorOr<CommandExecuteResult> ExecuteManager::ExecuteFromInternal(
    const std::shared_ptr<Command>& command) {
  ErrorOr<CommandExecuteResult> result = executor_->ExecuteCommandWithUndo(*docs_, *command);
  if (!result.ok()) {
    kLog.E("ExecuteFromLocal error : {}, cmd : {}", result.error->message, Text(command));
    return result;
  }
  // The command is filed under the revision it ran on, and only then does the revision move: one
  // run at 7 is stored as 7 and leaves the document at 8. A command built at 7 must therefore be
  // carried past the entries from 7 on. A failed command is neither stored nor counted.
  const int32_t revision = local_revision();
  SaveExecutedCommand(command, revision);
  document_->set_local_revision(revision + 1);
  return result;
}

ErrorOr<std::shared_ptr<Command>> ExecuteManager::AlignTempTextCommandRev(
    std::shared_ptr<Command> command) {
  kLog.D("AdjustTempCommand old command: {}", Text(command));
  auto aligned = TheTransformer().TransformTempWithLastCommand(docs_, command);
  if (!aligned.ok()) {
    kLog.E("AdjustTempCommand failed. {}", aligned.ToString());
    return aligned;
  }
  kLog.D("AdjustTempCommand new command: {}", Text(*aligned));
  return aligned;
}

// Carries a command built at an older local revision past what has run since: one from revision 5,
// executed at 8, is transformed against the commands stored under 5, 6 and 7.
ErrorOr<std::shared_ptr<Command>> ExecuteManager::TransformToExecutableCommand(
    std::shared_ptr<Command> command) {
  if (command->command_logic_type() == LogicType::TempText) {
    auto aligned = AlignTempTextCommandRev(command);
    if (!aligned.ok()) return aligned;
    command = std::move(*aligned);
  }
  // Read after the alignment, which may have put another command in place of the one passed in.
  const int local_rev = GetLocalRev(command);
  if (local_rev == -1 || local_rev == local_revision()) return command;
  auto from = execute_cmds_.find(local_rev);
  // A revision with no stored command, such as one already trimmed, gives no base, and the command
  // is returned as it is.
  if (from == execute_cmds_.end()) return command;
  CommandList base;
  for (; from != execute_cmds_.end(); ++from) base.push_back(from->second);
  auto transformed = TheTransformer().Transform(base, command, true, false);
  if (!transformed.ok()) {
    kLog.E("TransformToExecutableCommand failed, err: {}, base_cmds : {}, cmd : {}",
           transformed.ToString(), Text(base), Text(command));
    return std::move(transformed.error);
  }
  return std::move(transformed->command);
}

// The base is the slice commands followed by what ran here from the command's local revision on; a
// revision that is not found adds nothing. The whole result is returned, transformed base
// included. Without a local revision or a base, the command comes back unchanged with an empty
// list.
ErrorOr<TransformResult> ExecuteManager::TransformSliceImportCommand(
    std::shared_ptr<Command> command, const CommandList& slice_commands) {
  const int local_rev = GetLocalRev(command);
  if (local_rev == -1) return TransformResult{{}, std::move(command)};
  CommandList base = slice_commands;
  for (auto it = execute_cmds_.find(local_rev); it != execute_cmds_.end(); ++it) {
    base.push_back(it->second);
  }
  if (base.empty()) return TransformResult{{}, std::move(command)};
  auto transformed = TheTransformer().Transform(base, command, true, true);
  if (!transformed.ok()) {
    kLog.E("TransformToExecutableCommand failed, err: {}, base_cmds : {}, cmd : {}",
           transformed.ToString(), Text(base), Text(command));
  }
  return transformed;
}

// Once the command has run, its logic type decides what happens to the stacks. TempProperty leaves
// them alone, a temporary Resource command pushes its undo, a final TempText command replaces the
// steps of its composition, and the rest are left to the transformer's verdict. If execution
// fails, the stacks stay as they were.
ErrorOr<CommandExecuteResult> ExecuteManager::ExecuteFromLocal(std::shared_ptr<Command> command) {
  ErrorOr<CommandExecuteResult> result = ExecuteFromInternal(command);
  if (!result.ok()) return result;
  const LogicType logic = command->command_logic_type();
  std::shared_ptr<Command> undo = result->undo_command;
  if (logic == LogicType::TempProperty) return result;
  // A temporary DocReplaceLocalField command is excepted and goes on to the transformer below.
  if (logic == LogicType::Resource && command->temporary() &&
      WordType(*command) != pb::DocReplaceLocalField) {
    PushUndo(std::move(undo));
    redo_stack_.clear();
    return result;
  }
  if (logic == LogicType::TempText && !command->temporary()) {
    // The final command of a composition: its undo removes the whole composed text.
    while (IsTempTextSeries(redo_stack_.empty() ? nullptr : redo_stack_.back())) {
      redo_stack_.pop_back();
    }
    while (IsTempTextSeries(undo_stack_.empty() ? nullptr : undo_stack_.back())) {
      undo_stack_.pop_back();
    }
    MutationList mutations = undo ? undo->mutations() : MutationList{};
    auto deletion = std::find_if(mutations.begin(), mutations.end(),
                                 [](const auto& m) { return m && m->Type() == 2; });
    // A null undo command has an empty list and ends here too, so `undo` can be dereferenced
    // below.
    if (deletion == mutations.end()) {
      kLog.E("cannot find delete mut in ComposeTextUndo");
      return InvalidInputCmd();
    }
    // Whatever follows the first deletion is dropped: if it stands at index 1 of four mutations,
    // two remain.
    mutations.erase(deletion + 1, mutations.end());
    undo->set_mutations(std::move(mutations));
    undo->set_submit_id(command->submit_id());
    PushUndo(std::move(undo));
    return result;
  }
  auto pushed = TheTransformer().TransformUndoStackWithCollab(undo_stack_, command, undo);
  if (!pushed.ok()) {
    undo_stack_.clear();
    kLog.E("TransformUndoStackWithCollab err: {}, undos : {}, cmd : {}, undo_cmd : {}",
           pushed.ToString(), Text(undo_stack_), Text(command), Text(undo));
    return std::move(pushed.error);
  }
  // True makes the command an undo step of its own, which ends the redo history. Otherwise the
  // redo entries survive and are carried past the command below.
  if (*pushed) {
    kLog.D("ExecuteFromLocal push undo cmd : {}", Text(undo));
    PushUndo(std::move(undo));
    redo_stack_.clear();
    return result;
  }
  if (ErrorRef error = TheTransformer().TransformRedoStackWithCollab(redo_stack_, command)) {
    redo_stack_.clear();
    kLog.E("TransformRedoStackWithCollab err: {}, cmd : {} , redos : {}", error->ToString(),
           Text(command), Text(redo_stack_));
    return std::move(error);
  }
  return result;
}

ErrorOr<CommandExecuteResult> ExecuteManager::Undo(const std::shared_ptr<Command>& command) {
  ErrorOr<CommandExecuteResult> result = ExecuteFromInternal(command);
  // Unlike a failed local command, a failed undo empties both stacks: the undo entries below it
  // expect the document as it would stand after it.
  if (!result.ok()) {
    undo_stack_.clear();
    redo_stack_.clear();
    return result;
  }
  const LogicType logic = command->command_logic_type();
  // Undoing one of these logic types, or a finished composition, can be redone. Another undo still
  // changes the document, so the redo entries are carried past it instead.
  const bool redoable = std::find(redoable_logic_types_.begin(), redoable_logic_types_.end(),
                                  static_cast<int>(logic)) != redoable_logic_types_.end();
  if (redoable || (logic == LogicType::TempText && !command->temporary())) {
    kLog.D("undo push redo cmd : {}", Text(result->undo_command));
    PushRedo(result->undo_command);
  } else if (ErrorRef error = TheTransformer().TransformRedoStackWithCollab(redo_stack_, command)) {
    redo_stack_.clear();
    kLog.E("Undo/TransformRedoStackWithCollab err: {}, cmd : {} , redos : {}", error->ToString(),
           Text(command), Text(redo_stack_));
    return std::move(error);
  }
  return result;
}

ErrorOr<CommandExecuteResult> ExecuteManager::Redo(const std::shared_ptr<Command>& command) {
  ErrorOr<CommandExecuteResult> result = ExecuteFromInternal(command);
  if (!result.ok()) {
    undo_stack_.clear();
    redo_stack_.clear();
    return result;
  }
  // The redo stack is not cleared as it is after a new local undo step, so the remaining entries
  // can still be redone.
  PushUndo(result->undo_command);
  return result;
}

// Returns what one undo step covers, newest first: a whole run of temporary composition steps, a
// single final composition, or a batch with one id. An empty stack gives an empty list and no
// error.
ErrorOr<CommandList> ExecuteManager::PopUndoCommands() {
  while (!undo_stack_.empty() && IsEmpty(undo_stack_.back())) undo_stack_.pop_back();
  if (undo_stack_.empty()) return CommandList{};
  // A reference into the stack, valid only until the first pop; `series` keeps what is needed
  // after that.
  const std::shared_ptr<Command>& top = undo_stack_.back();
  CommandList popped;
  bool series = false;
  if (top->command_logic_type() == LogicType::TempText && top->temporary()) {
    series = true;
    while (!undo_stack_.empty() && IsTempTextSeries(undo_stack_.back())) {
      popped.push_back(std::move(undo_stack_.back()));
      undo_stack_.pop_back();
    }
  } else if (top->command_logic_type() == LogicType::TempText) {
    popped.push_back(std::move(undo_stack_.back()));
    undo_stack_.pop_back();
  } else {
    popped = PopBatchCommands(undo_stack_);
  }
  kLog.D("TransformWithSeriesUndo cmds : {}", Text(popped));
  // Several temporary steps are composed into one command, so that the caller has a single undo to
  // execute. A lone step is returned as it is.
  if (series && popped.size() >= 2) {
    auto composed = TheTransformer().TransformWithSeriesUndo(popped);
    if (!composed.ok()) {
      kLog.E("TransformWithSeriesUndo error : {}, cmds : {}", composed.ToString(), Text(popped));
      return std::move(composed.error);
    }
    if (auto* word = dynamic_cast<doc::DocCommand*>(composed->get())) {
      word->set_type(pb::DocUndo);
    }
    popped = CommandList{std::move(*composed)};
  }
  for (const auto& command : popped) command->set_popped(true);
  kLog.I("PopUndoCommands size is {}", popped.size());
  return popped;
}

ErrorOr<CommandList> ExecuteManager::PopRedoCommands() {
  CommandList popped = PopBatchCommands(redo_stack_);
  for (const auto& command : popped) command->set_popped(true);
  return popped;
}

// The command must already fit the document as it stands, since it is executed before the stacks
// are adjusted. If execution fails, they are left untouched.
ErrorOr<CommandExecuteResult> ExecuteManager::ExecuteFromServer(std::shared_ptr<Command> command) {
  ErrorOr<CommandExecuteResult> result = ExecuteFromInternal(command);
  if (!result.ok()) return result;
  // Both stacks are carried past the server command newest first, the order in which their
  // entries would be undone or redone; entries the command emptied go.
  auto carry = [&](CommandList& stack, bool undo) {
    CommandList newest_first(stack.rbegin(), stack.rend());
    // Both stacks are transformed against the same `command`; the transformed command that comes
    // out with one is not used for the other.
    auto transformed = TheTransformer().Transform(newest_first, command, true, true);
    if (transformed.ok()) {
      CommandList kept = doc::FilterEmptyCmd(transformed->commands);
      stack.assign(kept.rbegin(), kept.rend());
      return;
    }
    if (undo) {
      kLog.E("ExecuteFromServer error, undo transform failed, {} , cmd : {}, undos : {}",
             transformed.ToString(), Text(command), Text(newest_first));
    } else {
      kLog.E("ExecuteFromServer error, redo transform failed, {}, cmd : {} , redos : {}",
             transformed.ToString(), Text(command), Text(newest_first));
    }
    // The server command has already run, so a stack that cannot follow it is given up and the
    // call still succeeds. The other stack is not affected.
    stack.clear();
  };
  carry(undo_stack_, true);
  carry(redo_stack_, false);
  return result;
}

ErrorOr<CommandExecuteResult> ExecuteManager::ExecuteFromSliceImport(
    std::shared_ptr<Command> command) {
  ErrorOr<CommandExecuteResult> result = executor_->ExecuteCommand(*docs_, *command);
  if (!result.ok()) {
    kLog.E("ExecuteFromSliceImport error : {}, cmd : {}", result.error->message, Text(command));
    return result;
  }
  // This execution yields no undo command and the stacks are not carried past the import, so their
  // entries no longer match the document. The import still takes a revision and enters the
  // history, so that older commands can be transformed against it.
  undo_stack_.clear();
  redo_stack_.clear();
  const int32_t revision = local_revision();
  SaveExecutedCommand(command, revision);
  document_->set_local_revision(revision + 1);
  return result;
}

ErrorRef ExecuteManager::ExecuteFromOpen(std::shared_ptr<Command> command) {
  // Kept before execution, so that the debug print also shows a command that failed. Opening
  // commands take no local revision and do not enter the history.
  open_cmds_.push_back(command);
  ErrorOr<CommandExecuteResult> result = executor_->ExecuteCommand(*docs_, *command);
  if (result.ok()) return {};
  kLog.E("ExecuteFromOpen error : {}, cmd : {}", result.error->message, Text(command));
  return std::move(result.error);
}

// Touches neither the history, the local revision nor the stacks, so commands built earlier are
// not carried past this one.
ErrorRef ExecuteManager::ExecuteWithoutUndo(std::shared_ptr<Command> command) {
  return ErrorOf(executor_->ExecuteCommand(*docs_, *command));
}

// The map is a new one, but its commands are the stored objects, handed out as const.
std::map<int, std::shared_ptr<const Command>> ExecuteManager::executed_commands() const {
  return {execute_cmds_.begin(), execute_cmds_.end()};
}

void ExecuteManager::UpdateCachedCmdRevision(int64_t revision) {
  cached_cmd_revision_.exchange(revision);
  // The opening commands are kept for the debug print; at 20 they stay, at 21 they are released.
  if (revision > 20) open_cmds_.clear();
}

void ExecuteManager::PrintDebugInfo() const {
  kLog.I("PrintDebugInfo start, open cmd");
  PrintCommandsInByte(open_cmds_);
  kLog.I("PrintDebugInfo execute_cmds size {}, first rev {}", execute_cmds_.size(),
         execute_cmds_.empty() ? 0 : execute_cmds_.begin()->first);
  CommandList executed;
  for (const auto& [revision, command] : execute_cmds_) executed.push_back(command);
  PrintCommandsInByte(executed);
}

}  // namespace brevane::docs::core
