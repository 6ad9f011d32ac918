#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bedrock/error/error.h"
#include "bedrock/nio/filesystem/file_system.h"
#include "collab/core/base/docs/docs.h"
#include "collab/ooxml/io/exporter/processor/package_processor.h"

namespace brevane::docs::ooxml::exporter {

// Writes the package in the file `plain_path`, encrypted, to `target_path`.
using PackageEncryptor = std::function<ErrorRef(
    const std::string& plain_path, const std::string& password, const std::string& target_path)>;

struct ExportConfig {
  // Empty for a plain package. Otherwise the export fails unless there is an `encryptor`.
  std::string password = {};
  PackageEncryptor encryptor = {};
  // Where pictures and other files are found; null for a DefaultAssetManager.
  std::shared_ptr<AssetManager> asset_manager = nullptr;
  std::shared_ptr<Meta> meta = nullptr;
  std::shared_ptr<CollectorTable> collectors = nullptr;
  // No other file gets into the package, whatever the document names.
  AllowedFiles allowed_files = {};
};

// Checks the document, and may change it, before anything is written.
class DocsNormalizer {
 public:
  virtual ~DocsNormalizer() = default;
  virtual ErrorRef Normalize(const std::shared_ptr<core::Docs>& docs) = 0;
};

// The base of each kind's exporter. Export calls the virtual functions in the order given here.
class OOXMLExporter {
 public:
  virtual ~OOXMLExporter() = default;

  // Writes `docs`, which it may change, as a package file. A failure leaves no unfinished package,
  // and an export with a password never leaves a plain copy.
  ErrorRef Export(const std::shared_ptr<core::Docs>& docs, const std::string& target_path,
                  const ExportConfig& config);

 protected:
  virtual void OnExportBefore(const std::shared_ptr<core::Docs>& docs) {}
  virtual std::shared_ptr<DocsNormalizer> CreateDocsNormalizer() { return nullptr; }
  // Needs a visitor for reltype::kPackageRoot, which returns no tree.
  virtual std::shared_ptr<VisitorFactory> CreateMainVisitorBuilderFactory() = 0;
  virtual core::DocsType GetDocsType() const = 0;
  virtual std::shared_ptr<PackageProcessor> CreatePackageProcessor(nio::FileSystem file_system,
                                                                   core::DocsType docs_type);
  virtual std::vector<PartPtr> AddExporterEntryPart() { return {MakePackageRoot()}; }

 private:
  ErrorRef PreExport(const std::shared_ptr<core::Docs>& docs);
  // Writes the package to `path`; a failure to save it names `target`, the file that the caller
  // asked for, where `path` is the plain copy that is encrypted into it.
  ErrorRef WritePackage(const std::shared_ptr<core::Docs>& docs, const std::string& path,
                        const ExportConfig& config, const std::string& target);
};

}  // namespace brevane::docs::ooxml::exporter
