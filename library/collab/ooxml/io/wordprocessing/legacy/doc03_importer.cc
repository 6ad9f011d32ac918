#include "collab/ooxml/io/wordprocessing/legacy/doc03_importer.h"

#include <utility>

namespace brevane::docs::ooxml::importer::doc {

ErrorRef Doc03Importer::Import(const std::string& path, const ImportConfig& config) {
  ErrorOr<cfb::ConvertedPackage> package = cfb::ConvertedPackage::Make(
      cfb::LegacyKind::kDoc, path, config.password, config.temp_dir, converter_);
  RETURN_IF_ERROR(package);
  const std::shared_ptr<Meta>& meta = config.meta;
  if (meta != nullptr && meta->HasMeta(kLegacyFileOnlyKey)) {
    ErrorOr<std::string> kept =
        cfb::KeepConvertedPackage(package->path(), config.temp_dir, ".docx");
    RETURN_IF_ERROR(kept);
    meta->AddMeta(kLegacyFilePathKey, MetaValue(*kept));
    return {};
  }
  ErrorRef result = WordprocessingImporter::Import(package->path(), config);
  // A failed import has nothing to read the package for.
  if (result.ok() && meta != nullptr && meta->HasMeta(kLegacyFileKeepKey)) {
    ErrorOr<std::string> kept =
        cfb::KeepConvertedPackage(package->path(), config.temp_dir, ".docx");
    if (kept.ok()) {
      meta->AddMeta(kLegacyFilePathKey, MetaValue(*kept));
    } else {
      cfb::kLogger.E("Failed to keep the converted package.");
    }
  }
  return result;
}

}  // namespace brevane::docs::ooxml::importer::doc
