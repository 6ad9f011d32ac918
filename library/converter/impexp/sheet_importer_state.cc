#include "converter/impexp/sheet_importer_state.h"

#include <utility>

#include "bedrock/logging/log.h"

namespace brevane::docs::converter {
namespace {

constexpr Logger kLogger{"SheetImporterState"};

}  // namespace

void SheetImporterState::Notify(std::shared_ptr<core::Command> command) {
  if (command == nullptr) return;
  if (event_handler_ != nullptr) {
    pending_.push_back(std::move(command));
    return;
  }
  // The import answers its first failure whatever follows, so nothing more is executed: a
  // workbook refused for its size would otherwise go on growing towards it with every batch.
  if (first_error_) return;
  ErrorOr<core::CommandExecuteResult> result = executor_.ExecuteCommand(*workbook_, *command);
  if (!result.ok()) Record(result.error);
}

ErrorRef SheetImporterState::WriteCells(core::sheet::PlainCells& cells) {
  if (first_error_) return first_error_.Clone();
  ErrorRef error = executor_.ExecutePlainCells(*workbook_, cells);
  if (error) Record(error);
  return error;
}

void SheetImporterState::Record(const ErrorRef& error) {
  if (error->code == 0 || first_error_) return;
  kLogger.E("Command Execute Error {}", error->ToString());
  first_error_ = error.Clone();
}

void SheetImporterState::Notify(std::shared_ptr<core::ImportEvent> event) {
  if (event == nullptr) return;
  switch (event->type) {
    case core::ImportEventType::kFirstSlice:
    case core::ImportEventType::kSlice:
      slice_count_.fetch_add(1);
      if (event_handler_ == nullptr) return;
      event_handler_->Process(std::exchange(pending_, {}));
      return;
    // A failed import ends with the job's failure frame alone: a last slice, which says that the
    // workbook is whole, would come before it with code 0.
    case core::ImportEventType::kEnd:
      if (event_handler_ == nullptr || import_finished_) return;
      import_finished_ = true;
      event_handler_->Process(std::exchange(pending_, {}));
      return;
    default:
      return;
  }
}

}  // namespace brevane::docs::converter
