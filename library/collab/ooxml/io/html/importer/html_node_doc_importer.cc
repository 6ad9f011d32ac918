#include "collab/ooxml/io/html/importer/html_node_doc_importer.h"

#include <utility>

#include "bedrock/error/path_error.h"
#include "bedrock/nio/local/local_file_system.h"
#include "collab/ooxml/io/html/tree/html_node_parser.h"
#include "collab/ooxml/io/importer/base/not_text.h"
#include "collab/ooxml/io/wordprocessing/importer/committer/committer_factory.h"
#include "collab/ooxml/package/relationship_types.h"

namespace brevane::docs::ooxml::importer::doc {
namespace {

constexpr int32_t kHtmlFileNotFound = 30001;

}  // namespace

ErrorRef HtmlNodeDocImporter::Import(const std::string& path, const ImportConfig& config) {
  return ImportBetweenEvents([&]() -> ErrorRef {
    const nio::FileSystem file_system = nio::GetLocalFileSystem();
    const nio::Path file(nio::GetLocalPathPrinciple(), path);
    const ErrorOr<bool> exists = file_system.FileExists(file);
    if (!exists.ok() || !*exists) {
      return MakeError(kHtmlFileNotFound, fmt::format("{} file not found", path));
    }
    ErrorOr<nio::Source> source = file_system.OpenRead(file);
    // One that exists and cannot be opened, as by a job that has used up its descriptors.
    if (!source.ok()) {
      return PathError(HtmlOpenFailedError.code, path, "cannot be opened", source.error->message,
                       HtmlOpenFailedError.message);
    }
    ErrorRef imported = ImportSource(std::move(*source), config);
    if (imported.code() == kNotTextError.code) return NotTextError(path);
    return imported;
  });
}

ErrorRef HtmlNodeDocImporter::Import(nio::Source source, const ImportConfig& config) {
  return ImportBetweenEvents([&] { return ImportSource(std::move(source), config); });
}

ErrorRef HtmlNodeDocImporter::ImportSource(nio::Source source, const ImportConfig& config) {
  auto processor = std::make_shared<HtmlNodeDocProcessor>(std::move(source), config);
  processor->command_listener = command_listener();
  processor->event_listener = event_listener();
  processor->table_delayering = table_delayering;
  return processor->Process(fragment_mode);
}

ErrorRef HtmlNodeDocProcessor::Process(bool fragment_mode) {
  const committer::CommitterFactory committers(command_listener, event_listener);
  // The main story's observers send the command that inserts the story as they start: it is the
  // import's first command. Only text boxes open stories of their own.
  if (committer == nullptr) {
    committer = committers.CreateCommitter(reltype::kOfficeDocument, config.slice_option);
  }
  if (property_committer == nullptr) property_committer = committers.CreateCommitter("");
  if (context == nullptr) {
    context = std::make_shared<HtmlNodeDocContext>();
    context->set_page_width(kDefaultHtmlPageWidth);
    context->fragment_mode = fragment_mode;
    context->table_delayering = table_delayering;
  }
  if (doc_strategy == nullptr) {
    doc_strategy = std::make_shared<HtmlNodeDocStrategy>(committer, context);
  }

  ErrorRef parsed = HtmlNodeProcessor::Process();
  if (!parsed.ok()) return parsed;
  // Stopping flushes what the main story still buffers, which a sliced import holds back until a
  // section ends past its threshold.
  committer->Stop();
  CommitSubStory();
  return {};
}

void HtmlNodeDocProcessor::CommitSubStory() {
  for (auto& [name, part] : context->DocumentParts()) {
    property_committer->Submit(name, std::move(part));
  }
}

}  // namespace brevane::docs::ooxml::importer::doc
