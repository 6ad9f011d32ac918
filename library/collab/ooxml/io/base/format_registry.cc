#include "collab/ooxml/io/base/format_registry.h"

namespace brevane::docs::ooxml {
namespace {

constexpr ErrorConst kUnknownImporter{14001, "unknown type"};
constexpr ErrorConst kUnknownObjectImporter{14001, "unkown object type"};
constexpr ErrorConst kUnknownExporter{15001, "unknown type"};

template <typename Key, typename Base>
ErrorOr<std::shared_ptr<Base>> Build(const std::map<Key, std::shared_ptr<Base> (*)()>& makers,
                                     Key key, const ErrorConst& unknown) {
  const auto found = makers.find(key);
  if (found == makers.end()) return unknown("{}: {}", unknown.message, static_cast<int32_t>(key));
  return found->second();
}

}  // namespace

ErrorOr<std::shared_ptr<importer::Importer>> FormatRegistry::BuildImporter(
    core::DocsType kind) const {
  return Build(package_importers_, kind, kUnknownImporter);
}

ErrorOr<std::shared_ptr<importer::Importer>> FormatRegistry::BuildImporter(ObjectType type) const {
  return Build(object_importers_, type, kUnknownObjectImporter);
}

ErrorOr<std::shared_ptr<exporter::OOXMLExporter>> FormatRegistry::BuildExporter(
    core::DocsType kind) const {
  return Build(exporters_, kind, kUnknownExporter);
}

}  // namespace brevane::docs::ooxml
