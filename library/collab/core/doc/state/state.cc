#include "collab/core/doc/state/state.h"

#include <algorithm>
#include <chrono>
#include <utility>

#include "bedrock/intrinsic/check.h"
#include "bedrock/lexconv/utf.h"
#include "bedrock/logging/log.h"
#include "collab/core/common/report/stopwatch.h"
#include "collab/core/doc/command/doc_command.h"
#include "collab/core/doc/command/serializer/serializer.h"
#include "collab/core/doc/document/document.h"
#include "collab/core/doc/validate/document_validator.h"

namespace brevane::docs::core {
namespace {

constexpr Logger kLog{"DocState"};

constexpr ErrorConst kTemporaryNotKept{16019, "invalid collab command"};

namespace pb = doc::command::pb;

int32_t WordType(const Command& command) {
  const auto* word = dynamic_cast<const doc::DocCommand*>(&command);
  return word ? static_cast<int32_t>(word->type()) : 0;
}

ExecuteState Failure(StateStage state, ExecuteStage step, const ErrorRef& error,
                     int32_t command_type) {
  return {state, step, error.code(), error->message, command_type, 0};
}

ExecuteState Success(StateStage state, int32_t command_type, Stopwatch& stopwatch) {
  return {state, ExecuteStage::kEnd, 0, {}, command_type, stopwatch.Lap({}).since_start.count()};
}

}  // namespace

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

DocState::DocState(std::shared_ptr<Docs> docs,
                   std::shared_ptr<doc::DocumentCommandExecutor> executor,
                   std::shared_ptr<storage::Storage> storage)
    : document_(std::move(docs)),
      command_executor_(std::move(executor)),
      storage_(std::move(storage)),
      execute_manager_(std::make_shared<ExecuteManager>(document_, command_executor_)) {
  kLog.D("DocState Init");
  if (!command_executor_) return;
  // The executor validates what each command changed against its own feature set.
  command_executor_->set_range_validator(
      [executor = command_executor_.get()](const doc::Document& document,
                                           const ChangeDiffList& diffs) {
        return doc::ValidateDocumentRanges(document, diffs, executor->feature_set_type(),
                                           executor->feature_set(), executor->validate_option());
      });
}

FeatureSetType DocState::GetFeatureSetType() const {
  return command_executor_ ? command_executor_->feature_set_type() : FeatureSetType::kNoFeatureSet;
}

doc::ValidateResult DocState::DoValidateDocs(const std::shared_ptr<Docs>& docs,
                                             doc::FixedMode mode) const {
  std::optional<doc::DocFeatureSet> feature_set;
  if (command_executor_) feature_set = command_executor_->feature_set();
  return doc::ValidateDocs(docs, GetFeatureSetType(), std::move(feature_set), mode);
}

ErrorRef DocState::ValidateDocsData(doc::FixedMode mode) {
  if (!open_check_enabled_) return {};
  doc::ValidateResult outcome = DoValidateDocs(document_, mode);
  if (outcome.result.ok()) return {};
  kLog.E("Docs Validate Error {}", outcome.result->ToString());
  return std::move(outcome.result);
}

ErrorRef DocState::ValidateImportData() {
  // An import that already failed is not worth the walk.
  if (!import_error_.ok()) return {};
  ErrorRef failure = ValidateDocsData(doc::FixedMode::kNoFix);
  if (!failure) return {};
  import_error_ = kImportValidationFailed(failure->ToString());
  return failure;
}

ErrorRef DocState::CheckPointer() const {
  if (!command_executor_) return kInvalidApplier();
  if (!storage_) return kInvalidStorage();
  return {};
}

void DocState::Notify(std::shared_ptr<Command> command) {
  if (!command || !document_) return;
  ErrorRef error = CheckPointer();
  if (error.ok()) error = ErrorOf(command_executor_->ExecuteCommand(*document_, *command));
  if (error.ok()) return;
  kLog.E("execute import command failed: {}", error->ToString());
  if (import_error_.ok()) import_error_ = std::move(error);
}

ErrorRef DocState::Execute(std::shared_ptr<Command> command) {
  constexpr StateStage kStage = StateStage::kExecuteLocalCmd;
  Stopwatch stopwatch;
  kLog.I("DocState::Execute: {}",
         command ? lexconv::ToU8String(doc::CommandToString(*command)) : std::string("null"));
  if (ErrorRef error = CheckPointer()) {
    ReportExecuteState(Failure(kStage, ExecuteStage::kValidateCommand, error, 0));
    return error;
  }
  if (!command || command->mutations().empty()) return {};
  if (!editable_) return kBlockEdit();
  const int32_t type = WordType(*command);
  // Temporary text is kept by the collaboration bookkeeping, which this state does not run yet:
  // such a command is refused before it changes anything.
  if (command->temporary()) {
    ErrorRef error = kTemporaryNotKept("temporary commands are not kept");
    ReportExecuteState(Failure(kStage, ExecuteStage::kValidateCommand, error, type));
    return error;
  }
  auto executable = execute_manager_->TransformToExecutableCommand(std::move(command));
  if (!executable.ok()) {
    ReportExecuteState(Failure(kStage, ExecuteStage::kTransform, executable.error, type));
    return std::move(executable.error);
  }
  command = std::move(*executable);
  if (command->mutations().empty()) return {};
  auto result = execute_manager_->ExecuteFromLocal(command);
  if (!result.ok()) {
    ReportExecuteState(Failure(kStage, ExecuteStage::kExecute, result.error, type));
    return std::move(result.error);
  }
  if (ErrorRef error = SaveCommands(command->Copy())) {
    ReportExecuteState(Failure(kStage, ExecuteStage::kSaveCommand, error, type));
    return error;
  }
  ReportExecuteState(Success(kStage, type, stopwatch));
  NotifyCommand(command, result->change_diffs, true, -1);
  return {};
}

void DocState::Execute(std::shared_ptr<Command> command,
                       const std::function<void(ErrorRef)>& done) {
  CHECK_NOT_FALSE(static_cast<bool>(done));
  done(Execute(std::move(command)));
}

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
      merged = command->Copy();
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
// the reverse differ.
ErrorOr<CommandExecuteResult> DocState::DoUndoRedo(const std::shared_ptr<Command>& command,
                                                   StateStage stage) {
  const bool undo = stage == StateStage::kUndo;
  Stopwatch stopwatch;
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
  if (ErrorRef error = SaveCommands(command->Copy())) {
    ReportExecuteState(Failure(stage, ExecuteStage::kSaveCommand, error, 0));
    return error;
  }
  ReportExecuteState(Success(stage, 0, stopwatch));
  return result;
}

ErrorRef DocState::SaveCommands(const std::shared_ptr<Command>& command) {
  // No temporary text is kept, so the command to send is the command itself and the temporary
  // list is empty.
  kLog.I("SaveDocumentData: {}", lexconv::ToU8String(doc::CommandToString(*command)));
  SaveDocumentData(command);
  return ErrorOf(SaveTemporaryDocumentData({}));
}

void DocState::SaveDocumentData(std::shared_ptr<Command> command) {
  if (auto* word = dynamic_cast<doc::DocCommand*>(command.get());
      word && word->type() == pb::DocComposeText) {
    word->set_type(pb::DocInsertText);
  }
  storage_->SaveDocumentData(std::move(command));
}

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
}

