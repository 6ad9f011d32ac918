// Small presentation packages written from a few texts, and their import as the converter does it,
// keeping what the importer sends.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bedrock/error/error.h"
#include "collab/core/slide/command/slide_command.h"
#include "collab/ooxml/io/importer/base/sender.h"

namespace brevane::docs::ooxml::importer::slide::testing {

// The files of a package, by name in the package, in the order they are written.
using Files = std::vector<std::pair<std::string, std::string>>;

// A text box with the local id `id` and the paragraphs `paragraphs`, all with the prefixes p and a.
std::string TextBox(int id, std::string_view paragraphs);

// A theme, one master with one layout (listed twice), and `slides` slides on that layout, each
// holding `shapes`; the presentation lists the slides in the reverse order of its relationships.
// `prefix` is that of the presentation namespace.
Files Deck(int slides, std::string_view prefix = "p", std::string_view shapes = "");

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
