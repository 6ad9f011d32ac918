// The document state: the one object through which a word document is changed: imported commands,
// local edits with their undo and redo, and the import's lifecycle.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bedrock/error/error.h"
#include "collab/core/base/command/command.h"
#include "collab/core/base/designpattern/observer.h"
#include "collab/core/base/docs/docs.h"
#include "collab/core/base/event/docs_change_event.h"
#include "collab/core/base/event/docs_event_builder.h"
#include "collab/core/common/context/docs_context.h"
#include "collab/core/common/report/reporter.h"
#include "collab/core/common/storage/storage.h"
#include "collab/core/common/style/default_style.pb.h"
#include "collab/core/doc/command/executor/document_command_executor.h"
#include "collab/core/doc/command/verification/command_verification.h"
#include "collab/core/doc/state/collab_manager.h"
#include "collab/core/doc/state/error_event.h"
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

// One piece of a paste cut into pieces, its positions counted as if all earlier pieces were in.
struct PasteCommands {
  std::shared_ptr<Command> cmd;  // never null
  CommandList extra_cmds;        // carried along, not read
};

using ChangeListener = designpattern::Listener<DocsChangeEvent>;
using ErrorListener = designpattern::Listener<DocsErrorEvent>;

// A document state as its holders see it. An importer that is given one as its command listener
// has each command executed; a storage that is given one as its listener has its events handled.
class State : public designpattern::Listener<Command>,
              public designpattern::Listener<storage::EditDataEvent>,
              public designpattern::Listener<storage::DocumentMetaEvent>,
              public designpattern::Subject<DocsChangeEvent>,
              public designpattern::Subject<DocsErrorEvent> {
 public:
  using designpattern::Listener<Command>::Notify;
  using designpattern::Listener<storage::EditDataEvent>::Notify;
  using designpattern::Listener<storage::DocumentMetaEvent>::Notify;
  using designpattern::Subject<DocsChangeEvent>::Notify;
  using designpattern::Subject<DocsErrorEvent>::Notify;
  using designpattern::Subject<DocsChangeEvent>::Regist;
  using designpattern::Subject<DocsErrorEvent>::Regist;

  virtual std::shared_ptr<Docs> document() const = 0;
  virtual void InitDocsMeta(const DocsMeta& meta) = 0;
  virtual void SetDefaultStyle(std::shared_ptr<style::DefaultStyle> style) = 0;

  virtual ErrorRef Execute(std::shared_ptr<Command> command) = 0;
  virtual ErrorRef ExecuteSlicePaste(std::vector<PasteCommands> pastes) = 0;
  virtual ErrorRef ExecuteWithoutUndo(std::shared_ptr<Command> command) = 0;
  virtual bool CanUndo() const = 0;
  virtual ErrorRef Undo() = 0;
  virtual bool CanRedo() const = 0;
  virtual ErrorRef Redo() = 0;
  virtual ErrorOr<std::vector<std::shared_ptr<const Command>>> GetExecutedCmds(
      int from_rev, int to_rev) const = 0;
  virtual ErrorRef FixDocument(const std::string& id) = 0;
  virtual void UnRegist(const std::shared_ptr<ChangeListener>& listener) = 0;
  virtual void UnRegist(const std::shared_ptr<ErrorListener>& listener) = 0;

  // The import lifecycle: editing is locked while an import runs; the document can be shown once
  // its first page is complete; a failed import leaves it empty.
  virtual void MarkBeforeImport() = 0;
  virtual void MarkPaginationImport() = 0;
  virtual void MarkFinishImport() = 0;
  virtual void MarkImportError(ErrorRef error) = 0;
};

// Runs on its caller's thread; one state must not be driven from two threads at once. Every way
// a command arrives (imported, local, undo, redo, server change, accepted commit, open, paste)
// runs through the execute manager, whose executor leaves the document as it was when a command
// fails.
class DocState final : public State {
 public:
  using State::Notify;
  using State::Regist;

  DocState(std::shared_ptr<Docs> docs, std::shared_ptr<doc::DocumentCommandExecutor> executor,
           std::shared_ptr<storage::Storage> storage = nullptr);
  ~DocState() override;

