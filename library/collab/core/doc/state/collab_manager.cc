/*
 * Keeps a document's temporary commands in step with the local and server commands that arrive
 * around them. state_ holds two facts, whether commands await the server and whether temporaries
 * exist, and temp_cmds_ holds the temporaries in order. Where commands have to be rebased, the
 * Transformer does it first and the new state and list are stored afterwards, so a failed
 * transformation leaves both as they were. The caller keeps the committing and uncommitted
 * commands and passes them in with the events from the server.
 */
#include "collab/core/doc/state/collab_manager.h"

#include <algorithm>
#include <string>
#include <utility>

#include "bedrock/lexconv/utf.h"
#include "bedrock/logging/log.h"
#include "collab/core/doc/command/serializer/serializer.h"
#include "collab/core/doc/state/command_dump.h"
#include "collab/core/doc/state/command_text.h"
#include "collab/core/doc/state/execute_manager.h"
#include "collab/core/doc/transformer/transformer.h"

namespace brevane::docs::core {
namespace {

constexpr Logger kLog{"CollabManager"};

using LogicType = base::command::pb::CommandLogicType;

const doc::Transformer& TheTransformer() {
  static const doc::Transformer transformer;
  return transformer;
}

constexpr CollabState Compose(bool awaiting, bool temporary) {
  // The value 1 stands for awaiting and 2 for temporaries, so both together give 3. The numbers of
  // CollabState have to match these bits.
  return static_cast<CollabState>((awaiting ? 1 : 0) | (temporary ? 2 : 0));
}

bool IsValid(CollabState state) {
  // As unsigned, a negative value is out of range too.
  return static_cast<uint32_t>(state) <= static_cast<uint32_t>(CollabState::kMixed);
}

bool HasTemporaries(CollabState state) { return (static_cast<int32_t>(state) & 2) != 0; }

}  // namespace

ErrorOr<std::shared_ptr<Command>> KickOutTemporary(const std::shared_ptr<Docs>& docs,
                                                   const std::shared_ptr<Command>& command) {
  auto kicked = TheTransformer().TransformTemp(docs, command, TransfromDataSource::kFromLocal);
  // The failure is logged and still returned, so the caller has to check for it.
  if (!kicked.ok()) kLog.E("TransformTemp failed. {}", kicked.ToString());
  return kicked;
}

CommandList::const_iterator CollabManager::FindShared(const Command& command) const {
  // An empty id matches nothing; otherwise commands without one would count as the same command.
  const std::string& id = command.submit_id();
  return std::find_if(temp_cmds_.begin(), temp_cmds_.end(), [&](const auto& temp) {
    return !temp->submit_id().empty() && temp->submit_id() == id;
  });
}

ErrorOr<LocalNormalCommandResult> CollabManager::OnLocalNormalCommand(
    const std::shared_ptr<Docs>& before, const std::shared_ptr<Docs>& current,
    const std::shared_ptr<Command>& command) {
  // Comes before the state check: such a command sends nothing to pending and leaves the state and
  // the temporaries alone.
  if (command->command_logic_type() == LogicType::TempProperty) {
    return LocalNormalCommandResult{nullptr, temp_cmds_};
  }
  kLog.D("OnLocalNormalCommand: from {}, cmd {}", state_, Json(command));
  if (!IsValid(state_)) return InvalidState();
  // Without temporaries the command needs no transformation and is returned as it came.
  if (!HasTemporaries(state_)) {
    // LocalNormalCommandOnInit and LocalNormalCommandOnUnaccepted.
    state_ = CollabState::kUnaccepted;
    temp_cmds_.clear();
    return LocalNormalCommandResult{command, {}};
  }
  return LocalNormalCommandOnTemporaryOrMixed(before, current, command);
}

ErrorOr<LocalNormalCommandResult> CollabManager::CommitNormalCommandAndAdjustTemporary(
    const std::shared_ptr<Docs>& before, const std::shared_ptr<Docs>& current,
    const std::shared_ptr<Command>& command) {
  // The command is converted against `before`, while the temporaries are rebuilt on `current`.
  // Each step needs its own document, so the two must not be swapped.
  auto kicked = TheTransformer().TransformTemp(before, command, TransfromDataSource::kFromLocal);
  if (!kicked.ok()) {
    kLog.E("CommitNormalCommandAndAdjustTemporary/TransformTemp failed. {}", kicked.ToString());
    return std::move(kicked.error);
  }
  kLog.I("CommitNormalCommandAndAdjustTemporary before transform temp_cmd {}", Text(temp_cmds_));
  auto rebuilt = TheTransformer().BuildTempCommands(current, temp_cmds_);
  if (!rebuilt.ok()) {
    kLog.E("CommitNormalCommandAndAdjustTemporary/Transform failed. {}", rebuilt.ToString());
    return std::move(rebuilt.error);
  }
  kLog.I("CommitNormalCommandAndAdjustTemporary after transform temp_cmd {}", Text(*rebuilt));
  kLog.W("CommitNormalCommandAndAdjustTemporary/ result for pending. {}", Json(*kicked));
  // Mixed even when no temporary command remains: the next server event sets the state from what
  // the storage and the temporaries hold.
  state_ = CollabState::kMixed;
  // Copied here, before the return moves the list out of `rebuilt`.
  temp_cmds_ = *rebuilt;
  return LocalNormalCommandResult{std::move(*kicked), std::move(*rebuilt)};
}

ErrorOr<LocalNormalCommandResult> CollabManager::LocalNormalCommandOnTemporaryOrMixed(
    const std::shared_ptr<Docs>& before, const std::shared_ptr<Docs>& current,
    const std::shared_ptr<Command>& command) {
  const auto found = FindShared(*command);
  if (found == temp_cmds_.end()) {
    return CommitNormalCommandAndAdjustTemporary(before, current, command);
  }
  // The command finalises the temporary command `found`.
  const CommandList after(found + 1, temp_cmds_.cend());
  // With temporaries t1, t2, t3 and a command that shares t2's id, t1 stays as it is, t3 is
  // rebased, and t2 leaves the list.
  auto rebased = TheTransformer().TransformTempWithCommandsAfter(*found, after);
  if (!rebased.ok()) {
    kLog.E("TransformTempWithCommandsAfter failed. {}", rebased.ToString());
    return std::move(rebased.error);
  }
  CommandList remaining(temp_cmds_.cbegin(), found);
  remaining.insert(remaining.end(), rebased->begin(), rebased->end());
  // A lone command without mutations does nothing, but would keep the temporary bit set.
  if (remaining.size() == 1 && remaining.front()->mutations().empty()) remaining.clear();

  auto kicked = KickOutTemporary(before, command);
  if (!kicked.ok()) return std::move(kicked.error);
  // Nothing is left to send, so whether something awaits the server stays as it was.
  if ((*kicked)->mutations().empty()) {
    state_ = Compose(Awaiting(), !remaining.empty());
    temp_cmds_ = remaining;
    kLog.W("LocalNormalCommandOnTemporaryOrMixed/ result for pending is null");
    return LocalNormalCommandResult{nullptr, std::move(remaining)};
  }
  auto carried = TheTransformer().Transform(remaining, *kicked, false, false);
  if (!carried.ok()) {
    kLog.E("Transform failed. {}", carried.ToString());
    return std::move(carried.error);
  }
  // The awaiting bit is set outright, since the command now goes to pending.
  state_ = Compose(true, !carried->commands.empty());
  temp_cmds_ = carried->commands;
  kLog.W("LocalNormalCommandOnTemporaryOrMixed/ result for pending. {}", Json(*kicked));
  return LocalNormalCommandResult{std::move(*kicked), std::move(carried->commands)};
}

ErrorOr<LocalTemporaryCommandResult> CollabManager::OnLocalTemporaryCommand(
    const std::shared_ptr<Command>& command) {
  kLog.D("OnLocalTemporaryCommand: from {}, cmd {}", state_, Json(command));
  if (!IsValid(state_)) return InvalidState();
  // The first temporary starts the list. The awaiting bit is kept, so state 0 becomes 2 and 1
  // becomes 3.
  if (!HasTemporaries(state_)) {
    // LocalTemporaryNormalCommandOnInit and LocalTemporaryNormalCommandOnUnaccepted.
    state_ = Compose(Awaiting(), true);
    temp_cmds_ = {command};
    return LocalTemporaryCommandResult{temp_cmds_};
  }
  return LocalTemporaryNormalCommandOnTemporaryOrMixed(command);
}

ErrorOr<LocalTemporaryCommandResult> CollabManager::LocalTemporaryNormalCommandOnTemporaryOrMixed(
    const std::shared_ptr<Command>& command) {
  const auto found = FindShared(*command);
  if (found == temp_cmds_.end()) {
    // A command that matches none goes to the end, so the list keeps the order of arrival.
    temp_cmds_.push_back(ShareCommand(*command));
    return LocalTemporaryCommandResult{temp_cmds_};
  }
  const CommandList after(found + 1, temp_cmds_.cend());
  auto replaced = TheTransformer().TransformTempWithReplace(docs_, *found, after, command);
  if (!replaced.ok()) {
    kLog.E("TransformTempWithReplace failed. {}", replaced.ToString());
    return std::move(replaced.error);
  }
  // Built apart, because `found` points into temp_cmds_ and changing that list earlier could
  // invalidate the iterator.
  CommandList updated(temp_cmds_.cbegin(), found);
  auto from = replaced->begin();
  // Just the first command is looked at, and dropped if it has no mutations.
  if (from != replaced->end() && (*from)->mutations().empty()) ++from;
  updated.insert(updated.end(), from, replaced->end());
  temp_cmds_ = std::move(updated);
  return LocalTemporaryCommandResult{temp_cmds_};
}

ErrorRef CollabManager::OnAccepted(const CommandList& committing, const CommandList& uncommitted) {
  kLog.D("OnAccepted: from {}, committing {}, uncommitted {}", state_, committing.size(),
         uncommitted.size());
  // AcceptedCommandOnUnaccepted and AcceptedCommandOnMixed; nothing was awaiting otherwise.
  if (state_ != CollabState::kUnaccepted && state_ != CollabState::kMixed) return InvalidState();
  // Something still awaits while either list has a command. With both empty, state 3 goes to 2 and
  // 1 goes to 0; the temporaries are not touched.
  state_ = Compose(!committing.empty() || !uncommitted.empty(), HasTemporaries(state_));
  return {};
}

ErrorOr<ServerChangeCommandResult> CollabManager::OnServerChange(
    const std::shared_ptr<Command>& command, const CommandList& committing,
    const CommandList& uncommitted) {
  kLog.D("OnServerChange: from {}, cmd {}", state_, Json(command));
  // Stored before the check, so PrintDebugInfo() can show the command even when the event fails.
  server_cmd_ = command;
  if (!IsValid(state_)) return InvalidState();
  // ServerChangeCommandOnInit: nothing local to carry it past.
  if (state_ == CollabState::kInit) return ServerChangeCommandResult{command, {}, {}, {}};
  return ServerChangeCommandOnUnacceptedOrTemporaryOrMixed(command, committing, uncommitted);
}

ErrorOr<ServerChangeCommandResult> CollabManager::ServerChangeCommandOnUnacceptedOrTemporaryOrMixed(
    const std::shared_ptr<Command>& command, const CommandList& committing,
    const CommandList& uncommitted) {
  // The order matters: the result is cut up again by the sizes of these lists.
  CommandList local = committing;
  local.insert(local.end(), uncommitted.begin(), uncommitted.end());
  local.insert(local.end(), temp_cmds_.begin(), temp_cmds_.end());
  auto carried = TheTransformer().Transform(local, command, true, false);
  if (!carried.ok()) {
    kLog.E("Transform failed. {}", carried.ToString());
    return std::move(carried.error);
  }
  const CommandList& out = carried->commands;
  // Needs the transformer to return one command for each one given, in the same order. With 2
  // committing, 1 uncommitted and 3 temporary commands the parts are [0,2), [2,3) and [3,6).
  const auto uncommitted_from = out.begin() + static_cast<std::ptrdiff_t>(committing.size());
  const auto temp_from = uncommitted_from + static_cast<std::ptrdiff_t>(uncommitted.size());
  // The fields are filled by position, with the temporaries ahead of the committing and
  // uncommitted lists.
  ServerChangeCommandResult result{carried->command, CommandList(temp_from, out.end()),
                                   CommandList(out.begin(), uncommitted_from),
                                   CommandList(uncommitted_from, temp_from)};
  // Just the temporaries are kept here; the caller takes the other two lists from the result.
  temp_cmds_ = result.temp_cmds;
  return result;
}

void CollabManager::PrintDebugInfo() const {
  kLog.I("CollabManager PrintDebugInfo start");
  if (server_cmd_) PrintCommandInByte(server_cmd_);
  kLog.I("CollabManager Print temp info");
  PrintCommandsInByte(temp_cmds_);
}

}  // namespace brevane::docs::core
