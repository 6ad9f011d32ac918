#pragma once

#include <cstdint>

#include "bedrock/error/error_or.h"
#include "collab/core/base/command/command_executor.h"

namespace brevane::docs::core::slide {

inline constexpr ErrorConst kExecuteTimeoutError{13505,
                                                 "ExecuteCommandInternal timeout, duration: {}"};

// Runs slide commands against a presentation, a mutation at a time: the time limit, the check
// (with options().check_mutations), then the mutation's applier, in the presentation and in the
// page it affects when that page is loaded. A new slide or notes page becomes a real page at once.
//
// A mutation that its check refuses is left out and the others are applied: a check changes
// nothing and an application cannot fail, so the presentation stays whole. The result counts the
// refusals and keeps the first. Only the time limit fails a command, before the mutation it meets;
// what was applied before it stays.
//
//   PresentationCommandExecutor executor;
//   ErrorOr<CommandExecuteResult> result = executor.ExecuteCommand(presentation, command);
class PresentationCommandExecutor : public CommandExecutor {
 public:
  // `docs` must be a Presentation and `command` a SlideCommand.
  ErrorOr<CommandExecuteResult> ExecuteCommand(Docs& docs, Command& command) override;
  // The same: slide commands have no undo.
  ErrorOr<CommandExecuteResult> ExecuteCommandWithUndo(Docs& docs, Command& command) override;
  // Changes nothing and succeeds.
  ErrorRef TryExecuteSlicePasteWithRollback(Docs& docs, Command& command) override;
};

}  // namespace brevane::docs::core::slide
