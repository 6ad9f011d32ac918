#include "collab/core/doc/state/state.h"

#include <utility>

#include "bedrock/logging/log.h"
#include "collab/core/doc/document/document.h"
#include "collab/core/doc/validate/document_validator.h"

namespace brevane::docs::core {
namespace {

constexpr Logger kLog{"DocState"};

}  // namespace

DocState::DocState(std::shared_ptr<Docs> docs,
                   std::shared_ptr<doc::DocumentCommandExecutor> executor,
                   std::shared_ptr<storage::Storage> storage)
    : document_(std::move(docs)),
      command_executor_(std::move(executor)),
      storage_(std::move(storage)) {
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