void DocState::NotifyCommand(const std::shared_ptr<Command>& command, const ChangeDiffList& diffs,
                             bool local, int revision) {
  if (!event_builder_) return;
  std::shared_ptr<DocsChangeEvent> event =
      event_builder_->BuildContentChangeEvent(command, diffs, document_, local, revision);
  if (!event) return;
  {
    std::lock_guard lock(cloned_document_mutex_);
    cloned_document_ = event->docs;
  }
  Notify(std::move(event));
}

std::shared_ptr<Docs> DocState::cloned_document() const {
  std::lock_guard lock(cloned_document_mutex_);
  return cloned_document_;
}

bool DocState::Regist(std::shared_ptr<designpattern::Listener<DocsChangeEvent>> listener) {
  if (!listener) return false;
  std::lock_guard lock(listeners_mutex_);
  change_listeners_.push_back(std::move(listener));
  return true;
}

void DocState::UnRegist(const std::shared_ptr<designpattern::Listener<DocsChangeEvent>>& listener) {
  std::lock_guard lock(listeners_mutex_);
  std::erase(change_listeners_, listener);
}

void DocState::Notify(std::shared_ptr<DocsChangeEvent> event) {
  std::vector<std::shared_ptr<designpattern::Listener<DocsChangeEvent>>> listeners;
  {
    std::lock_guard lock(listeners_mutex_);
    listeners = change_listeners_;
  }
  for (const auto& listener : listeners) listener->Notify(event);
}

void DocState::SetDefaultStyle(std::shared_ptr<style::DefaultStyle> style) {
  auto* document = dynamic_cast<doc::Document*>(document_.get());
  if (!document) return;
  (void)document->set_default_style(style && style->has_doc() ? style->doc()
                                                              : style::DocDefaultStyle());
}

void DocState::MarkBeforeImport() {
  ready_shown_ = false;
  editable_ = false;
  import_error_ = nullptr;
}

void DocState::MarkFinishImport() {
  // A document that does not validate stays locked.
  if (ValidateImportData()) return;
  ready_shown_ = true;
  editable_ = true;
}

void DocState::MarkImportError(ErrorRef error) {
  if (document_) document_->Clear();
  ready_shown_ = false;
  editable_ = true;
  import_error_ = std::move(error);
}

}  // namespace brevane::docs::core
