#include "collab/ooxml/io/exporter/processor/ooxml_exporter.h"

#include <utility>

#include "bedrock/error/path_error.h"
#include "bedrock/nio/local/local_file_system.h"
#include "collab/core/base/zip/zip_file_system.h"
#include "collab/ooxml/io/exporter/partinfo/export_log.h"
#include "collab/ooxml/io/exporter/processor/export_errors.h"

namespace brevane::docs::ooxml::exporter {
namespace {

// Where the package lies until it is encrypted.
std::string PlainCopyPath(std::string target_path) {
  const size_t slash = target_path.rfind('/');
  return target_path.insert(slash == std::string::npos ? 0 : slash + 1, ".qz_export_tmp_");
}

// True also when there is no such file.
bool RemoveFile(const std::string& path) {
  return nio::GetLocalFileSystem().Remove(nio::Path(path)).ok();
}

// The failure to save the package at `path`, with its code, for a person: which file the caller
// asked for (`target`), and why.
ErrorRef Unsaved(const std::string& path, const std::string& target, const ErrorRef& failure) {
  const bool is_folder = nio::GetLocalFileSystem().GetFileStatus(nio::Path(path)).GetOr({}).type ==
                         nio::FileKind::kDirectory;
  std::string reason = is_folder ? "a folder of that name is in the way" : failure->message;
  if (reason.empty()) reason = "the ZIP layer gave no reason";
  return PathError(failure.code(), target, "cannot be saved", reason);
}

}  // namespace

ErrorRef OOXMLExporter::Export(const std::shared_ptr<core::Docs>& docs,
                               const std::string& target_path, const ExportConfig& config) {
  RETURN_IF_ERROR(PreExport(docs));
  if (config.password.empty()) return WritePackage(docs, target_path, config, target_path);
  if (!config.encryptor) return kEncryptionError();

  const std::string plain_path = PlainCopyPath(target_path);
  ErrorRef error = WritePackage(docs, plain_path, config, target_path);
  if (!error) error = config.encryptor(plain_path, config.password, target_path);
  if (!RemoveFile(plain_path)) kLogger.E("Failed to remove file. path: {}", plain_path);
  return error;
}

std::shared_ptr<PackageProcessor> OOXMLExporter::CreatePackageProcessor(nio::FileSystem file_system,
                                                                        core::DocsType docs_type) {
  return std::make_shared<PackageProcessor>(std::move(file_system), docs_type);
}

ErrorRef OOXMLExporter::PreExport(const std::shared_ptr<core::Docs>& docs) {
  OnExportBefore(docs);
  const std::shared_ptr<DocsNormalizer> normalizer = CreateDocsNormalizer();
  return normalizer ? normalizer->Normalize(docs) : nullptr;
}

ErrorRef OOXMLExporter::WritePackage(const std::shared_ptr<core::Docs>& docs,
                                     const std::string& path, const ExportConfig& config,
                                     const std::string& target) {
  const PackageStrategy strategy{
      .visitor_factory = CreateMainVisitorBuilderFactory(),
      .asset_manager =
          config.asset_manager ? config.asset_manager : std::make_shared<DefaultAssetManager>(),
      .meta = config.meta ? config.meta : std::make_shared<DefaultMeta>(),
      .collectors = config.collectors,
      .allowed_files = config.allowed_files};

  ErrorRef processed;
  ErrorRef saved;
  {
    // The archive is written when the last reference to it goes, at the end of this block.
    ErrorOr<nio::FileSystem> created =
        nio::zip::CreateZipFileSystem({.flags = nio::zip::kZipCreateTruncate, .path = path},
                                      [&saved](ErrorRef error) { saved = std::move(error); });
    if (!created.ok()) return Unsaved(path, target, created.error);
    const nio::FileSystem archive = std::move(created).Take();
    const std::shared_ptr<PackageProcessor> processor =
        CreatePackageProcessor(archive, GetDocsType());
    processor->AddExportEntry(AddExporterEntryPart());
    processed = processor->Process(strategy, docs);
  }
  if (processed) {
    if (!RemoveFile(path)) kLogger.E("export error and Remove tmp file failed.");
    return processed;
  }
  if (!saved) return {};
  kLogger.D("save zip file failed.");
  return Unsaved(path, target, saved);
}

}  // namespace brevane::docs::ooxml::exporter
