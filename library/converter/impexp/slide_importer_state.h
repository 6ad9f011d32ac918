// What a presentation import runs against: the presentation it builds, and the executor of the
// importer's commands.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <utility>

#include "bedrock/error/error.h"
#include "collab/core/base/command/import_event.h"
#include "collab/core/slide/command/executor/presentation_command_executor.h"
#include "collab/core/slide/presentation/presentation.h"
#include "collab/ooxml/io/importer/base/sender.h"
#include "converter/base/import_event_handler.h"

namespace brevane::docs::converter {

// Executes every command that the importer sends on its presentation. A failing command is
// recorded, the first one kept, and the import goes on; mutations that their checks refuse are
// counted without failing their command.
class SlideImporterState final : public ooxml::importer::CommandListener,
                                 public ooxml::importer::ImportEventListener {
 public:
  SlideImporterState();

  void Notify(std::shared_ptr<core::Command> command) override;
  void Notify(std::shared_ptr<core::ImportEvent> event) override;

  const std::shared_ptr<core::slide::Presentation>& presentation() const { return presentation_; }
  // The handler that a streamed import answers through; null for an import that is answered whole.
  const std::shared_ptr<ImportEventHandler>& event_handler() const { return event_handler_; }
  void set_event_handler(std::shared_ptr<ImportEventHandler> handler) {
    event_handler_ = std::move(handler);
  }
  // The first command that failed; null while none has.
  const ErrorRef& first_error() const { return first_error_; }
  // The mutations that were refused, and why the first was.
  uint64_t refused_mutations() const { return refused_mutations_; }
  const ErrorRef& first_refusal() const { return first_refusal_; }
  // The slides completed so far.
  uint64_t slice_count() const { return slice_count_.load(); }

 private:
  std::shared_ptr<ImportEventHandler> event_handler_;
  std::atomic<uint64_t> slice_count_{0};
  std::shared_ptr<core::slide::Presentation> presentation_;
  core::slide::PresentationCommandExecutor executor_;
  ErrorRef first_error_;
  uint64_t refused_mutations_ = 0;
  ErrorRef first_refusal_;
};

}  // namespace brevane::docs::converter
