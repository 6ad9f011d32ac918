#include "collab/ooxml/io/presentation/importer/testing/import_recorder.h"

#include <utility>

#include "collab/ooxml/io/presentation/importer/presentation_importer.h"
#include "collab/ooxml/observe/observers.h"

namespace brevane::docs::ooxml::importer::slide::testing {

void ImportRecorder::Notify(std::shared_ptr<core::Command> command) {
  commands.push_back(std::static_pointer_cast<core::slide::SlideCommand>(std::move(command)));
}

void ImportRecorder::Notify(std::shared_ptr<core::ImportEvent> event) {
  events.push_back(static_cast<int>(event->type));
}

RecordedImport ImportPresentation(const std::string& path) {
  static const bool kObservers = (observe::RegisterTypeObservers(), true);
  (void)kObservers;
  auto recorder = std::make_shared<ImportRecorder>();
  PresentationImporter importer;
  importer.Regist(std::shared_ptr<CommandListener>(recorder));
  importer.Regist(std::shared_ptr<ImportEventListener>(recorder));
  ErrorRef error = importer.Import(path, ImportConfig());
  return {std::move(recorder), std::move(error)};
}

}  // namespace brevane::docs::ooxml::importer::slide::testing
