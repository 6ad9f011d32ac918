#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <utility>

#include "bedrock/error/error_or.h"
#include "collab/core/base/command/command.h"
#include "collab/core/base/docs/change_diff.h"
#include "collab/core/base/docs/docs.h"
#include "collab/core/base/watcher/time_watcher.h"

namespace brevane::docs::core {

// An executor heeds the options that its document kind has a use for.
struct ExecuteOptions {
  // Prepare the inverse of every mutation, so that a failing command leaves no trace.
  bool rollback_enabled = true;
  // Check each mutation before applying it.
  bool check_mutations = true;
  // Validate what the command changed, and whether a finding then fails the command.
  bool validate_after_execute = false;
  bool fail_on_invalid = false;
  // Null for no time limit.
  std::shared_ptr<const TimeWatcher> time_watcher;
};

struct CommandExecuteResult {
  ChangeDiffList change_diffs;
  // Null unless it was asked for.
  std::shared_ptr<Command> undo_command;
  // What the validation after execution found, if it ran.
  ErrorRef validation_error;
  uint64_t mutation_count = 0;
  // The mutations that an executor which skips refused mutations left out, how many of each
  // mutation type, and the first reason.
  uint64_t refused_count = 0;
  std::map<int32_t, uint64_t> refused_types;
  ErrorRef first_refusal;

  void Refuse(int32_t type, ErrorRef reason) {
    ++refused_types[type];
    if (refused_count++ == 0) first_refusal = std::move(reason);
  }
};

// Applies the commands of one document kind. The document and the command must be of that kind.
class CommandExecutor {
 public:
  virtual ~CommandExecutor() = default;

  virtual ErrorOr<CommandExecuteResult> ExecuteCommand(Docs& docs, Command& command) = 0;

  // The same; the result also holds the command that undoes this one.
  virtual ErrorOr<CommandExecuteResult> ExecuteCommandWithUndo(Docs& docs, Command& command) = 0;

  // Tells whether the command would succeed, and leaves the document as it was.
  virtual ErrorRef TryExecuteSlicePasteWithRollback(Docs& docs, Command& command) = 0;

  ExecuteOptions& options() { return options_; }
  const ExecuteOptions& options() const { return options_; }

 private:
  ExecuteOptions options_;
};

}  // namespace brevane::docs::core
