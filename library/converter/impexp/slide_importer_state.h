// What a presentation import runs against: the presentation it builds, and the executor of the
// importer's commands.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "bedrock/error/error.h"
#include "bedrock/text/string_map.h"
#include "collab/core/base/command/import_event.h"
#include "collab/core/slide/command/executor/presentation_command_executor.h"
#include "collab/core/slide/presentation/presentation.h"
#include "collab/ooxml/io/base/collector.h"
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
  // What the refusals left out of the presentation, in words: how many mutations of which types
  // and the first reason ("ImportWarn-slide: 3 mutations are left out (2 add_shape, 1 empty), the
  // first: ..."), an entry that holds no mutation counting as "empty". Empty when nothing was.
  std::string LeftOut() const;
  // The slides completed so far.
  uint64_t slice_count() const { return slice_count_.load(); }

  // What a reader on another thread may take while the import runs (the in-process chunk
  // interface): every command is executed, and every completed slide published, under `mutex()`,
  // which such a reader holds while it reads the presentation. The import's collectors are its
  // own; what the reader needs of them is copied at each completed slide: the slide total (-1
  // until the presentation part is read) and the resources of each page by page id.
  std::mutex& mutex() const { return mutex_; }
  void set_collectors(std::shared_ptr<ooxml::CollectorTable> collectors) {
    collectors_ = std::move(collectors);
  }
  int64_t published_total() const { return published_total_; }
  const StringMap<std::vector<std::string>>& published_resources() const {
    return published_resources_;
  }

 private:
  // Copies what the collectors hold of the pages completed so far, on the import's thread.
  void Publish();

  mutable std::mutex mutex_;
  std::shared_ptr<ooxml::CollectorTable> collectors_;
  int64_t published_total_ = -1;
  StringMap<std::vector<std::string>> published_resources_;
  size_t published_pages_ = 0;  // Of the resource collector's recorded pages.
  std::shared_ptr<ImportEventHandler> event_handler_;
  std::atomic<uint64_t> slice_count_{0};
  std::shared_ptr<core::slide::Presentation> presentation_;
  core::slide::PresentationCommandExecutor executor_;
  ErrorRef first_error_;
  uint64_t refused_mutations_ = 0;
  std::map<int32_t, uint64_t> refused_types_;
  ErrorRef first_refusal_;
};

}  // namespace brevane::docs::converter
