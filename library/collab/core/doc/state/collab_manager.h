// The collaboration bookkeeping of a word document state: which temporary commands are applied on
// top of the document, whether local commands await the server's acceptance, how a local command
// is cut free of temporary content before it is sent, and how a server command is carried past
// everything local that the server has not seen. It computes commands and never executes or
// stores them: its document state does.
#pragma once

#include <cstdint>
#include <memory>

#include "bedrock/error/error_or.h"
#include "collab/core/base/command/command.h"
#include "collab/core/base/docs/docs.h"

namespace brevane::docs::core {

inline constexpr ErrorConst InvalidState{16015, "invalid state"};

// Two facts make the state: local ordinary commands await acceptance (bit 0), temporary commands
// are applied (bit 1). Logged as its number.
enum class CollabState : int32_t {
  kInit = 0,
  kUnaccepted = 1,
  kTemporary = 2,
  kMixed = 3,
};

struct LocalNormalCommandResult {
  std::shared_ptr<Command> cmd;  // to send to the server; null when nothing is to be sent
  CommandList temp_cmds;         // the temporary commands that now apply
};

struct LocalTemporaryCommandResult {
  CommandList temp_cmds;
};

// Each list keeps the length and order of the list it was computed from.
struct ServerChangeCommandResult {
  std::shared_ptr<Command> cmd;  // the server command as it executes here
  CommandList temp_cmds;
  CommandList committing_cmds;   // sent and not yet acknowledged
  CommandList uncommitted_cmds;  // not yet sent
};

// `command` rewritten so that it no longer refers to the temporary content of `docs`.
ErrorOr<std::shared_ptr<Command>> KickOutTemporary(const std::shared_ptr<Docs>& docs,
                                                   const std::shared_ptr<Command>& command);

// Transitions, by event and state; an event that a state has no row for fails with InvalidState
// and changes nothing:
//
//   local ordinary     Init, Unaccepted     -> Unaccepted, temporaries dropped
//                      Temporary, Mixed     -> Mixed when it finalises no temporary command;
//                                              else temporaries kept as they remain, and
//                                              awaiting acceptance when something is sent
//   local temporary    any                  -> temporaries applied
//   accepted commit    Unaccepted, Mixed    -> awaiting acceptance while the storage holds
//                                              committing or uncommitted commands
//   server change      any                  -> unchanged
//
// A local ordinary command of logic type TempProperty changes nothing in any state.
//
// Runs on the thread of its document state; no lock.
class CollabManager {
 public:
  explicit CollabManager(std::shared_ptr<Docs> docs) : docs_(std::move(docs)) {}

  // After a local ordinary command ran: `before` is the document before it, `current` after it.
  ErrorOr<LocalNormalCommandResult> OnLocalNormalCommand(const std::shared_ptr<Docs>& before,
                                                         const std::shared_ptr<Docs>& current,
                                                         const std::shared_ptr<Command>& command);
  // After a local temporary command ran.
  ErrorOr<LocalTemporaryCommandResult> OnLocalTemporaryCommand(
      const std::shared_ptr<Command>& command);
  // The server accepted a commit; the lists are what the storage holds now.
  ErrorRef OnAccepted(const CommandList& committing, const CommandList& uncommitted);
  // One server command, before it executes here.
  ErrorOr<ServerChangeCommandResult> OnServerChange(const std::shared_ptr<Command>& command,
                                                    const CommandList& committing,
                                                    const CommandList& uncommitted);

  void PrintDebugInfo() const;

  CollabState state() const { return state_; }
  // The document state sets it from the storage's lists before a server event.
  void set_state(CollabState state) { state_ = state; }
  const CommandList& temp_cmds() const { return temp_cmds_; }
  // Whether a local ordinary command is cut free of temporary content: the documents before and
  // after it are read only then.
  bool ShowsTemporaries() const { return (static_cast<int32_t>(state_) & 2) != 0; }

 private:
  ErrorOr<LocalNormalCommandResult> LocalNormalCommandOnTemporaryOrMixed(
      const std::shared_ptr<Docs>& before, const std::shared_ptr<Docs>& current,
      const std::shared_ptr<Command>& command);
  ErrorOr<LocalNormalCommandResult> CommitNormalCommandAndAdjustTemporary(
      const std::shared_ptr<Docs>& before, const std::shared_ptr<Docs>& current,
      const std::shared_ptr<Command>& command);
  ErrorOr<LocalTemporaryCommandResult> LocalTemporaryNormalCommandOnTemporaryOrMixed(
      const std::shared_ptr<Command>& command);
  ErrorOr<ServerChangeCommandResult> ServerChangeCommandOnUnacceptedOrTemporaryOrMixed(
      const std::shared_ptr<Command>& command, const CommandList& committing,
      const CommandList& uncommitted);

  // The first temporary command that shares the non-empty submit id of `command`, or end().
  CommandList::const_iterator FindShared(const Command& command) const;
  bool Awaiting() const { return (static_cast<int32_t>(state_) & 1) != 0; }

  std::shared_ptr<Docs> docs_;
  CollabState state_ = CollabState::kInit;
  CommandList temp_cmds_;                // oldest first
  std::shared_ptr<Command> server_cmd_;  // the last server command, for the debug print
};

}  // namespace brevane::docs::core
