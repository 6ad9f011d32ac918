#include "collab/ooxml/io/base/format_registry.h"

namespace brevane::docs::ooxml {
namespace {

constexpr ErrorConst kUnsupportedFileType{14020, "Not Supported File Type"};
constexpr ErrorConst kUnknownExporter{15001, "unknown type"};

}  // namespace

ErrorOr<std::shared_ptr<importer::Importer>> FormatRegistry::BuildImporter(
    core::DocsType kind, ImportFileType type) const {
  const auto found = importers_.find({kind, type});
  if (found == importers_.end()) return kUnsupportedFileType();
  return found->second();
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
