#pragma once

#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "bedrock/error/error_or.h"
#include "collab/core/base/docs/docs_meta.h"
#include "collab/ooxml/io/base/import_file_type.h"

namespace brevane::docs::ooxml {

namespace importer {
class Importer;
}  // namespace importer
namespace exporter {
class OOXMLExporter;
}  // namespace exporter

// Which importer reads which type of file into which kind of model, and which exporter writes
// each kind. The layer that knows them all fills it, one row a pair:
//
//   registry.AddImporter<doc::WordprocessingImporter>(core::DocsType::kWord,
//   ImportFileType::kDocx);
class FormatRegistry {
 public:
  template <typename Importer>
  void AddImporter(core::DocsType kind, ImportFileType type) {
    importers_[{kind, type}] = Make<importer::Importer, Importer>;
  }
  template <typename Exporter>
  void AddExporter(core::DocsType kind) {
    exporters_[kind] = Make<exporter::OOXMLExporter, Exporter>;
  }

  // A new importer without listeners; 14001 "unknown type: " and the kind for a kind that reads
  // no type of file, and 14020 "Not Supported File Type" for a type of file that the kind does
  // not read.
  ErrorOr<std::shared_ptr<importer::Importer>> BuildImporter(core::DocsType kind,
                                                             ImportFileType type) const;
  // The kinds that have an importer for `type`, in the order of DocsType.
  std::vector<core::DocsType> KindsReading(ImportFileType type) const;
  // A new exporter, or 15001 "unknown type: " and the kind.
  ErrorOr<std::shared_ptr<exporter::OOXMLExporter>> BuildExporter(core::DocsType kind) const;

 private:
  template <typename Base, typename Derived>
  static std::shared_ptr<Base> Make() {
    return std::make_shared<Derived>();
  }

  std::map<std::pair<core::DocsType, ImportFileType>, std::shared_ptr<importer::Importer> (*)()>
      importers_;
  std::map<core::DocsType, std::shared_ptr<exporter::OOXMLExporter> (*)()> exporters_;
};

}  // namespace brevane::docs::ooxml
