#pragma once

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "bedrock/error/error_or.h"
#include "collab/core/base/command/command_executor.h"
#include "collab/core/doc/command/doc_command.h"
#include "collab/core/doc/mutation/doc_permission.h"

namespace brevane::docs::core::doc {

class Document;

class DocumentExecutorObserver {
 public:
  virtual ~DocumentExecutorObserver() = default;

  virtual void BeforeCommandExecute(const Document& document, const DocCommand& command) {}
  // After any rollback. Not called for a command that ran out of time.
  virtual void AfterCommandExecute(const Document& document, const DocCommand& command,
                                   const ErrorOr<CommandExecuteResult>& result) {}

  virtual void BeforeMutationApply(const Document& document, const DocMutation& mutation) {}
  // Not called for a mutation that failed.
  virtual void AfterMutationApply(const Document& document, const DocMutation& mutation,
                                  const ErrorOr<ChangeDiffList>& result) {}
};

// What holds for one execution. All of it is borrowed, and may be left out.
struct ExecuteContext {
  const DocPermission* permission = nullptr;
  // In place of the one in the executor's options.
  const TimeWatcher* time_watcher = nullptr;
  std::vector<DocumentExecutorObserver*> observers;
};

// Applies DocCommands to a Document, a mutation at a time, and gives those that have no base length
// the one they meet. A command fails with the error of its first mutation that is invalid, is not
// permitted or cannot be applied, or with TimedOutError.
//
// With options().rollback_enabled, or when an undo command is asked for, a command that fails
// leaves the document exactly as it was. Otherwise the mutations before the failure stay applied.
class DocumentCommandExecutor : public CommandExecutor {
 public:
  // Judges the parts of a document that a command has changed.
  using RangeValidator = std::function<ErrorRef(const Document&, const ChangeDiffList&)>;

  ErrorOr<CommandExecuteResult> ExecuteCommand(Docs& docs, Command& command) override;
  ErrorOr<CommandExecuteResult> ExecuteCommand(Docs& docs, Command& command,
                                               const ExecuteContext& context);

  // The undo command is a DocRedo for a DocUndo, and a DocUndo otherwise. mutation/reverse says
  // what it restores.
  ErrorOr<CommandExecuteResult> ExecuteCommandWithUndo(Docs& docs, Command& command) override;
  ErrorOr<CommandExecuteResult> ExecuteCommandWithUndo(Docs& docs, Command& command,
                                                       const ExecuteContext& context);

  // Without permission, time limit or observers. A finding of the validator always fails it.
  ErrorRef TryExecuteSlicePasteWithRollback(Docs& docs, Command& command) override;

  // What options().validate_after_execute runs, and must be set before that is. The validators
  // build their fixes from commands, so they lie above this layer and hand themselves in.
  void set_range_validator(RangeValidator validator) { range_validator_ = std::move(validator); }

 private:
  ErrorOr<CommandExecuteResult> ExecuteCommandInternal(Document& document, DocCommand& command,
                                                       const ExecuteContext& context,
                                                       bool with_undo);
  ErrorRef DoValidate(const Document& document, const ChangeDiffList& diffs) const;

  RangeValidator range_validator_;
};

}  // namespace brevane::docs::core::doc
