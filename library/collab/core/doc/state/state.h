// The document state: the one object through which a word document is changed: imported commands,
// local edits with their undo and redo, and the import's lifecycle.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string_view>
#include <vector>

#include "bedrock/error/error.h"
#include "collab/core/base/command/command.h"
#include "collab/core/base/designpattern/observer.h"
#include "collab/core/base/docs/docs.h"
#include "collab/core/base/event/docs_change_event.h"
#include "collab/core/common/storage/storage.h"
#include "collab/core/common/style/default_style.pb.h"
#include "collab/core/doc/command/executor/document_command_executor.h"
#include "collab/core/doc/state/execute_manager.h"
#include "collab/core/doc/validate/validator_context.h"

namespace brevane::docs::core {

inline constexpr ErrorConst kInvalidApplier{16001, "Invalid Applier."};
inline constexpr ErrorConst kInvalidStorage{16002, "Invalid Storage."};
inline constexpr ErrorConst kBlockEdit{16022, "Importing not edit"};
inline constexpr ErrorConst kImportValidationFailed{14035, "imported document is invalid"};

// Which kind of operation of a document state ran.
enum class StateStage : int32_t {
  kOpenServer = 0,
  kExecuteImportCmd = 1,
  kExecuteLocalCmd = 2,
  kUndo = 3,
  kRedo = 4,
  kExecuteServerChange = 5,
  kExecuteAcceptedCommit = 6,
  kFixDocument = 7,
};

// Which step of an operation was reached.
enum class ExecuteStage : int32_t {
  kLoadCommand = 0,
  kValidateCommand = 1,
  kTransform = 2,
  kExecute = 3,
  kApplyTemp = 4,
  kCollab = 5,
  kSaveCommand = 6,
  kValidateDocument = 7,
  kEnd = 8,
};

std::string_view DescribeStateStage(StateStage stage);
std::string_view DescribeExecuteStage(ExecuteStage stage);

// The outcome of one execution, as it is reported.
struct ExecuteState {
  StateStage state_stage = StateStage::kExecuteLocalCmd;
  ExecuteStage execute_stage = ExecuteStage::kEnd;
  int64_t code = 0;
  std::string msg;
  int32_t command_type = 0;
  int64_t cost = 0;  // steady-clock nanoseconds since the operation began; 0 for a failure
};

enum class CommandExecuteType : int32_t { kUndo = 1, kRedo = 2 };

// Builds the change events that a document state announces.
class DocsEventBuilder {
 public:
  virtual ~DocsEventBuilder() = default;
  // `local` for local edits, undo and redo; `revision` is the server revision or -1.
  virtual std::shared_ptr<DocsChangeEvent> BuildContentChangeEvent(
      const std::shared_ptr<Command>& command, const ChangeDiffList& diffs,
      const std::shared_ptr<Docs>& docs, bool local, int revision) = 0;
};

// A document state as its holders see it. An importer that is given one as its command listener
// has each command executed.
class State : public designpattern::Listener<Command> {
 public:
  virtual std::shared_ptr<Docs> document() const = 0;
  virtual void InitDocsMeta(const DocsMeta& meta) = 0;
  virtual void SetDefaultStyle(std::shared_ptr<style::DefaultStyle> style) = 0;

  // The import lifecycle: editing is locked while an import runs; the document can be shown once
  // its first page is complete; a failed import leaves it empty.
  virtual void MarkBeforeImport() = 0;
  virtual void MarkPaginationImport() = 0;
  virtual void MarkFinishImport() = 0;
  virtual void MarkImportError(ErrorRef error) = 0;
};

// Runs on its caller's thread; one state must not be driven from two threads at once.
class DocState final : public State {
 public:
  DocState(std::shared_ptr<Docs> docs, std::shared_ptr<doc::DocumentCommandExecutor> executor,
           std::shared_ptr<storage::Storage> storage = nullptr);

  // Executes one imported command. A command that fails leaves the document as it was, and the
  // failure is kept: import_error() answers the first.
  void Notify(std::shared_ptr<Command> command) override;

  // Executes one local edit: carried past what ran since the revision it was made against, then
  // handed to storage. Refused with kBlockEdit while an import runs.
  ErrorRef Execute(std::shared_ptr<Command> command);
  void Execute(std::shared_ptr<Command> command, const std::function<void(ErrorRef)>& done);

