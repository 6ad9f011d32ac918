#include "collab/ooxml/io/wordprocessing/legacy/doc03_importer.h"

#include <stdlib.h>
#include <unistd.h>

#include <utility>
#include <vector>

#include "bedrock/nio/local/local_file_system.h"

namespace brevane::docs::ooxml::importer::doc {
namespace {

constexpr Logger kLogger{"CFB"};

// Moves the package to a new file in `folder` whose name nobody can guess, and returns its path.
ErrorOr<std::string> KeepPackage(const std::string& package, const std::string& folder) {
  const std::string base =
      folder.empty() ? nio::GetLocalFileSystem().GetTemporaryPath().text() : folder;
  std::string name = (nio::Path(base) / ".converted-XXXXXX.docx").text();
  std::vector<char> buffer(name.begin(), name.end());
  buffer.push_back('\0');
  const int file = mkstemps(buffer.data(), 5);
  if (file < 0) return cfb::CfbError(cfb::kConvertCannotWrite);
  close(file);
  name.assign(buffer.data());
  if (!nio::GetLocalFileSystem()
           .Move(nio::Path(package), nio::Path(name),
                 {.exist_option = nio::ExistOption::kReplaceIfExists})
           .ok()) {
    static_cast<void>(nio::GetLocalFileSystem().Remove(nio::Path(name)));
    return cfb::CfbError(cfb::kConvertCannotWrite);
  }
  return name;
}

}  // namespace

ErrorRef Doc03Importer::Import(const std::string& path, const ImportConfig& config) {
  ErrorOr<cfb::ConvertedPackage> package = cfb::ConvertedPackage::Make(
      cfb::LegacyKind::kDoc, path, config.password, config.temp_dir, converter_);
  RETURN_IF_ERROR(package);
  const std::shared_ptr<Meta>& meta = config.meta;
  if (meta != nullptr && meta->HasMeta(kLegacyFileOnlyKey)) {
    ErrorOr<std::string> kept = KeepPackage(package->path(), config.temp_dir);
    RETURN_IF_ERROR(kept);
    meta->AddMeta(kLegacyFilePathKey, MetaValue(*kept));
    return {};
  }
  ErrorRef result = WordprocessingImporter::Import(package->path(), config);
  // A failed import has nothing to read the package for.
  if (result.ok() && meta != nullptr && meta->HasMeta(kLegacyFileKeepKey)) {
    ErrorOr<std::string> kept = KeepPackage(package->path(), config.temp_dir);
    if (kept.ok()) {
      meta->AddMeta(kLegacyFilePathKey, MetaValue(*kept));
    } else {
      kLogger.E("Failed to keep the converted package.");
    }
  }
  return result;
}

}  // namespace brevane::docs::ooxml::importer::doc
