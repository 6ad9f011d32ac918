#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "bedrock/error/error_or.h"
#include "collab/core/base/command/command_executor.h"
#include "collab/core/doc/command/doc_command.h"
#include "collab/core/doc/command/verification/feature_set.h"
#include "collab/core/doc/mutation/apply/mutation_kinds.h"
#include "collab/core/doc/mutation/doc_permission.h"
#include "collab/core/doc/structure/control_repairs.h"
#include "collab/core/doc/structure/structure_judge.h"
#include "collab/core/doc/structure/structure_walk.h"

namespace brevane::docs::core::doc {

class Document;

// Hears of every command that an executor runs, and of each of its mutations.
class DocumentExecutorObserver {
 public:
  virtual ~DocumentExecutorObserver() = default;

  virtual void BeforeCommandExecute(const Document& document, const DocCommand& command) {}
  // After the document has been restored from a failure. Not called for a command that ran out of
  // time.
  virtual void AfterCommandExecute(const Document& document, const DocCommand& command,
                                   const ErrorOr<CommandExecuteResult>& result) {}

  virtual void BeforeMutationApply(const Document& document, const DocMutation& mutation) {}
  // Not called for a mutation that failed.
  virtual void AfterMutationApply(const Document& document, const DocMutation& mutation,
                                  const ErrorOr<ChangeDiffList>& result) {}
};

// What holds for one execution. All of it is borrowed, and may be left out.
struct ExecuteContext {
  // Null lets the command change anything.
  const DocPermission* permission = nullptr;
  // In place of the one in the executor's options.
  const TimeWatcher* time_watcher = nullptr;
  std::vector<DocumentExecutorObserver*> observers;
};

// Applies DocCommands to a Document, a mutation at a time, and gives those that have no base length
// the one they meet. An empty mutation changes nothing, and a multi mutation stands for its
// members. A command fails with the error of its first mutation that is invalid (code 16024, with
// options().check_mutations), is not permitted (11100) or cannot be applied, or with TimedOutError
// once its time limit has passed before a mutation.
//
// With options().rollback_enabled, or when an undo command is asked for, a command that fails
// leaves the document exactly as it was. Otherwise the mutations before the failure stay applied.
//
//   DocumentCommandExecutor executor;
//   ErrorOr<CommandExecuteResult> result = executor.ExecuteCommand(document, command);
class DocumentCommandExecutor : public CommandExecutor {
 public:
  // Judges the parts of a document that a command has changed.
  using RangeValidator = std::function<ErrorRef(const Document&, const ChangeDiffList&)>;

  // `docs` must be a Document and `command` a DocCommand.
  ErrorOr<CommandExecuteResult> ExecuteCommand(Docs& docs, Command& command) override;
  ErrorOr<CommandExecuteResult> ExecuteCommand(Docs& docs, Command& command,
                                               const ExecuteContext& context);

  // The result also holds the undo command: a DocRedo for a DocUndo and a DocUndo otherwise, with
  // a copy of the command's metadata, its extras, and the reverses of its mutations (last first).
  // mutation/apply/mutation_kinds.h says what they restore.
  ErrorOr<CommandExecuteResult> ExecuteCommandWithUndo(Docs& docs, Command& command) override;
  ErrorOr<CommandExecuteResult> ExecuteCommandWithUndo(Docs& docs, Command& command,
                                                       const ExecuteContext& context);

  // As ExecuteCommand without a context, for a command that is not needed afterwards, such as one
  // read from a model file: a mutation may hand what it carries to the document, and is released
  // once applied, so that the command's memory goes as it runs. The command is left without
  // mutations, whatever the result. A refusal names the mutation by its place in the command,
  // counted from `first_index`: that of the command's first mutation in the whole of which it is a
  // part.
  ErrorOr<CommandExecuteResult> ExecuteCommandConsuming(Document& document, DocCommand&& command,
                                                        size_t first_index = 0);

  // Without permission, time limit or observers. A finding of the validator always fails it.
  ErrorRef TryExecuteSlicePasteWithRollback(Docs& docs, Command& command) override;

  // What options().validate_after_execute runs; without one, no validation runs. The validators
  // build their fixes from commands, so they lie above this layer and hand themselves in.
  void set_range_validator(RangeValidator validator) { range_validator_ = std::move(validator); }

  // Whether each command is judged, after its last mutation, by the structure that it leaves around
  // what it changed (structure/structure_judge.h): one that the export could not write fails
  // (16024), naming the last mutation that changed there, and what a judgement repairs is told in
  // repairs(). Off unless set: a command that builds a document passes through states that cannot
  // be written.
  void set_judges_structure(bool judges) { judges_structure_ = judges; }
  // What the judgement of the last command repaired, a line each; empty after any other.
  const std::vector<std::string>& repairs() const { return repairs_; }
  // The marks of controls that those repairs moved, in the order moved, after the command's own
  // changes: the text of the one who sent the command holds them where it put them.
  const std::vector<MarkMove>& moved_marks() const { return moved_marks_; }
  // Where the judgement keeps what its repairs changed (the cells whose vertical merges it
  // repaired, the tracked changes that it cut at a mark), so that a later command which makes
  // them whole again gives them back as they were: the executor's own unless set, as for commands
  // that reach it through more than one executor. Null is not allowed.
  void set_repair_memory(RepairMemory* memory) { memory_ = memory; }

  // The feature set that the document is held to, for the validators and the document state.
  // kFullFeatureSet unless set; a custom set replaces the one of the type.
  FeatureSetType feature_set_type() const { return feature_set_type_; }
  void set_feature_set_type(FeatureSetType type) { feature_set_type_ = type; }
  const std::optional<DocFeatureSet>& feature_set() const { return feature_set_; }
  void set_feature_set(std::optional<DocFeatureSet> set) { feature_set_ = std::move(set); }
  // Passed to the range validator: leave out the check that text is not in a place-holder run.
  bool validate_option() const { return validate_option_; }
  void set_validate_option(bool skip_placeholder_run_check) {
    validate_option_ = skip_placeholder_run_check;
  }

 private:
  struct Run;

  ErrorOr<CommandExecuteResult> ExecuteCommandInternal(Document& document, DocCommand& command,
                                                       const ExecuteContext& context,
                                                       bool with_undo, bool consume = false,
                                                       size_t first_index = 0);
  ErrorOr<CommandExecuteResult> ApplyMutations(Run& run) const;

  // Null when no validator is set.
  ErrorRef DoValidate(const Document& document, const ChangeDiffList& diffs) const;

  RangeValidator range_validator_;
  bool judges_structure_ = false;
  mutable std::vector<std::string> repairs_;
  mutable std::vector<MarkMove> moved_marks_;
  // What the judgements repaired, on the document's text as it stands, through the commands that
  // follow (JudgeStructure): the executor's own, or that handed in.
  mutable RepairMemory own_memory_;
  RepairMemory* memory_ = &own_memory_;
  FeatureSetType feature_set_type_ = FeatureSetType::kFullFeatureSet;
  std::optional<DocFeatureSet> feature_set_;
  bool validate_option_ = false;
};

}  // namespace brevane::docs::core::doc
