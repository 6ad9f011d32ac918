#include "collab/core/doc/state/state.h"

#include <utility>

#include "bedrock/logging/log.h"
#include "collab/core/doc/document/document.h"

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