  // Executes one imported command: stamped with the local revision of the import, carried past
  // the commands of the slice import made since that revision, recorded, reported and announced.
  // A command that fails leaves the document as it was and goes to the error listeners; the
  // failure is kept: import_error() answers the first.
  void Notify(std::shared_ptr<Command> command) override;

  // Executes one local edit: carried past what ran since the revision it was made against, then
  // the command to send and the temporary commands go to storage. Refused with kBlockEdit while an
  // import runs or a fix is pending.
  ErrorRef Execute(std::shared_ptr<Command> command) override;
  void Execute(std::shared_ptr<Command> command, const std::function<void(ErrorRef)>& done);
  // The pieces that apply on their own run as one local paste; 11012 when none does.
  ErrorRef ExecuteSlicePaste(std::vector<PasteCommands> pastes) override;
  void ExecuteSlicePaste(std::vector<PasteCommands> pastes,
                         const std::function<void(ErrorRef)>& done);
  // Applies the command and nothing else: no transform, undo, revision, report, event or storage.
  ErrorRef ExecuteWithoutUndo(std::shared_ptr<Command> command) override;

  bool CanUndo() const override { return execute_manager_->CanUndo(); }
  bool CanRedo() const override { return execute_manager_->CanRedo(); }
  // Undo or redo the next batch of local edits; nothing to do is success.
  ErrorRef Undo() override;
  void Undo(const std::function<void(ErrorRef)>& done);
  ErrorRef Redo() override;
  void Redo(const std::function<void(ErrorRef)>& done);

  // The commands executed at revisions [from_rev, to_rev): 22 for negative or reversed bounds,
  // 11019 for the first revision no longer held. Never a partial list.
  ErrorOr<std::vector<std::shared_ptr<const Command>>> GetExecutedCmds(int from_rev,
                                                                       int to_rev) const override;

  // Storage events: an accepted commit, a server change or an open. Dropped without an executor
  // or a storage.
  void Notify(std::shared_ptr<storage::EditDataEvent> event) override;
  void Notify(std::shared_ptr<storage::DocumentMetaEvent> event) override;

  // Listeners; one registered twice hears each event twice. Null is refused.
  bool Regist(std::shared_ptr<ChangeListener> listener) override;
  void UnRegist(const std::shared_ptr<ChangeListener>& listener) override;
  void Notify(std::shared_ptr<DocsChangeEvent> event) override;
  bool Regist(std::shared_ptr<ErrorListener> listener) override;
  void UnRegist(const std::shared_ptr<ErrorListener>& listener) override;
  void Notify(std::shared_ptr<DocsErrorEvent> event) override;
  // The executor of every later command, in the execute manager too; it validates what each
  // command changed against its own feature set.
  void SetCommandExecutor(std::shared_ptr<doc::DocumentCommandExecutor> executor);
  // Empties the commands kept by revision, as destruction does.
  void Destroy();
  // Drops the kept commands before `revision` when that is kept, or all of them when `revision` is
  // not above 0 or lies behind every kept one; otherwise keeps them all.
  void ClearCommands(int revision);
  void SetDocsChangeEventBuilder(std::shared_ptr<DocsEventBuilder> builder) {
    event_builder_ = std::move(builder);
  }
  // The runtime context: its reporter receives the execute states and the open stages, its
  // configuration allows edits during an import and repairs on open.
  void SetDocsContext(std::shared_ptr<DocsContext> context) { docs_context_ = std::move(context); }
  // Sets up change events and the built-in default style, and marks the start of an import.
  void Init(std::shared_ptr<DocsEventBuilder> builder, std::shared_ptr<ChangeListener> listener);
  // The snapshot carried by the latest content change event; null before the first.
  std::shared_ptr<Docs> cloned_document() const;
  void set_cloned_document(std::shared_ptr<Docs> document);

  ExecuteManager& execute_manager() { return *execute_manager_; }
  CollabManager& collab_manager() { return *collab_manager_; }
  // A copy of the temporary commands applied now.
  CommandList GetLocalCommands() const { return collab_manager_->temp_cmds(); }
  void UpdateCachedCmdRevision(int64_t revision) {
    execute_manager_->UpdateCachedCmdRevision(revision);
  }
  void ClearExecuteCmds() { execute_manager_->ClearExecutedCommands(); }
  void PrintDebugInfo() const;
  // The meta record's JSON form; "{serialized failed}" when it cannot be serialised.
  static std::u16string MetaToString(const std::shared_ptr<Command::Meta>& meta);

