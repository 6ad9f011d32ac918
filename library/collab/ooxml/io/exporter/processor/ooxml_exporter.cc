#include "collab/ooxml/io/exporter/processor/ooxml_exporter.h"

#include <utility>

#include "bedrock/error/path_error.h"
#include "bedrock/nio/local/local_file_system.h"
#include "bedrock/nio/local/stop_cleanup.h"
#include "bedrock/nio/local/temporary_directory.h"
#include "collab/core/base/zip/zip_file_system.h"
#include "collab/ooxml/io/exporter/partinfo/export_log.h"
#include "collab/ooxml/io/exporter/processor/export_errors.h"

namespace brevane::docs::ooxml::exporter {
namespace {

// The folder that holds the file at `path`.
std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? std::string("/") : path.substr(0, slash);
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

  // The package is written plain before it is encrypted, into a work folder of the export's own
  // beside the result, which only this user can enter and which goes with the job however it ends,
  // a stop or a crash included: the plain package never lies where it could outlive the job.
  const std::string folder = FolderOf(target_path);
  const std::string name = target_path.substr(target_path.rfind('/') + 1);
  ErrorOr<nio::TemporaryDirectory> work = nio::TemporaryDirectory::Create(nio::Path(folder));
  if (work.ok()) {
    const std::string plain_path = work->path().text() + "/" + name;
    ErrorRef error = WritePackage(docs, plain_path, config, target_path);
    if (!error) error = config.encryptor(plain_path, config.password, target_path);
    return error;
  }
  // Where no folder can be made beside the result, no package can be saved there either, and the
  // attempt says why, as the save of an unencrypted result would. A stop still removes what it
  // left.
  const std::string plain_path = folder + "/.qz_export_tmp_" + name;
  const nio::StopTicket ticket = nio::RemoveOnStop([&plain_path] { return plain_path; });
  ErrorRef error = WritePackage(docs, plain_path, config, target_path);
  if (!error) error = config.encryptor(plain_path, config.password, target_path);
  if (!RemoveFile(plain_path)) kLogger.E("Failed to remove file. path: {}", plain_path);
  nio::ForgetForStop(ticket);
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
