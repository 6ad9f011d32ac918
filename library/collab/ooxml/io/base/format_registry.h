#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include "bedrock/error/error_or.h"
#include "collab/core/base/docs/docs_meta.h"

namespace brevane::docs::ooxml {

namespace importer {
class Importer;
}  // namespace importer
namespace exporter {
class OOXMLExporter;
}  // namespace exporter

// The inputs that are not Office Open XML packages.
enum class ObjectType : int32_t {
  kDoc03 = 1,
  kHtml = 2,
  kTxt = 3,
  kSheet03 = 4,
  kCsv = 5,
  kSlide03 = 6,
  kMarkdown = 7
};

// Which importer or exporter serves which kind of file. The layer that knows them all fills it:
//
//   registry.AddImporter<doc::WordprocessingImporter>(core::DocsType::kWord);
class FormatRegistry {
 public:
  template <typename Importer>
  void AddImporter(core::DocsType kind) {
    package_importers_[kind] = Make<importer::Importer, Importer>;
  }
  template <typename Importer>
  void AddImporter(ObjectType type) {
    object_importers_[type] = Make<importer::Importer, Importer>;
  }
  template <typename Exporter>
  void AddExporter(core::DocsType kind) {
    exporters_[kind] = Make<exporter::OOXMLExporter, Exporter>;
  }

  // A new importer without listeners, or error 14001.
  ErrorOr<std::shared_ptr<importer::Importer>> BuildImporter(core::DocsType kind) const;
  ErrorOr<std::shared_ptr<importer::Importer>> BuildImporter(ObjectType type) const;
  // A new exporter, or error 15001.
  ErrorOr<std::shared_ptr<exporter::OOXMLExporter>> BuildExporter(core::DocsType kind) const;

 private:
  template <typename Key, typename Base>
  using Makers = std::map<Key, std::shared_ptr<Base> (*)()>;

  template <typename Base, typename Derived>
  static std::shared_ptr<Base> Make() {
    return std::make_shared<Derived>();
  }

  Makers<core::DocsType, importer::Importer> package_importers_;
  Makers<ObjectType, importer::Importer> object_importers_;
  Makers<core::DocsType, exporter::OOXMLExporter> exporters_;
};

}  // namespace brevane::docs::ooxml
