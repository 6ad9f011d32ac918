#include "converter/impexp/sheet_importer_state.h"

#include <utility>

#include "bedrock/logging/log.h"

namespace brevane::docs::converter {
namespace {

constexpr Logger kLogger{"SheetImporterState"};

}  // namespace

void SheetImporterState::Notify(std::shared_ptr<core::Command> command) {
  if (command == nullptr) return;
  ErrorOr<core::CommandExecuteResult> result = executor_.ExecuteCommand(*workbook_, *command);
  if (result.ok() || first_error_) return;
  kLogger.E("Command Execute Error {}", result.error->ToString());
  first_error_ = result.error.Clone();
}

void SheetImporterState::Notify(std::shared_ptr<core::ImportEvent> event) {
  if (event == nullptr) return;
  if (event->type == core::ImportEventType::kFirstSlice ||
      event->type == core::ImportEventType::kSlice) {
    slice_count_.fetch_add(1);
  }
}

}  // namespace brevane::docs::converter
