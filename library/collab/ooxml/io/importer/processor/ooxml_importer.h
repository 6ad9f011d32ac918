#pragma once

#include <memory>
#include <string>

#include "bedrock/error/error.h"
#include "bedrock/nio/filesystem/file_system.h"
#include "collab/ooxml/io/importer/base/importer.h"
#include "collab/ooxml/io/importer/processor/package_processor.h"
#include "collab/ooxml/io/importer/processor/package_strategy.h"
#include "collab/ooxml/package/package.h"

namespace brevane::docs::ooxml::importer {

// Imports an Office Open XML package. A document kind derives from it and overrides the hooks; this
// class itself sends neither commands nor events.
class OOXMLImporter : public Importer {
 public:
  using Importer::Import;
  ErrorRef Import(const std::string& path, const ImportConfig& config) override;

  // Fills in the defaults, then asks OnValidateImportConfig.
  bool ValidateImportConfig(ImportConfig& config);

 protected:
  // Import between the event kStart and the event kEnd or kFailed, which carries the result's
  // error.
  ErrorRef ImportBetweenEvents(const std::string& path, const ImportConfig& config);

  // The hooks, in the order of their calls. They get the import's own copy of the configuration.
  virtual bool OnValidateImportConfig(ImportConfig& config) { return true; }
  virtual std::shared_ptr<PackageStrategy> CreateStrategy(const ImportConfig& config);
  // Null stands for a new package.
  virtual std::shared_ptr<Package> CreatePackageDescriptor() { return nullptr; }
  virtual std::unique_ptr<processor::PackageProcessor> CreatePackageProcessor(
      nio::FileSystem file_system, std::shared_ptr<Package> package);

  // For a configuration that has none.
  virtual std::shared_ptr<asset::AssetCollector> CreateAssetCollector();
};

}  // namespace brevane::docs::ooxml::importer
