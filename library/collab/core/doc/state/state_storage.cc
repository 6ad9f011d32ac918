// The storage-facing side of the document state: opening from stored commands, changes of other
// collaborators, accepted commits, and the document's meta data.
#include <set>
#include <utility>

#include "bedrock/intrinsic/check.h"
#include "collab/core/doc/command/verification/command_verification.h"
#include "collab/core/doc/document/document.h"
#include "collab/core/doc/state/state.h"
#include "collab/core/doc/state/state_internal.h"

namespace brevane::docs::core {
namespace {

using namespace state_internal;  // NOLINT(build/namespaces)
namespace pb = doc::command::pb;
using storage::EditDataEventType;

// Applies what storage delivers to the document: a full open, changes by others, and accepted
// commits. Server events share one path: load the local commands that still await acceptance,
// carry the missed changes over them, execute, then give the rewritten lists back to storage and
// answer the waiting caller. An open clears the document, replays the stored commands, puts
// temporary edits on top and validates before listeners hear of changes. The collaboration
// manager's state is derived anew from the stored lists for each server event, so that load has to
// come before any transform.
constexpr ErrorConst kOpenDataError{16009, "document data empty"};
constexpr ErrorConst kRemoteBlockedError{16026, "remote change blocked"};
constexpr ErrorConst kUnsupportedError{16018, "unsupported feature"};
// The same base length check serves both sources, and the caller's code tells a bad open from bad
// server data.
constexpr int32_t kInvalidOpenData = 16009;
constexpr int32_t kInvalidServerData = 16010;

// What a failed step leaves to report.
struct Step {
  StateStage stage;
  ExecuteStage step;
};

}  // namespace

// Kind 1 goes to missed and all other kinds to others, with the order kept. Compose commands are
// retyped in place, so the results the caller still holds show the new type as well. A null
// command passes through, because the cast of a null pointer yields null.
void ParseServerCollabs(CommandList& missed, CommandList& others,
                        const std::vector<storage::ServerCollabResult>& results) {
  for (const auto& result : results) {
    for (const auto& command : result.commands) {
      if (auto* word = dynamic_cast<doc::DocCommand*>(command.get());
          word && word->type() == pb::DocComposeText) {
        word->set_type(pb::DocInsertText);
      }
      (result.kind == 1 ? missed : others).push_back(command);
    }
  }
}

// Joins the mutations of all commands in order, on top of the first command's other data. A single
// command comes back as the same object. The list must not be empty, which both callers ensure,
// and its base lengths must already chain or the joined mutations would not fit together.
std::shared_ptr<Command> MergeMissChange(const CommandList& commands) {
  CHECK_NOT_FALSE(!commands.empty());
  if (commands.size() == 1) return commands.front();
  std::shared_ptr<Command> merged = ShareCommand(*commands.front());
  MutationList mutations;
  for (const auto& command : commands) {
    mutations.insert(mutations.end(), command->mutations().begin(), command->mutations().end());
  }
  merged->set_mutations(std::move(mutations));
  return merged;
}

void DocState::Notify(std::shared_ptr<storage::EditDataEvent> event) {
  if (!event || CheckPointer()) return;
  kLog.D("Notify EditDataEvent msg type :{} , new_revision : {}", event->type, event->new_revision);
  switch (event->type) {
    case EditDataEventType::AcceptedCommit:
    case EditDataEventType::ServerChange:
      HandleServerEvent(*event);
      break;
    case EditDataEventType::Open:
      HandleOpen(*event);
      break;
  }
}

void DocState::HandleServerEvent(const storage::EditDataEvent& event) {
  const bool accepted = event.type == EditDataEventType::AcceptedCommit;
  const std::string_view what = accepted ? "AcceptedCommit" : "ServerChange";
  // The promise is optional and can be set just once, so every way through this method answers
  // exactly one time.
  const auto answer = [&](ErrorOr<void> outcome) {
    if (event.result_promise) event.result_promise->set_value(std::move(outcome));
  };
  // While a repair is waiting the event is turned away before anything is loaded or saved. The
  // sender gets the blocked error and the document keeps its content.
  if (pending_fix_command_) {
    kLog.I("Document reject {} cause data need fix", what);
    answer(kRemoteBlockedError());
    return;
  }
  ErrorOr<storage::CollabResult> result =
      accepted ? ExecuteFromAccepted(event.server_results, event.new_revision)
               : ExecuteFromServerChange(event.server_results, event.new_revision);
  kLog.D("Document {} finished: {}", what, result.ToString());
  // The error is cloned because the result, error included, is still needed for storage and for
  // the answer.
  if (!result.ok())
    Notify(BuildDocsErrorEvent(result.error.Clone(), event.type, event.new_revision));
  (void)storage_->SaveCollabResult(result);
  // Answered last, after storage was handed the result, so a caller that waits does not run ahead
  // of the save call. Failures are handed to storage too.
  answer(ErrorOr<void>(result.error.Clone()));
}

void DocState::HandleOpen(const storage::EditDataEvent& event) {
  // An open empties the document, which an import that is running still fills.
  if (!editable_) {
    kLog.E("Document ExecuteFromOpen refused while importing");
    Notify(BuildDocsErrorEvent(kBlockEdit(), EditDataEventType::Open, -1));
    return;
  }
  ReportOpenDocStage(OpenDocStage::kStateReceiveInitDocumentEvent);
  // Runs before the document is cleared, so an open with unsupported features leaves the present
  // content alone. The check has already told the listeners, hence no second Notify here.
  if (auto checked = CheckAndNotifyUnsupportedFeatures(event.commands); !checked.ok()) {
    ReportExecuteState(
        Failure(StateStage::kOpenServer, ExecuteStage::kValidateCommand, checked.error, 0));
    kLog.E("Document ExecuteFromOpen feature unsupported");
    return;
  }
  if (ErrorRef error =
          ExecuteFromOpen(event.commands, event.temporary_commands, event.new_revision)) {
    kLog.E("ExecuteFromOpen Error : {}", error->ToString());
    Notify(BuildDocsErrorEvent(std::move(error), EditDataEventType::Open, -1));
    return;
  }
  // ExecuteFromOpen has validated the document by now, so the state becomes editable again without
  // another pass.
  MarkFinishImportWithoutValidate();
  kLog.D("Document ExecuteFromOpen finished");
  NotifyServerRevisionChange(event.new_revision);
}

// Replaces the document's content with the stored commands. An empty ErrorRef means success.
// Clearing comes first, so an empty or badly chained command list leaves an empty document, not
// the former one.
ErrorRef DocState::ExecuteFromOpen(const CommandList& commands, const CommandList& temp_commands,
                                   int revision) {
  Stopwatch stopwatch;
  const auto fail = [&](ExecuteStage step, ErrorRef error) {
    ReportExecuteState(Failure(StateStage::kOpenServer, step, error, 0));
    return error;
  };
  document_->Clear();
  kLog.D("ExecuteFromOpen/temporary_commands {}, rev {}", Text(temp_commands), revision);
  if (commands.empty()) return fail(ExecuteStage::kValidateCommand, kOpenDataError());
  if (ErrorRef error =
          ValidCommandList(commands, kInvalidOpenData, ValidateCmdMode::kStartFromKeyframe)) {
    return fail(ExecuteStage::kValidateCommand, std::move(error));
  }
  document_->BeforeOpenSet();
  // Stored commands need no inverses: a failing open is answered as a whole.
  auto& options = command_executor_->options();
  // The old setting is restored before the result is looked at, so a failed open cannot leave
  // later edits without rollback.
  const bool rollback = std::exchange(options.rollback_enabled, false);
  auto events = TransformOpenAndExecute(commands, temp_commands);
  options.rollback_enabled = rollback;
  // Returned without the fail helper, because TransformOpenAndExecute has already reported the
  // stage at which it stopped.
  if (!events.ok()) return std::move(events.error);
  ReportOpenDocStage(OpenDocStage::kStateValidateStart);
  // Repairs on open only when the context allows them and no temporary edit sits on the data.
  const doc::FixedMode mode =
      docs_context_ && docs_context_->DataFixEnable() && temp_commands.empty()
          ? doc::FixedMode::kFix
          : doc::FixedMode::kNoFix;
  kLog.I("ValidateDocsData mode {}, temp cmd empty {}", static_cast<int>(mode),
         temp_commands.empty());
  if (ErrorRef error = ValidateDocsData(mode)) {
    return fail(ExecuteStage::kValidateDocument, std::move(error));
  }
  document_->AfterOpenSet();
  ReportExecuteState(Success(StateStage::kOpenServer, 0, stopwatch));
  // Events of the temporary edits are held back until validation has passed, so listeners hear
  // nothing of a document that is then refused. The revision is known here and filled in now.
  for (const auto& event : *events) {
    event->revision = revision;
    Notify(event);
  }
  kLog.D("ExecuteFromOpen execute all finish ");
  return {};
}

// Replays the stored commands first and then runs the temporaries as local edits, since those were
// made on top of the stored text. The first failure ends the whole open. The events for the
// temporaries go back to the caller unsent.
ErrorOr<std::vector<std::shared_ptr<DocsChangeEvent>>> DocState::TransformOpenAndExecute(
    const CommandList& commands, const CommandList& temp_commands) {
  for (size_t i = 0; i < commands.size(); ++i) {
    if (i == 0) {
      kLog.W("TransformOpenAndExecute: first cmd maybe kf {}", WordType(*commands[i]));
    } else {
      kLog.W("TransformOpenAndExecute: {} {}", i, Text(commands[i]));
    }
    if (ErrorRef error = execute_manager_->ExecuteFromOpen(commands[i])) {
      ReportExecuteState(Failure(StateStage::kOpenServer, ExecuteStage::kExecute, error, 0));
      return error;
    }
  }
  std::vector<std::shared_ptr<DocsChangeEvent>> events;
  auto* document = static_cast<doc::Document*>(document_.get());
  for (const auto& temp : temp_commands) {
    // Ends the loop, so this command and all temporaries after it are left out. With three stored
    // and the second of this type, one is kept, and the size check below then rewrites the stored
    // list to that one.
    if (WordType(*temp) == pb::DocReplaceTemp) break;
    kLog.W("TransformOpenAndExecute temp cmd: {}", Text(*temp));
    document->EnableDiff();
    auto result = execute_manager_->ExecuteFromLocal(temp);
    // Switched off before the result is checked, so a failed temporary does not leave diffs
    // running. The diffs are needed just for the change event below.
    document->DisableDiff();
    if (!result.ok()) {
      kLog.E("Open TempCommand Error {}, Info {}", result.ToString(), Text(*temp));
      ReportExecuteState(
          Failure(StateStage::kOpenServer, ExecuteStage::kApplyTemp, result.error, 0));
      return NotifyEditApplyError(std::move(result.error));
    }
    kLog.W("OnLocalTemporaryCommand temp cmd: {}", Text(*temp));
    // The manager must know each temporary as well, or later server changes would not carry it
    // along.
    if (auto kept = collab_manager_->OnLocalTemporaryCommand(temp); !kept.ok()) {
      ReportExecuteState(Failure(StateStage::kOpenServer, ExecuteStage::kCollab, kept.error, 0));
      return std::move(kept.error);
    }
    if (!event_builder_) continue;
    if (auto event = event_builder_->BuildResourceChangeEvent(temp, result->change_diffs, document_,
                                                              HasTemporaries())) {
      events.push_back(std::move(event));
    }
  }
  if (collab_manager_->temp_cmds().size() != temp_commands.size()) {
    (void)SaveTemporaryDocumentData(collab_manager_->temp_cmds());
  }
  return events;
}

// Fills both lists from storage and sets the manager's state to match. Both server paths call it
// before they transform anything, and a failed load leaves the manager's state as it was.
ErrorRef DocState::LoadUnaccepted(CommandList& committing, CommandList& uncommitted,
                                  StateStage stage) {
  // Pairs each list with the storage method that fills it, so both share one error path;
  // committing is loaded first.
  for (auto [list, load] :
       {std::pair{&committing, &storage::Storage::LoadCommittingDocumentData},
        std::pair{&uncommitted, &storage::Storage::LoadUncommittedDocumentData}}) {
    auto loaded = ((*storage_).*load)();
    if (!loaded.ok()) {
      ReportExecuteState(Failure(stage, ExecuteStage::kLoadCommand, loaded.error, 0));
      return std::move(loaded.error);
    }
    *list = *loaded;
  }
  // A state that drifted is set right by every server event.
  const bool awaiting = !committing.empty() || !uncommitted.empty();
  kLog.D("ExecuteFromServerChange: no_unaccepted_cmds {}, no_temp_cmds {}", !awaiting,
         !HasTemporaries());
  // Two independent bits: 1 for sent or queued commands and 2 for temporaries. One uncommitted
  // command and one temporary give 1 | 2 = 3, and with neither it is 0.
  collab_manager_->set_state(
      static_cast<CollabState>((awaiting ? 1 : 0) | (HasTemporaries() ? 2 : 0)));
  return {};
}

// Takes missed changes that are validated and not empty. The manager rewrites the merged command
// to fit the local document, and the local lists to fit after it. Failures are reported here under
// the caller's stage, so callers just pass them on.
ErrorOr<ServerChangeCommandResult> DocState::ApplyMissed(const CommandList& missed,
                                                         const CommandList& committing,
                                                         const CommandList& uncommitted,
                                                         StateStage stage, int revision) {
  std::shared_ptr<Command> merged = MergeMissChange(missed);
  auto carried = collab_manager_->OnServerChange(merged, committing, uncommitted);
  if (!carried.ok()) {
    ReportExecuteState(Failure(stage, ExecuteStage::kTransform, carried.error, 0));
    return carried;
  }
  // Executes the carried command and not the merged one, whose positions know nothing of the local
  // edits.
  auto result = execute_manager_->ExecuteFromServer(carried->cmd);
  if (!result.ok()) {
    ReportExecuteState(Failure(stage, ExecuteStage::kExecute, result.error, 0));
    return std::move(result.error);
  }
  // Moved temporaries are saved on this path for server changes alone; an accepted commit skips
  // the step.
  if (stage == StateStage::kExecuteServerChange) {
    (void)SaveTemporaryDocumentData(carried->temp_cmds);
  }
  // Listeners get the carried command too, since its positions match the document they see.
  NotifyCommand(carried->cmd, result->change_diffs, false, revision);
  return carried;
}

ErrorOr<storage::CollabResult> DocState::ExecuteFromServerChange(
    const std::vector<storage::ServerCollabResult>& results, int revision) {
  constexpr StateStage kStage = StateStage::kExecuteServerChange;
  Stopwatch stopwatch;
  CommandList missed;
  CommandList others;
  ParseServerCollabs(missed, others, results);
  kLog.D("ExecuteFromServerChange cmds size:{}, revision {}", missed.size(), revision);
  (void)CheckAndNotifyUnsupportedFeatures(missed);
  // An empty list passes this check, which the early return for no missed change further down
  // relies on.
  if (ErrorRef error =
          ValidCommandList(missed, kInvalidServerData, ValidateCmdMode::kStartFromBaseLen)) {
    ReportExecuteState(Failure(kStage, ExecuteStage::kValidateCommand, error, 0));
    return error;
  }
  CommandList committing;
  CommandList uncommitted;
  if (ErrorRef error = LoadUnaccepted(committing, uncommitted, kStage)) return error;
  // Starts with the lists as loaded, so an event without missed changes hands them back unaltered.
  storage::CollabResult collab{results, uncommitted, committing};
  // No missed change means no change.
  if (missed.empty()) {
    ReportExecuteState(Success(kStage, 0, stopwatch));
    return collab;
  }
  auto carried = ApplyMissed(missed, committing, uncommitted, kStage, revision);
  if (!carried.ok()) return std::move(carried.error);
  // The carried lists replace the loaded ones, so storage keeps local commands that apply after
  // the missed changes.
  collab.uncommitted_cmds = carried->uncommitted_cmds;
  collab.committing_cmds = carried->committing_cmds;
  ReportExecuteState(Success(kStage, 0, stopwatch));
  return collab;
}

// An accepted commit may bring missed changes of others along. Those are applied first, and the
// manager is told of the acceptance once the remaining lists are in their final form.
ErrorOr<storage::CollabResult> DocState::ExecuteFromAccepted(
    const std::vector<storage::ServerCollabResult>& results, int revision) {
  constexpr StateStage kStage = StateStage::kExecuteAcceptedCommit;
  Stopwatch stopwatch;
  CommandList missed;
  CommandList others;
  ParseServerCollabs(missed, others, results);
  CommandList committing;
  CommandList uncommitted;
  if (ErrorRef error = LoadUnaccepted(committing, uncommitted, kStage)) return error;
  kLog.D("ExecuteFromAccepted: no_unaccepted_cmds {}, no_temp_cmds {}, rev {}",
         committing.empty() && uncommitted.empty(), !HasTemporaries(), revision);
  // Without missed changes no command event goes out, so the new revision has to be announced by
  // itself. Otherwise NotifyCommand carries it.
  if (missed.empty()) {
    NotifyServerRevisionChange(revision);
  } else {
    if (ErrorRef error =
            ValidCommandList(missed, kInvalidServerData, ValidateCmdMode::kStartFromBaseLen)) {
      ReportExecuteState(Failure(kStage, ExecuteStage::kValidateCommand, error, 0));
      return error;
    }
    auto carried = ApplyMissed(missed, committing, uncommitted, kStage, revision);
    if (!carried.ok()) return std::move(carried.error);
    committing = carried->committing_cmds;
    uncommitted = carried->uncommitted_cmds;
  }
  // The lists decide what still waits: from the mixed state, two empty lists leave the temporaries
  // alone. An event that does not fit the state fails here, after missed changes were applied.
  if (ErrorRef error = collab_manager_->OnAccepted(committing, uncommitted)) {
    ReportExecuteState(Failure(kStage, ExecuteStage::kCollab, error, 0));
    return error;
  }
  ReportExecuteState(Success(kStage, 0, stopwatch));
  return storage::CollabResult{results, uncommitted, committing};
}

// Checks the chain of base lengths, not the content of the mutations. After a command of base 10
// that inserts one unit the next must have base 11. An empty ErrorRef means valid; otherwise the
// validator's message comes back under the caller's code.
ErrorRef DocState::ValidCommandList(const CommandList& commands, int32_t code,
                                    ValidateCmdMode mode) {
  kLog.D("ValidCommandList begin");
  const CommandsValidatorResult checked =
      doc::DocCommandValidor().ValidateBaseLength(commands, mode);
  kLog.D("ValidCommandList finish");
  if (checked.valid) return {};
  kLog.E("CommandList invalid : {}", Text(checked.command));
  return MakeError(code, checked.message);
}

// Verifies every command before telling the listeners, so they get one event with all findings.
// The caller decides what follows: an open stops, while a server change is applied all the same.
ErrorOr<void> DocState::CheckAndNotifyUnsupportedFeatures(const CommandList& commands) {
  const doc::DocVerificator verificator(command_executor_->feature_set_type(),
                                        command_executor_->feature_set());
  if (verificator.IsEmpty()) return {};
  // The set drops repeats, so ten commands that fail with one message add it once, and it keeps
  // the messages sorted.
  std::set<std::string> failures;
  for (const auto& command : commands) {
    if (!command) continue;
    const feature::VerifyResult verified = verificator.Verify(command, document_);
    if (verified.status) failures.insert(verified.status->message);
  }
  if (failures.empty()) {
    kLog.D("Empty  unsupported_features");
    return {};
  }
  Notify(std::make_shared<DocsErrorEvent>(
      ErrorOr<void>(kUnsupportedError()),
      std::make_shared<FeatureSetExtraMsg>(
          0, std::vector<std::string>(failures.begin(), failures.end()))));
  return kUnsupportedError();
}

void DocState::Notify(std::shared_ptr<storage::DocumentMetaEvent> event) {
  if (!event) return;
  const bool plain = event->kind == 0;
  int32_t change = 1;
  // A plain event keeps change 1. For other kinds 2 becomes 3, 1 becomes 2, and anything else
  // becomes 0.
  if (!plain) change = event->change == 2 ? 3 : event->change == 1 ? 2 : 0;
  // The new meta data is stored before the event is built, because the builder is given the
  // document. Plain events carry it in meta, others in changed_meta.
  document_->set_docs_meta(storage::ToDocsMeta(plain ? event->meta : event->changed_meta));
  if (CheckPointer() || !event_builder_) return;
  if (auto changed = event_builder_->BuildMetaChangeEvent(static_cast<DocsMetaChangeType>(change),
                                                          document_)) {
    Notify(std::move(changed));
  }
}

}  // namespace brevane::docs::core
