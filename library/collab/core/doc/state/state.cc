/*
 * Runs edits against one word document and keeps history, collaboration, storage and listeners in
 * step with it. A local edit is carried to the current revision, executed with undo, separated
 * from temporary text, saved and then announced; undo and redo join that path at the execution
 * step, one command of a batch at a time. Import commands are transformed and executed but not
 * saved here, and the import lifecycle decides when the document is shown and becomes editable. A
 * document that fails validation may leave a pending fix, which is applied by its id. Content
 * events need the event builder to be set first.
 */
#include "collab/core/doc/state/state.h"

#include <algorithm>
#include <chrono>
#include <utility>

#include "bedrock/intrinsic/check.h"
#include "collab/core/base/uniqueid/unique_id.h"
#include "collab/core/doc/document/document.h"
#include "collab/core/doc/state/default_style_applier.h"
#include "collab/core/doc/state/state_internal.h"
#include "collab/core/doc/validate/document_validator.h"

namespace brevane::docs::core {
namespace {

using namespace state_internal;  // NOLINT(build/namespaces)
namespace pb = doc::command::pb;

constexpr ErrorConst kRevisionNotExecuted{11019, "command not exist"};
constexpr int kFixIdLength = 6;

const style::DefaultStyleApplier& TheDefaultStyleApplier() {
  static const style::DocDefaultStyleApplier kApplier;
  return kApplier;
}

}  // namespace

// The values are the log prefix for a command going to storage, the prefix for a temporary list,
// and whether a temporary command logs that it saved no ordinary one. A missing temporary prefix
// turns that log line off.
const DocState::CollabLogs DocState::kExecuteLogs{"SaveDocumentData: ", {}, true};
const DocState::CollabLogs DocState::kUndoLogs{
    "undo saving pending: ", "undo SaveTemporaryDocumentData: ", false};
const DocState::CollabLogs DocState::kRedoLogs{"redo saving pending: ", {}, true};

// The texts are indexed by the enum's value, so their order must follow the enum. The unsigned
// cast turns a negative value into a large one, which the bound check then sends to the fallback
// text.
std::string_view DescribeStateStage(StateStage stage) {
  static constexpr std::string_view kTexts[] = {
      "OpenServer", "ExecuteImportCmd",    "ExecuteLocalCmd",        "Undo",
      "Redo",       "ExecuteServerChange", "kExecuteAcceptedCommit", "FixDocument"};
  const auto index = static_cast<uint32_t>(stage);
  return index < std::size(kTexts) ? kTexts[index] : "UnknownStage";
}

std::string_view DescribeExecuteStage(ExecuteStage stage) {
  static constexpr std::string_view kTexts[] = {"LoadCommand", "ValidateCommand",  "Transform",
                                                "Execute",     "ApplyTemp",        "Collab",
                                                "SaveCommand", "ValidateDocument", "End"};
  const auto index = static_cast<uint32_t>(stage);
  return index < std::size(kTexts) ? kTexts[index] : "UnknownStage";
}

// Covers the codes that BuildDocsErrorEvent and NotifyEditApplyError wrap errors in, except 16023
// for importer commands, which falls to kNone with the other unlisted codes.
DocsErrorLevel MapLevelWithErrorCode(int32_t code) {
  switch (code) {
    case 16006:
      return DocsErrorLevel::kLow;
    case 16009:
    case 16010:
    case 16011:
    case 16012:
    case 16013:
    case 16014:
    case 16019:
    case 16025:
      return DocsErrorLevel::kHigh;
    case 16018:
    case 16021:
      return DocsErrorLevel::kFatal;
    default:
      return DocsErrorLevel::kNone;
  }
}

// Both managers are built from the members, because the parameters have already been moved from.
// This needs document_ and command_executor_ to be declared ahead of the managers, since members
// are initialized in the order of declaration.
DocState::DocState(std::shared_ptr<Docs> docs,
                   std::shared_ptr<doc::DocumentCommandExecutor> executor,
                   std::shared_ptr<storage::Storage> storage)
    : document_(std::move(docs)),
      command_executor_(std::move(executor)),
      storage_(std::move(storage)),
      execute_manager_(std::make_shared<ExecuteManager>(document_, command_executor_)),
      collab_manager_(std::make_shared<CollabManager>(document_)) {
  kLog.D("DocState Init");
  BindCommandExecutor();
}

DocState::~DocState() {
  Destroy();
  kLog.D("Release doc state");
}

// The execute manager holds its own pointer to the executor and has to be given the new one, which
// also needs the range validator bound again. Null is accepted; local edits then end with the
// error of CheckPointer.
void DocState::SetCommandExecutor(std::shared_ptr<doc::DocumentCommandExecutor> executor) {
  command_executor_ = std::move(executor);
  execute_manager_->set_executor(command_executor_);
  BindCommandExecutor();
}

// The validator is stored in the executor itself, so it captures a plain pointer: a shared one
// would make the executor own itself and never be freed. Features and options are read at each
// call, so later changes to them count.
void DocState::BindCommandExecutor() {
  if (!command_executor_) return;
  // The executor validates what each command changed against its own feature set.
  command_executor_->set_range_validator(
      [executor = command_executor_.get()](const doc::Document& document,
                                           const ChangeDiffList& diffs) {
        return doc::ValidateDocumentRanges(document, diffs, executor->feature_set_type(),
                                           executor->feature_set(), executor->validate_option());
      });
}

void DocState::Destroy() {
  const std::unique_lock lock(commands_mutex_);
  commands_.clear();
}

void DocState::ClearCommands(int revision) {
  const std::unique_lock lock(commands_mutex_);
  ClearCommandsBefore(commands_, revision);
}

// Drops the entries older than `revision` and keeps that entry itself. With keys 3, 4 and 6,
// revision 4 leaves 4 and 6, revision 7 lies past the newest key and empties the map, and revision
// 5 is not a key and removes nothing. Zero and negative revisions empty the map.
void ClearCommandsBefore(std::map<int, std::shared_ptr<Command>>& commands, int revision) {
  if (revision <= 0 || commands.empty() || commands.rbegin()->first < revision) {
    commands.clear();
    return;
  }
  const auto kept = commands.find(revision);
  if (kept != commands.end()) commands.erase(commands.begin(), kept);
}

FeatureSetType DocState::GetFeatureSetType() const {
  return command_executor_ ? command_executor_->feature_set_type() : FeatureSetType::kNoFeatureSet;
}

// Without an executor the walk still runs, with kNoFeatureSet and no feature set.
doc::ValidateResult DocState::DoValidateDocs(const std::shared_ptr<Docs>& docs,
                                             doc::FixedMode mode) const {
  std::optional<doc::DocFeatureSet> feature_set;
  if (command_executor_) feature_set = command_executor_->feature_set();
  return doc::ValidateDocs(docs, GetFeatureSetType(), std::move(feature_set), mode);
}

// Returns the validation error even when fixes were found: they are only recorded as the pending
// command, and the document stays as it is until FixDocument runs them. With open checking off,
// the result is success without a walk.
ErrorRef DocState::ValidateDocsData(doc::FixedMode mode) {
  if (!open_check_enabled_) return {};
  doc::ValidateResult outcome = DoValidateDocs(document_, mode);
  if (outcome.result.ok()) return {};
  kLog.E("Docs Validate Error {}", outcome.result->ToString());
  if (!outcome.fixed_mutations.empty()) RecordFixedMutations(outcome.fixed_mutations);
  return std::move(outcome.result);
}

// Null does not prove a valid document: it is also returned when open checking is off or an import
// error is already held. On failure the error is cloned for the event, kept in import_error_ in
// wrapped form, and returned as it was.
ErrorRef DocState::ValidateImportData() {
  // An import that already failed is not worth the walk.
  if (!import_error_.ok()) return {};
  ErrorRef failure = ValidateDocsData(doc::FixedMode::kNoFix);
  if (!failure) return {};
  // This has to follow the validation, which sets the pending fix: for code 16025 the event
  // carries the id of that command.
  Notify(BuildDocsErrorEvent(failure.Clone(), storage::EditDataEventType::Open, -1));
  // The adapter reads import_error(), so that the job fails.
  import_error_ = kImportValidationFailed(failure->ToString());
  NotifyIOEvent(DocsChangeEventType::kImportFailed, import_error_);
  return failure;
}

ErrorRef DocState::CheckPointer() const {
  if (!command_executor_) return kInvalidApplier();
  if (!storage_) return kInvalidStorage();
  return {};
}

// Takes one command of an import. There is no return value, so a failure shows in the report, in
// an error event and in import_error_, and the command is left out of the document.
void DocState::Notify(std::shared_ptr<Command> command) {
  constexpr StateStage kStage = StateStage::kExecuteImportCmd;
  if (!command || !document_) return;
  Stopwatch stopwatch;
  // The importer's command counts as made against the revision that the last imported one left
  // behind, which is stored again after each success.
  command->set_local_rev(local_rev_);
  const int32_t type = WordType(*command);
  const auto fail = [&](ExecuteStage step, ErrorRef error, int32_t reported_type) {
    ReportExecuteState(Failure(kStage, step, error, reported_type));
    // Type 4 makes BuildDocsErrorEvent wrap the error in 16023. The event gets a clone, since the
    // error itself may be moved into import_error_ next.
    Notify(BuildDocsErrorEvent(error.Clone(), static_cast<storage::EditDataEventType>(4), -1));
    // The first error of an import is kept; later ones are still reported.
    if (import_error_.ok()) import_error_ = std::move(error);
  };
  // Without an executor the execute manager has nothing to run the command with.
  if (!command_executor_) return fail(ExecuteStage::kExecute, kInvalidApplier(), 0);
  auto transformed = execute_manager_->TransformSliceImportCommand(command, slice_revisions_);
  if (!transformed.ok()) return fail(ExecuteStage::kTransform, std::move(transformed.error), type);
  command = std::move(transformed->command);
  // The earlier slices come back from the transform as a new list, and the next slice has to be
  // transformed against that one.
  slice_revisions_ = std::move(transformed->commands);
  kLog.D("slice revisions {}", Text(slice_revisions_));
  auto result = execute_manager_->ExecuteFromSliceImport(command);
  if (!result.ok()) {
    kLog.E("Invalid Command {}", Text(command));
    return fail(ExecuteStage::kExecute, std::move(result.error), 0);
  }
  local_rev_ = static_cast<const doc::Document&>(*document_).local_revision();
  kLog.I("Execute slice import , doc ver {}", local_rev_);
  ReportExecuteState(Success(kStage, 0, stopwatch));
  NotifyCommand(command, result->change_diffs, false, -1);
}

// Success does not mean that something ran: a null command, one without mutations and one that the
// transform leaves with nothing to do all return without an error, a report or an event.
ErrorRef DocState::Execute(std::shared_ptr<Command> command) {
  constexpr StateStage kStage = StateStage::kExecuteLocalCmd;
  Stopwatch stopwatch;
  kLog.I("DocState::Execute: {}", Text(command));
  if (ErrorRef error = CheckPointer()) {
    ReportExecuteState(Failure(kStage, ExecuteStage::kValidateCommand, error, 0));
    return error;
  }
  // Tested ahead of the editing lock, so an empty command succeeds even while the document is
  // locked.
  if (!command || command->mutations().empty()) return {};
  if (!AcceptsLocalEdits()) return kBlockEdit();
  // The type is read here because the command is moved into the transform next, and the failure
  // report still needs it.
  const int32_t type = WordType(*command);
  auto executable = execute_manager_->TransformToExecutableCommand(std::move(command));
  if (!executable.ok()) {
    ReportExecuteState(Failure(kStage, ExecuteStage::kTransform, executable.error, type));
    return std::move(executable.error);
  }
  command = std::move(*executable);
  if (command->mutations().empty()) return {};
  // Must come before the execution, which changes the document that the snapshot is to preserve.
  std::shared_ptr<Docs> before = Snapshot(*command);
  auto result = execute_manager_->ExecuteFromLocal(command);
  if (!result.ok()) {
    ReportExecuteState(Failure(kStage, ExecuteStage::kExecute, result.error, type));
    return std::move(result.error);
  }
  // The collaboration step gets a copy because SaveDocumentData may rewrite the type of the
  // command it stores. The event below then still shows the type that was executed.
  auto [error, step] = CollabAndSave(before, ShareCommand(*command), kExecuteLogs);
  if (error) {
    ReportExecuteState(Failure(kStage, step, error, type));
    return std::move(error);
  }
  ReportExecuteState(Success(kStage, type, stopwatch));
  NotifyCommand(command, result->change_diffs, true, -1);
  return {};
}

// Returns the error with the step it arose in, or null with kEnd. A temporary command only changes
// the temporary list; an ordinary one is first separated from temporary text, using `before`, and
// saved. In both cases the whole temporary list is then handed to storage, since either kind of
// command can change it.
std::pair<ErrorRef, ExecuteStage> DocState::CollabAndSave(const std::shared_ptr<Docs>& before,
                                                          const std::shared_ptr<Command>& command,
                                                          const CollabLogs& logs) {
  CommandList temps;
  if (command->temporary()) {
    auto kept = collab_manager_->OnLocalTemporaryCommand(command);
    if (!kept.ok()) return {std::move(kept.error), ExecuteStage::kCollab};
    temps = std::move(kept->temp_cmds);
    if (!logs.temporaries.empty()) kLog.I("{}{}", logs.temporaries, Text(temps));
  } else {
    auto sent = collab_manager_->OnLocalNormalCommand(before, document_, command);
    if (!sent.ok()) return {std::move(sent.error), ExecuteStage::kCollab};
    // There may be no ordinary command to store; the temporary list is still saved below.
    if (sent->cmd) {
      kLog.I("{}{}", logs.pending, Text(sent->cmd));
      SaveDocumentData(sent->cmd);
    }
    temps = std::move(sent->temp_cmds);
  }
  if (auto saved = SaveTemporaryDocumentData(temps); !saved.ok()) {
    return {std::move(saved.error), ExecuteStage::kSaveCommand};
  }
  if (command->temporary() && logs.no_cmd) kLog.I("SaveDocumentData: no cmd");
  return {nullptr, ExecuteStage::kEnd};
}

// Only an ordinary command made while temporary text is shown is cut free of it, against the
// document as it was before the command.
std::shared_ptr<Docs> DocState::Snapshot(const Command& command) const {
  // Cloning copies the whole document, so it is done only when the collaboration step will need
  // the earlier state. Null tells that step that there was no snapshot to take.
  if (command.temporary() || !collab_manager_->ShowsTemporaries()) return nullptr;
  return document_->Clone();
}

// The callback runs on the calling thread before this returns, as in the other overloads that take
// one. It is checked first, so that no edit is made whose result could not be delivered.
void DocState::Execute(std::shared_ptr<Command> command,
                       const std::function<void(ErrorRef)>& done) {
  CHECK_NOT_FALSE(static_cast<bool>(done));
  done(Execute(std::move(command)));
}

void DocState::ExecuteSlicePaste(std::vector<PasteCommands> pastes,
                                 const std::function<void(ErrorRef)>& done) {
  CHECK_NOT_FALSE(static_cast<bool>(done));
  done(ExecuteSlicePaste(std::move(pastes)));
}

// Executes and nothing more: no lock test, save, report or event. A caller that needs the change
// stored has to save it, as FixDocument does.
ErrorRef DocState::ExecuteWithoutUndo(std::shared_ptr<Command> command) {
  return execute_manager_->ExecuteWithoutUndo(std::move(command));
}

// Having nothing to undo counts as success. The batch leaves the stack before it runs, and the
// reverse of each command is recorded as it is executed.
ErrorRef DocState::Undo() {
  if (!CanUndo()) return {};
  auto batch = execute_manager_->PopUndoCommands();
  if (!batch.ok()) {
    kLog.E("Undo/PopUndoCommand failed {}", batch.ToString());
    return std::move(batch.error);
  }
  if (batch->empty()) return {};
  return BatchUndoRedo(*batch, CommandExecuteType::kUndo);
}

void DocState::Undo(const std::function<void(ErrorRef)>& done) {
  CHECK_NOT_FALSE(static_cast<bool>(done));
  done(Undo());
}

ErrorRef DocState::Redo() {
  if (!CanRedo()) return {};
  auto batch = execute_manager_->PopRedoCommands();
  if (!batch.ok()) {
    kLog.E("Redo/PopRedoCommand failed {}", batch.ToString());
    return std::move(batch.error);
  }
  return BatchUndoRedo(*batch, CommandExecuteType::kRedo);
}

void DocState::Redo(const std::function<void(ErrorRef)>& done) {
  CHECK_NOT_FALSE(static_cast<bool>(done));
  done(Redo());
}

// Each command is executed and saved on its own, in the order given, but listeners get one event
// for the batch. Commands with 2 and 3 mutations give an event whose command holds 5, with the
// diffs joined in the same order. Its type, id and metadata are those of the first command.
ErrorRef DocState::BatchUndoRedo(const CommandList& commands, CommandExecuteType type) {
  CHECK_NOT_FALSE(type == CommandExecuteType::kUndo || type == CommandExecuteType::kRedo);
  const StateStage stage =
      type == CommandExecuteType::kUndo ? StateStage::kUndo : StateStage::kRedo;
  std::shared_ptr<Command> merged;
  ChangeDiffList diffs;
  for (const auto& command : commands) {
    auto result = DoUndoRedo(command, stage);
    if (!result.ok()) return std::move(result.error);
    if (!merged) {
      // A copy, because its mutation list grows with each further command while the first command
      // of the batch has to keep its own.
      merged = ShareCommand(*command);
    } else {
      MutationList mutations = merged->mutations();
      mutations.insert(mutations.end(), command->mutations().begin(), command->mutations().end());
      merged->set_mutations(std::move(mutations));
    }
    diffs.insert(diffs.end(), result->change_diffs.begin(), result->change_diffs.end());
  }
  NotifyCommand(merged, diffs, true, -1);
  return {};
}

// Undo and redo take the same road; only the stage of their reports and the stack that receives
// the reverse differ. Both take a snapshot first: the command is cut free of temporary text
// against the document as it was before it.
ErrorOr<CommandExecuteResult> DocState::DoUndoRedo(const std::shared_ptr<Command>& command,
                                                   StateStage stage) {
  const bool undo = stage == StateStage::kUndo;
  Stopwatch stopwatch;
  std::shared_ptr<Docs> before = Snapshot(*command);
  auto result = undo ? execute_manager_->Undo(command) : execute_manager_->Redo(command);
  if (!result.ok()) {
    ReportExecuteState(Failure(stage, ExecuteStage::kExecute, result.error, 0));
    if (undo) {
      kLog.E("Undo/Undo failed {}", result.ToString());
    } else {
      kLog.E("Redo/Redo failed {}", result.ToString());
    }
    return result;
  }
  auto [error, step] =
      CollabAndSave(before, undo ? command : ShareCommand(*command), undo ? kUndoLogs : kRedoLogs);
  if (error) {
    // A temporary list not saved after a temporary command is not reported. A redone command
    // whose collaboration step fails is reported at Transform, or at SaveCommand when temporary.
    const bool temporary = command->temporary();
    // Remembered before `step` is rewritten below, because the log line still depends on where the
    // failure really arose.
    const bool collab = step == ExecuteStage::kCollab;
    if (!undo && collab) {
      step = temporary ? ExecuteStage::kSaveCommand : ExecuteStage::kTransform;
    } else if (temporary && step == ExecuteStage::kSaveCommand) {
      return std::move(error);
    }
    ReportExecuteState(Failure(stage, step, error, 0));
    if (collab) {
      kLog.E("{}/{} failed {}", undo ? "Undo" : "Redo",
             temporary ? "OnLocalTemporaryCommand" : "OnLocalNormalCommand", error->ToString());
    }
    return std::move(error);
  }
  ReportExecuteState(Success(stage, 0, stopwatch));
  return result;
}

// The range is half open: 3 to 6 returns revisions 3, 4 and 5, and equal bounds return an empty
// list. The result is complete or an error, never a list with a hole.
ErrorOr<std::vector<std::shared_ptr<const Command>>> DocState::GetExecutedCmds(int from_rev,
                                                                               int to_rev) const {
  if (from_rev < 0 || to_rev < 0) {
    return MakeError(22, Format("revision should NOT be nagative: {} > {}", from_rev, to_rev));
  }
  if (from_rev > to_rev) {
    return MakeError(22,
                     Format("from_rev should NOT greater than to_rev: {} > {}", from_rev, to_rev));
  }
  const auto executed = execute_manager_->executed_commands();
  std::vector<std::shared_ptr<const Command>> commands;
  auto it = executed.lower_bound(from_rev);
  // The iterator moves in step with the counter, so a missing revision shows as a key that is too
  // high. With keys 3 and 5, the second round expects 4, finds 5 and fails. A start below the
  // first key fails in the first round.
  for (int revision = from_rev; revision < to_rev; ++revision, ++it) {
    if (it == executed.end() || it->first != revision) {
      return kRevisionNotExecuted(Format("command not exist: rev = {}", revision));
    }
    commands.push_back(it->second);
  }
  return commands;
}

// Text still being composed is stored as an ordinary insertion. The type is changed in the command
// itself, which each holder of the pointer will see.
void DocState::SaveDocumentData(std::shared_ptr<Command> command) {
  if (auto* word = dynamic_cast<doc::DocCommand*>(command.get());
      word && word->type() == pb::DocComposeText) {
    word->set_type(pb::DocInsertText);
  }
  storage_->SaveDocumentData(std::move(command));
}

// An empty list is written only when it changes what was last handed over. For lists of 0, 0, 2, 0
// and 0 commands, the first, third and fourth calls write. The first call writes even an empty
// list, since nothing is known yet about what storage holds. A list with commands is written each
// time, because an equal count does not mean equal content.
ErrorOr<void> DocState::SaveTemporaryDocumentData(const CommandList& commands) {
  if (commands.empty() && temp_saved_ && temp_saved_count_ == 0) return {};
  temp_saved_ = true;
  temp_saved_count_ = static_cast<int>(commands.size());
  return storage_->SaveTemporaryDocumentData(commands);
}

void DocState::ReportExecuteState(const ExecuteState& state) const {
  kLog.I("ReportExecuteState, state stage {}, execute stage {}, code {}, msg {}",
         DescribeStateStage(state.state_stage), DescribeExecuteStage(state.execute_stage),
         state.code, state.msg);
  if (!docs_context_) return;
  if (const auto& reporter = docs_context_->GetReporter())
    reporter->Report(BuildReportEvent(state));
}

ReportEvent DocState::BuildReportEvent(const ExecuteState& state) const {
  ReportEvent event;
  event.tag = "DocState";
  event.name = std::string(DescribeStateStage(state.state_stage));
  event.time = std::chrono::system_clock::now();
  event.cost = std::chrono::nanoseconds(state.cost);
  SetReportError(state.code, state.msg, event);
  event.params["execute_stage"] = std::string(DescribeExecuteStage(state.execute_stage));
  // Zero means that no type was given, as in the reports of undo and redo, and the parameter is
  // left out.
  if (state.command_type != 0) event.params["command_type"] = std::to_string(state.command_type);
  if (collab_manager_) {
    event.params["temp_cmd_size"] = std::to_string(collab_manager_->temp_cmds().size());
  }
  return event;
}

void DocState::ReportOpenDocStage(OpenDocStage stage) const {
  if (!docs_context_) return;
  if (const auto& reporter = docs_context_->GetReporter()) reporter->ReportOpenDocEvent(stage);
}

// The resource event goes out ahead of the content event. When the builder makes no content event,
// the latest snapshot stays as it was.
void DocState::NotifyCommand(const std::shared_ptr<Command>& command, const ChangeDiffList& diffs,
                             bool local, int revision) {
  if (!event_builder_) return;
  NotifyResourceCommand(command, diffs);
  std::shared_ptr<DocsChangeEvent> event =
      event_builder_->BuildContentChangeEvent(command, diffs, document_, local, revision);
  if (!event) return;
  {
    // The snapshot is replaced before delivery, so a listener that asks for it gets the document
    // of this event. The lock ends with the block, because cloned_document() takes it again.
    std::lock_guard lock(cloned_document_mutex_);
    cloned_document_ = event->docs;
  }
  Notify(std::move(event));
}

void DocState::NotifyResourceCommand(const std::shared_ptr<Command>& command,
                                     const ChangeDiffList& diffs) {
  if (!event_builder_ || !command) return;
  if (auto event =
          event_builder_->BuildResourceChangeEvent(command, diffs, document_, HasTemporaries())) {
    Notify(std::move(event));
  }
}

void DocState::NotifyServerRevisionChange(int revision) {
  if (!event_builder_) return;
  if (auto event = event_builder_->BuildServerRevisionChangeEvent(revision)) {
    Notify(std::move(event));
  }
}

// An import-failed event carries `error`; the others become the latest snapshot.
void DocState::NotifyIOEvent(DocsChangeEventType type, const ErrorRef& error) {
  if (!event_builder_) return;
  std::shared_ptr<DocsChangeEvent> event = event_builder_->BuildIOEvent(type, document_);
  if (!event) return;
  // A failed import leaves the last snapshot in place. The error is cloned, as the caller keeps
  // its own.
  if (type == DocsChangeEventType::kImportFailed) {
    event->error = error.Clone();
  } else {
    std::lock_guard lock(cloned_document_mutex_);
    cloned_document_ = event->docs;
  }
  Notify(std::move(event));
}

// Sends the error with its own code, without the wrapping that BuildDocsErrorEvent does.
void DocState::NotifyErrorEvent(ErrorRef error) {
  Notify(std::make_shared<DocsErrorEvent>(
      ErrorOr<void>(std::move(error)), std::make_shared<StateExtraMsg>(0, document_->type(), -1)));
}

void DocState::set_cloned_document(std::shared_ptr<Docs> document) {
  std::lock_guard lock(cloned_document_mutex_);
  cloned_document_ = std::move(document);
}

// The lock covers the pointer alone; the caller shares the document it points to.
std::shared_ptr<Docs> DocState::cloned_document() const {
  std::lock_guard lock(cloned_document_mutex_);
  return cloned_document_;
}

namespace {

// Refuses null but not duplicates: a listener added twice is called twice for each event.
template <typename T>
bool Add(std::mutex& mutex, std::vector<std::shared_ptr<T>>& list, std::shared_ptr<T> listener) {
  if (!listener) return false;
  std::lock_guard lock(mutex);
  list.push_back(std::move(listener));
  return true;
}

// Takes out all entries of the listener, so one call undoes repeated registrations.
template <typename T>
void Remove(std::mutex& mutex, std::vector<std::shared_ptr<T>>& list,
            const std::shared_ptr<T>& listener) {
  std::lock_guard lock(mutex);
  std::erase(list, listener);
}

// Listeners run on a copy of the list, outside the lock, so that they may register or leave.
template <typename T, typename Event>
void Deliver(std::mutex& mutex, const std::vector<std::shared_ptr<T>>& list,
             const std::shared_ptr<Event>& event) {
  std::vector<std::shared_ptr<T>> listeners;
  {
    std::lock_guard lock(mutex);
    listeners = list;
  }
  // The copied pointers keep the listeners alive during delivery. One that is removed meanwhile
  // may still get this event, and one that is added waits for the next.
  for (const auto& listener : listeners) listener->Notify(event);
}

}  // namespace

bool DocState::Regist(std::shared_ptr<ChangeListener> listener) {
  return Add(listeners_mutex_, change_listeners_, std::move(listener));
}
void DocState::UnRegist(const std::shared_ptr<ChangeListener>& listener) {
  Remove(listeners_mutex_, change_listeners_, listener);
}
void DocState::Notify(std::shared_ptr<DocsChangeEvent> event) {
  Deliver(listeners_mutex_, change_listeners_, event);
}
bool DocState::Regist(std::shared_ptr<ErrorListener> listener) {
  return Add(listeners_mutex_, error_listeners_, std::move(listener));
}
void DocState::UnRegist(const std::shared_ptr<ErrorListener>& listener) {
  Remove(listeners_mutex_, error_listeners_, listener);
}
void DocState::Notify(std::shared_ptr<DocsErrorEvent> event) {
  Deliver(listeners_mutex_, error_listeners_, event);
}

// Wraps the error in a code for the place it came from, unless it already has a final one. A
// server change that fails with 16024 becomes 16021, which maps to kFatal; one that fails with
// 11019 becomes 16011, which maps to kHigh; 16010 is passed on as it is.
std::shared_ptr<DocsErrorEvent> DocState::BuildDocsErrorEvent(ErrorRef error,
                                                              storage::EditDataEventType type,
                                                              int revision) const {
  std::shared_ptr<ExtraMsg> extra = std::make_shared<StateExtraMsg>(0, document_->type(), revision);
  // Read before any wrapping, so the tests below see the original code.
  const int32_t code = error.code();
  const auto wrap = [&](int32_t with) { error = MakeErrorBy(std::move(error), with); };
  if (code != 16018 && code != 16019 && code != 16021) {
    switch (static_cast<int32_t>(type)) {
      case 0:  // accepted commit
        if (code != 16012) wrap(16013);
        break;
      case 1:  // server change
        if (code == 16024) {
          wrap(16021);
        } else if (code != 16010) {
          wrap(16011);
        }
        break;
      case 2:  // open
        // The error keeps its code, and the event carries the id that FixDocument will ask for.
        if (code == 16025) {
          extra = std::make_shared<DocumentFixMsg>(
              2, pending_fix_command_ ? pending_fix_command_->id() : std::string());
        } else if (code != 16009) {
          wrap(16009);
        }
        break;
      case 4:  // a command of an importer
        wrap(16023);
        break;
      default:
        break;
    }
  }
  return std::make_shared<DocsErrorEvent>(ErrorOr<void>(std::move(error)), std::move(extra));
}

// Listeners get the original error, while the caller gets it wrapped in 16006.
ErrorRef DocState::NotifyEditApplyError(ErrorRef error) {
  Notify(std::make_shared<DocsErrorEvent>(
      ErrorOr<void>(error.Clone()), std::make_shared<StateExtraMsg>(0, document_->type(), -1)));
  return MakeErrorBy(std::move(error), 16006);
}

void DocState::InitDocsMeta(const DocsMeta& meta) {
  document_->set_docs_meta(meta);
  if (!event_builder_) return;
  if (auto event =
          event_builder_->BuildMetaChangeEvent(DocsMetaChangeType::kInitialized, document_)) {
    Notify(std::move(event));
  }
}

void DocState::SetDefaultStyle(std::shared_ptr<style::DefaultStyle> style) {
  TheDefaultStyleApplier().Apply(document_, style);
  if (!event_builder_) return;
  if (auto event = event_builder_->BuildDefaultStyleChangeEvent(document_)) {
    Notify(std::move(event));
  }
}

void DocState::Init(std::shared_ptr<DocsEventBuilder> builder,
                    std::shared_ptr<ChangeListener> listener) {
  // The builder and the listener are set first, so both are in place for the events that follow. A
  // null listener is ignored.
  SetDocsChangeEventBuilder(std::move(builder));
  (void)Regist(std::move(listener));
  TheDefaultStyleApplier().ApplyDefault(document_);
  MarkBeforeImport();
}

// A missing meta and one that cannot be serialized give the same text, so the result can always be
// logged.
std::u16string DocState::MetaToString(const std::shared_ptr<Command::Meta>& meta) {
  if (!meta) return u"{serialized failed}";
  auto json = doc::DocSerializer().MetaToJson(*meta);
  return json.ok() ? std::move(*json) : std::u16string(u"{serialized failed}");
}

void DocState::PrintDebugInfo() const {
  execute_manager_->PrintDebugInfo();
  collab_manager_->PrintDebugInfo();
}

// ---- The import lifecycle ----

void DocState::MarkBeforeImport() {
  // An import starts here, may show pages through MarkPaginationImport, and ends in one of the
  // finish calls or in MarkImportError. Each of those endings sets editable_, except a finish
  // whose validation fails.
  ready_shown_ = false;
  editable_ = false;
  import_error_ = nullptr;
}

// Reads ready_shown_ but leaves setting it to the callers, so the opening stage is reported only
// for the first showing. The initial resources are announced before the document is declared
// ready.
void DocState::OnReadyShow() {
  if (!ready_shown_) ReportOpenDocStage(OpenDocStage::kStorageNotifyDocumentData);
  if (!event_builder_) return;
  if (auto event = event_builder_->BuildInitialResourceEvent(document_, HasTemporaries())) {
    Notify(std::move(event));
  }
  NotifyIOEvent(DocsChangeEventType::kReadyShow, nullptr);
}

void DocState::OnImportFinish() { NotifyIOEvent(DocsChangeEventType::kImportFinish, nullptr); }

void DocState::MarkPaginationImport() {
  if (!ready_shown_) ReportOpenDocStage(OpenDocStage::kStateValidateStart);
  // The first page is validated only for someone who will be shown it; the end of the import
  // validates the whole document in any case.
  if (event_builder_ && ValidateImportData()) return;
  // Runs for each page call, not just the first, so that listeners and the snapshot get the pages
  // added since.
  OnReadyShow();
  ready_shown_ = true;
}

void DocState::MarkFinishImport() {
  // A document that does not validate stays locked.
  if (ValidateImportData()) return;
  // Skipped when a page was shown before; the finish event then brings the complete document.
  if (!ready_shown_) OnReadyShow();
  OnImportFinish();
  ready_shown_ = true;
  // Set after the finish event, so a listener called by that event still finds editing off.
  editable_ = true;
  // The list serves only to transform further slices, and the import has none left.
  slice_revisions_.clear();
}

// Ends the import as MarkFinishImport does, but leaves import_error_ untouched and sends no
// validation error.
void DocState::MarkFinishImportWithoutValidate() {
  if (!ready_shown_) OnReadyShow();
  OnImportFinish();
  ready_shown_ = true;
  editable_ = true;
  slice_revisions_.clear();
}

// The partly imported content is dropped before the event is built from the document. Editing is
// then turned on, over an empty document.
void DocState::MarkImportError(ErrorRef error) {
  if (document_) document_->Clear();
  ready_shown_ = false;
  slice_revisions_.clear();
  editable_ = true;
  import_error_ = std::move(error);
  NotifyIOEvent(DocsChangeEventType::kImportFailed, import_error_);
}

// ---- Fixing ----

void FixExecuteInfo(const std::shared_ptr<Command>& command, const doc::Document& document) {
  // Metadata that is already there is kept. A document at revision 12 with length 40 gives the
  // command local revision 12 and base length 40; at revision -1 there is nothing to stamp, and
  // only the metadata object is ensured.
  if (!command->meta()) command->set_meta(std::make_shared<Command::Meta>());
  const int32_t revision = document.local_revision();
  if (revision == -1) return;
  command->set_local_rev(revision);
  doc::SetDocCommandBaseLen(*command, document.length());
}

// Replaces an earlier pending fix, whose id then no longer matches in FixDocument. The stamp ties
// the mutations to the document as it was validated.
void DocState::RecordFixedMutations(const doc::FixMutations& mutations) {
  auto fix = std::make_shared<doc::DocCommand>(pb::DocModifyText);
  fix->set_id(uniqueid::GenerateUniqueId(kFixIdLength));
  fix->set_mutations(mutations);
  FixExecuteInfo(fix, static_cast<const doc::Document&>(*document_));
  pending_fix_command_ = std::move(fix);
}

ErrorRef DocState::FixDocument(const std::string& id) {
  constexpr StateStage kStage = StateStage::kFixDocument;
  kLog.I("FixDocument id {}", id);
  // The id has to name the fix now pending, so that a request for a replaced one is turned down
  // with the document untouched.
  if (!pending_fix_command_ || pending_fix_command_->id() != id) {
    ReportExecuteState({kStage, ExecuteStage::kValidateCommand, 22, {}, 0, 0});
    return InvalidArgumentError();
  }
  kLog.I("FixDocument ExecuteWithoutUndo, cmd {}", Text(*pending_fix_command_));
  if (ErrorRef error = ExecuteWithoutUndo(pending_fix_command_)) {
    ReportExecuteState(Failure(kStage, ExecuteStage::kExecute, error, 0));
    return error;
  }
  // The fix reaches storage only after the repaired document passes; on a failure here it stays
  // pending and unsaved.
  if (ErrorRef error = ValidateDocsData(doc::FixedMode::kNoFix)) {
    PrintDebugInfo();
    ReportExecuteState(Failure(kStage, ExecuteStage::kValidateDocument, error, 0));
    return error;
  }
  storage_->SaveDocumentData(pending_fix_command_);
  // Executed and saved, the fix is no longer pending: editing and server changes resume.
  pending_fix_command_ = nullptr;
  ReportExecuteState({kStage, ExecuteStage::kEnd, 0, {}, 0, 0});
  return {};
}

void DocState::FixDocument(const std::string& id, const std::function<void(ErrorRef)>& done) {
  CHECK_NOT_FALSE(static_cast<bool>(done));
  done(FixDocument(id));
}

}  // namespace brevane::docs::core
