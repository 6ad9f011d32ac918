// What a spreadsheet import runs against: the workbook it builds, and the executor of the
// importer's commands.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "bedrock/error/error.h"
#include "collab/core/base/command/import_event.h"
#include "collab/core/sheet/command/executor/workbook_command_executor.h"
#include "collab/core/sheet/workbook/workbook.h"
#include "collab/ooxml/io/importer/base/sender.h"
#include "collab/ooxml/io/spreadsheet/importer/committer/cell_batch_listener.h"
#include "converter/base/import_event_handler.h"

namespace brevane::docs::converter {

// Executes every command that the importer sends on its workbook. A failing command is recorded,
// the first one kept, and the import goes on without executing anything more; the import then
// answers that failure rather than a workbook without the command. With an event handler (a
// streamed import) the commands are not executed but handed to the handler in batches: those
// committed before each completed portion, and the rest once the import has ended, successfully or
// not.
class SheetImporterState final : public ooxml::importer::CommandListener,
                                 public ooxml::importer::ImportEventListener,
                                 public ooxml::importer::sheet::CellBatchListener {
 public:
  SheetImporterState() : workbook_(std::make_shared<core::sheet::Workbook>()) {}

  void Notify(std::shared_ptr<core::Command> command) override;
  void Notify(std::shared_ptr<core::ImportEvent> event) override;
  // Batches of plain cells are written as they come, unless the commands are handed out.
  bool TakesCellBatches() const override { return event_handler_ == nullptr; }
  ErrorRef WriteCells(core::sheet::PlainCells& cells) override;

  const std::shared_ptr<core::sheet::Workbook>& document() const { return workbook_; }
  // The handler that a streamed import answers through; null for an import that is answered whole.
  const std::shared_ptr<ImportEventHandler>& event_handler() const { return event_handler_; }
  void set_event_handler(std::shared_ptr<ImportEventHandler> handler) {
    event_handler_ = std::move(handler);
  }
  // The first command that failed; null while none has.
  const ErrorRef& first_error() const { return first_error_; }
  // The slices of worksheets completed so far.
  uint64_t slice_count() const { return slice_count_.load(); }
  // Set just before the last batch goes to the handler.
  bool import_finished() const { return import_finished_; }

 private:
  // Keeps the first failure with a code other than 0.
  void Record(const ErrorRef& error);

  std::shared_ptr<ImportEventHandler> event_handler_;
  std::atomic<uint64_t> slice_count_{0};
  std::shared_ptr<core::sheet::Workbook> workbook_;
  core::sheet::WorkbookCommandExecutor executor_;
  ErrorRef first_error_;
  std::vector<std::shared_ptr<core::Command>> pending_;
  bool import_finished_ = false;
};

}  // namespace brevane::docs::converter
