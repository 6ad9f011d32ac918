/*
 * Takes an import from a path to the result of the package walk: it obtains the package, completes
 * a private copy of the configuration, and gives a strategy and the package to a processor.
 * Derived classes change the steps through the hooks, and ImportBetweenEvents wraps the same steps
 * in notifications.
 */
#include "collab/ooxml/io/importer/processor/ooxml_importer.h"

#include <utility>

#include "bedrock/nio/local/local_file_system.h"
#include "collab/ooxml/io/base/open_package.h"

namespace brevane::docs::ooxml::importer {
namespace {

// The package that the caller opened already, else the file opened now.
ErrorOr<nio::FileSystem> SourcePackage(const std::string& path, const ImportConfig& config) {
  const std::shared_ptr<const OpenedPackage>& opened = config.opened_package;
  // The paths are compared as text, so the same file under another spelling is opened again.
  if (opened && opened->path == path) return opened->files;
  return OpenPackage(path, config.password);
}

}  // namespace

ErrorRef OOXMLImporter::Import(const std::string& path, const ImportConfig& config) {
  // This comes first, so even a package opened already needs its file to be there still.
  if (!processor::PartExists(nio::GetLocalFileSystem(), path))
    return kFileNotFoundError("the source does not exist: {}", path);
  ASSIGN_OR_RETURN(const nio::FileSystem file_system, SourcePackage(path, config));

  ImportConfig own_config = config;
  // Must run before the collector is used below, since a configuration may come without one.
  if (!ValidateImportConfig(own_config)) return kBadImportConfigError();
  own_config.asset_collector->SetDocxFS(file_system);

  const std::shared_ptr<PackageStrategy> strategy = CreateStrategy(own_config);
  // A hook may return null; Process then fails with kNoPackageStrategyError.
  if (strategy) {
    strategy->asset_collector = own_config.asset_collector;
    strategy->cancel_flag = cancel_flag();
  }
  return CreatePackageProcessor(file_system, CreatePackageDescriptor())->Process(strategy);
}

ErrorRef OOXMLImporter::ImportBetweenEvents(const std::string& path, const ImportConfig& config) {
  const auto notify = [this](core::ImportEventType type, ErrorRef error) {
    Notify(std::make_shared<core::ImportEvent>(core::ImportEvent{type, std::move(error)}));
  };
  notify(core::ImportEventType::kStart, {});
  // The qualified name bypasses virtual dispatch, so an override of Import can call this method
  // without recursing.
  ErrorRef result = OOXMLImporter::Import(path, config);
  if (result.ok()) {
    notify(core::ImportEventType::kEnd, {});
  } else {
    // The event takes a clone because the result itself is still returned.
    notify(core::ImportEventType::kFailed, result.Clone());
  }
  return result;
}

bool OOXMLImporter::ValidateImportConfig(ImportConfig& config) {
  if (!config.meta) config.meta = std::make_shared<DefaultMeta>();
  if (config.temp_dir.empty()) config.temp_dir = nio::GetLocalFileSystem().GetCurrentPath().text();
  if (!config.asset_collector) config.asset_collector = CreateAssetCollector();
  return OnValidateImportConfig(config);
}

std::shared_ptr<PackageStrategy> OOXMLImporter::CreateStrategy(const ImportConfig& config) {
  return std::make_shared<PackageStrategy>(config);
}

std::unique_ptr<processor::PackageProcessor> OOXMLImporter::CreatePackageProcessor(
    nio::FileSystem file_system, std::shared_ptr<Package> package) {
  return std::make_unique<processor::PackageProcessor>(std::move(file_system), std::move(package));
}

std::shared_ptr<asset::AssetCollector> OOXMLImporter::CreateAssetCollector() {
  return std::make_shared<asset::DefaultAssetCollector>();
}

}  // namespace brevane::docs::ooxml::importer
