#include "collab/ooxml/io/wordprocessing/legacy/doc03_importer.h"

#include <utility>

namespace brevane::docs::ooxml::importer::doc {

ErrorRef Doc03Importer::Import(const std::string& path, const ImportConfig& config) {
  return cfb::ImportLegacyFile(cfb::LegacyKind::kDoc, path, config.password, config.temp_dir,
                               config.meta, ".docx", converter_, [&](const std::string& package) {
                                 return WordprocessingImporter::Import(package, config);
                               });
}

}  // namespace brevane::docs::ooxml::importer::doc
