#include "collab/ooxml/io/base/format_registry.h"

namespace brevane::docs::ooxml {
namespace {

// The other input formats (legacy files, HTML, text, CSV, Markdown) are no kinds of their own
// here: each is a type of file that a kind reads, a row like those of the packages. So a type that
// the kind does not read answers as every such refusal does, 14020, which callers tell apart from
// 14001, a source whose type is not known at all; there is no separate "unkown object type".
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
