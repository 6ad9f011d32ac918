#include "collab/ooxml/io/base/format_registry.h"

namespace brevane::docs::ooxml {
namespace {

// The other input formats (legacy files, HTML, text, CSV, Markdown) have no importers of their own
// here, chosen by an object type: each is a type of file that a document kind's importer reads, a
// row like those of the packages. So a type of file that its kind does not read is refused as every
// unsupported file is, with 14020, and 14001 stays the answer for a kind that no importer reads;
// no look-up by object type remains to answer "unkown object type".
constexpr ErrorConst kUnsupportedFileType{14020, "Not Supported File Type"};
constexpr ErrorConst kUnknownImporter{14001, "unknown type"};
constexpr ErrorConst kUnknownExporter{15001, "unknown type"};

}  // namespace

ErrorOr<std::shared_ptr<importer::Importer>> FormatRegistry::BuildImporter(
    core::DocsType kind, ImportFileType type) const {
  const auto found = importers_.find({kind, type});
  if (found != importers_.end()) return found->second();
  // The keys are ordered by kind first: the first key at or after (kind, the least type).
  const auto of_kind = importers_.lower_bound({kind, ImportFileType{}});
  if (of_kind == importers_.end() || of_kind->first.first != kind) {
    return kUnknownImporter("{}: {}", kUnknownImporter.message, static_cast<int32_t>(kind));
  }
  return kUnsupportedFileType();
}

std::vector<core::DocsType> FormatRegistry::KindsReading(ImportFileType type) const {
  std::vector<core::DocsType> kinds;
  for (const auto& [key, make] : importers_) {
    if (key.second == type) kinds.push_back(key.first);
  }
  return kinds;
}

ErrorOr<std::shared_ptr<exporter::OOXMLExporter>> FormatRegistry::BuildExporter(
    core::DocsType kind) const {
  const auto found = exporters_.find(kind);
  if (found == exporters_.end()) {
    return kUnknownExporter("{}: {}", kUnknownExporter.message, static_cast<int32_t>(kind));
  }
  return found->second();
}

}  // namespace brevane::docs::ooxml
