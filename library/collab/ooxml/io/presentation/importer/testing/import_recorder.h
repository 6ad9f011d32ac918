// Imports a presentation package as the converter does, and keeps what the importer sends.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "bedrock/error/error.h"
#include "collab/core/slide/command/slide_command.h"
#include "collab/ooxml/io/importer/base/sender.h"

namespace brevane::docs::ooxml::importer::slide::testing {

class ImportRecorder : public CommandListener, public ImportEventListener {
 public:
  void Notify(std::shared_ptr<core::Command> command) override;
  void Notify(std::shared_ptr<core::ImportEvent> event) override;

  std::vector<std::shared_ptr<core::slide::SlideCommand>> commands;
  std::vector<int> events;  // The types, in order.
};

struct RecordedImport {
  std::shared_ptr<ImportRecorder> recorder;
  ErrorRef error;
};

// With the type observers registered.
RecordedImport ImportPresentation(const std::string& path);

}  // namespace brevane::docs::ooxml::importer::slide::testing