  std::shared_ptr<Docs> document() const override { return document_; }
  // Gives the document its identity and announces it.
  void InitDocsMeta(const DocsMeta& meta) override;
  // Merges the word part of `style` into the document's default style, and announces it.
  void SetDefaultStyle(std::shared_ptr<style::DefaultStyle> style) override;

  void MarkBeforeImport() override;
  void MarkPaginationImport() override;
  void MarkFinishImport() override;
  void MarkImportError(ErrorRef error) override;

  // Repairs the document with the pending fix whose id an error event named, then hands the fix
  // to storage. 22 when `id` is not the pending fix's.
  ErrorRef FixDocument(const std::string& id) override;
  void FixDocument(const std::string& id, const std::function<void(ErrorRef)>& done);
  // The fix that validation asks for, or null.
  const std::shared_ptr<Command>& pending_fix_command() const { return pending_fix_command_; }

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

  // The error event of a failure of a storage event of `type` (4: of an imported command).
  std::shared_ptr<DocsErrorEvent> BuildDocsErrorEvent(ErrorRef error,
                                                      storage::EditDataEventType type,
                                                      int revision) const;
  // Tells the error listeners of `error`, with the document's type and no revision.
  void NotifyErrorEvent(ErrorRef error);

 private:
  struct SlicePasteContext;

  // Validates the imported document; a finding fails the import.
  ErrorRef ValidateImportData();

  ErrorRef BatchUndoRedo(const CommandList& commands, CommandExecuteType type);
  ErrorOr<CommandExecuteResult> DoUndoRedo(const std::shared_ptr<Command>& command,
                                           StateStage stage);
  // What the collaboration step logs for each of its callers: the text before the command to
  // send, the text before a temporary list that is logged before it is saved (none when empty),
  // and whether the save of a temporary command says that there is no command to send.
  struct CollabLogs {
    std::string_view pending;
    std::string_view temporaries;
    bool no_cmd;
  };
  static const CollabLogs kExecuteLogs;
  static const CollabLogs kUndoLogs;
  static const CollabLogs kRedoLogs;
  // The collaboration step after a local execution, then storage: the failure and the step that
  // failed.
  std::pair<ErrorRef, ExecuteStage> CollabAndSave(const std::shared_ptr<Docs>& before,
                                                  const std::shared_ptr<Command>& command,
                                                  const CollabLogs& logs);
  void SaveDocumentData(std::shared_ptr<Command> command);
  ErrorOr<void> SaveTemporaryDocumentData(const CommandList& commands);
  void ReportExecuteState(const ExecuteState& state) const;
  ReportEvent BuildReportEvent(const ExecuteState& state) const;
  // Sends an open-document stage to the context's reporter, when there is one.
  void ReportOpenDocStage(OpenDocStage stage) const;
  // Local edits are accepted: no import runs or the context allows edits during one, and no fix
  // is pending.
  bool AcceptsLocalEdits() const {
    return (editable_ || (docs_context_ && docs_context_->SliceImportEditable())) &&
           !pending_fix_command_;
  }
  void NotifyCommand(const std::shared_ptr<Command>& command, const ChangeDiffList& diffs,
                     bool local, int revision);
  void NotifyResourceCommand(const std::shared_ptr<Command>& command, const ChangeDiffList& diffs);
  void NotifyServerRevisionChange(int revision);
  void NotifyIOEvent(DocsChangeEventType type, const ErrorRef& error);
  ErrorRef NotifyEditApplyError(ErrorRef error);
  bool HasTemporaries() const { return !collab_manager_->temp_cmds().empty(); }
  std::shared_ptr<Docs> Snapshot(const Command& command) const;