  bool CanUndo() const { return execute_manager_->CanUndo(); }
  bool CanRedo() const { return execute_manager_->CanRedo(); }
  // Undo or redo the next batch of local edits; nothing to do is success.
  ErrorRef Undo();
  void Undo(const std::function<void(ErrorRef)>& done);
  ErrorRef Redo();
  void Redo(const std::function<void(ErrorRef)>& done);

  // Change listeners; a listener registered twice hears each event twice. Null is refused.
  bool Regist(std::shared_ptr<designpattern::Listener<DocsChangeEvent>> listener);
  void UnRegist(const std::shared_ptr<designpattern::Listener<DocsChangeEvent>>& listener);
  void Notify(std::shared_ptr<DocsChangeEvent> event);
  void SetDocsChangeEventBuilder(std::shared_ptr<DocsEventBuilder> builder) {
    event_builder_ = std::move(builder);
  }
  // The snapshot carried by the latest content change event; null before the first.
  std::shared_ptr<Docs> cloned_document() const;

  ExecuteManager& execute_manager() { return *execute_manager_; }

  std::shared_ptr<Docs> document() const override { return document_; }
  void InitDocsMeta(const DocsMeta& meta) override { document_->set_docs_meta(meta); }
  // Sets the document's default style to the word part of `style`, or to an empty one.
  void SetDefaultStyle(std::shared_ptr<style::DefaultStyle> style) override;

  void MarkBeforeImport() override;
  void MarkPaginationImport() override { ready_shown_ = true; }
  void MarkFinishImport() override;
  void MarkImportError(ErrorRef error) override;

  // The executor's feature set type; kNoFeatureSet without an executor.
  FeatureSetType GetFeatureSetType() const;
  // Whether opened and imported data are validated; on unless switched off.
  bool OpenCheckEnabled() const { return open_check_enabled_; }
  void DisableOpenCheck() { open_check_enabled_ = false; }

  // kInvalidApplier without an executor, then kInvalidStorage without a storage.
  ErrorRef CheckPointer() const;

  bool editable() const { return editable_; }
  bool ready_shown() const { return ready_shown_; }
  // The failure that ended the last import, that of its first command that failed, or 14035 when
  // the imported document did not validate.
  const ErrorRef& import_error() const { return import_error_; }

 private:
  // Validates the imported document; a finding fails the import.
  ErrorRef ValidateImportData();

  ErrorRef BatchUndoRedo(const CommandList& commands, CommandExecuteType type);
  ErrorOr<CommandExecuteResult> DoUndoRedo(const std::shared_ptr<Command>& command,
                                           StateStage stage);
  // Hands the command to send and the temporary list to storage; the failure of the second.
  ErrorRef SaveCommands(const std::shared_ptr<Command>& command);
  void SaveDocumentData(std::shared_ptr<Command> command);
  ErrorOr<void> SaveTemporaryDocumentData(const CommandList& commands);
  void ReportExecuteState(const ExecuteState& state) const;
  void NotifyCommand(const std::shared_ptr<Command>& command, const ChangeDiffList& diffs,
                     bool local, int revision);
  ErrorRef ValidateDocsData(doc::FixedMode mode);
  doc::ValidateResult DoValidateDocs(const std::shared_ptr<Docs>& docs, doc::FixedMode mode) const;

  std::shared_ptr<Docs> document_;
  std::shared_ptr<doc::DocumentCommandExecutor> command_executor_;
  std::shared_ptr<storage::Storage> storage_;
  std::shared_ptr<ExecuteManager> execute_manager_;
  std::shared_ptr<DocsEventBuilder> event_builder_;
  mutable std::mutex listeners_mutex_;
  std::vector<std::shared_ptr<designpattern::Listener<DocsChangeEvent>>> change_listeners_;
  mutable std::mutex cloned_document_mutex_;
  std::shared_ptr<Docs> cloned_document_;
  int temp_saved_count_ = 0;
  bool temp_saved_ = false;
  bool ready_shown_ = false;
  bool editable_ = true;
  bool open_check_enabled_ = true;
  ErrorRef import_error_;
};

}  // namespace brevane::docs::core