  // Storage flows.
  void HandleServerEvent(const storage::EditDataEvent& event);
  void HandleOpen(const storage::EditDataEvent& event);
  ErrorRef ExecuteFromOpen(const CommandList& commands, const CommandList& temp_commands,
                           int revision);
  ErrorOr<std::vector<std::shared_ptr<DocsChangeEvent>>> TransformOpenAndExecute(
      const CommandList& commands, const CommandList& temp_commands);
  ErrorOr<storage::CollabResult> ExecuteFromServerChange(
      const std::vector<storage::ServerCollabResult>& results, int revision);
  ErrorOr<storage::CollabResult> ExecuteFromAccepted(
      const std::vector<storage::ServerCollabResult>& results, int revision);
  // Loads the storage's unaccepted commands and sets the collaboration state from them; a failure
  // is reported at `stage`.
  ErrorRef LoadUnaccepted(CommandList& committing, CommandList& uncommitted, StateStage stage);
  // The missed changes merged, carried past everything local and executed; `revision` announced.
  ErrorOr<ServerChangeCommandResult> ApplyMissed(const CommandList& missed,
                                                 const CommandList& committing,
                                                 const CommandList& uncommitted, StateStage stage,
                                                 int revision);
  ErrorRef ValidCommandList(const CommandList& commands, int32_t code, ValidateCmdMode mode);
  ErrorOr<void> CheckAndNotifyUnsupportedFeatures(const CommandList& commands);
  void MarkFinishImportWithoutValidate();
  void OnReadyShow();
  void OnImportFinish();

  ErrorRef ValidateDocsData(doc::FixedMode mode);
  doc::ValidateResult DoValidateDocs(const std::shared_ptr<Docs>& docs, doc::FixedMode mode) const;
  void RecordFixedMutations(const doc::FixMutations& mutations);

  ErrorRef CheckPasteSlice(const std::shared_ptr<Command>& command);
  ErrorRef DoOnePiecePasteRequest(SlicePasteContext& context);
  ErrorRef DoValidatedSlicePasteRequest(std::vector<PasteCommands>& validated);

  void BindCommandExecutor();

  std::shared_ptr<Docs> document_;
  std::shared_ptr<doc::DocumentCommandExecutor> command_executor_;
  std::shared_ptr<storage::Storage> storage_;
  std::shared_ptr<ExecuteManager> execute_manager_;
  std::shared_ptr<CollabManager> collab_manager_;
  std::shared_ptr<DocsEventBuilder> event_builder_;
  std::shared_ptr<DocsContext> docs_context_;
  mutable std::mutex listeners_mutex_;
  std::vector<std::shared_ptr<ChangeListener>> change_listeners_;
  std::vector<std::shared_ptr<ErrorListener>> error_listeners_;
  // Commands by revision, for hosts that keep them here; nothing in the state fills it.
  std::shared_mutex commands_mutex_;
  std::map<int, std::shared_ptr<Command>> commands_;
  mutable std::mutex cloned_document_mutex_;
  std::shared_ptr<Docs> cloned_document_;
  std::shared_ptr<Command> pending_fix_command_;
  // The local revision that the next imported command is made against.
  int local_rev_ = 0;
  // The commands of the current slice import that later imported commands are carried past;
  // emptied when an import ends.
  CommandList slice_revisions_;
  int temp_saved_count_ = 0;
  bool temp_saved_ = false;
  bool ready_shown_ = false;
  bool editable_ = true;
  bool open_check_enabled_ = true;
  ErrorRef import_error_;
};

// The rule of DocState::ClearCommands on a map of commands by revision.
void ClearCommandsBefore(std::map<int, std::shared_ptr<Command>>& commands, int revision);

// Stamps the document's local revision on `command`, and base lengths from its text length on
// every mutation without one. Nothing is stamped while the document has no revision (-1).
void FixExecuteInfo(const std::shared_ptr<Command>& command, const doc::Document& document);

// Shifts every position of the command's mutations by `offset`, in place: the mutation objects
// are replaced by moved copies.
void FixCmdOffset(const std::shared_ptr<Command>& command, int64_t offset);
// The summed length of the command's text insertions, in UTF-16 units.
uint64_t CalculateCmdLength(const std::shared_ptr<Command>& command);

// Splits the commands of server results into missed changes (kind 1) and the others; composed
// text becomes inserted text.
void ParseServerCollabs(CommandList& missed, CommandList& others,
                        const std::vector<storage::ServerCollabResult>& results);
// One command for a non-empty list: the command itself, or a copy of the first holding the
// mutations of all.
std::shared_ptr<Command> MergeMissChange(const CommandList& commands);

}  // namespace brevane::docs::core
