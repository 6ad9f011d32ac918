#include "collab/ooxml/io/exporter/processor/ooxml_exporter.h"

#include <cerrno>
#include <new>
#include <utility>

#include "bedrock/error/path_error.h"
#include "bedrock/nio/local/local_file_system.h"
#include "bedrock/nio/local/temporary_directory.h"
#include "collab/core/base/zip/zip_error.h"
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
// asked for (`target`), and why. Memory that the ZIP layer could not get as it made or wrote the
// package is the job's memory running out, answered as such wherever it runs out.
ErrorRef Unsaved(const std::string& path, const std::string& target, const ErrorRef& failure) {
  if (failure.code() == OutOfMemoryError.code) throw std::bad_alloc();
  const bool is_folder = nio::GetLocalFileSystem().GetFileStatus(nio::Path(path)).GetOr({}).type ==
                         nio::FileKind::kDirectory;
  std::string reason = is_folder ? "a folder of that name is in the way" : failure->message;
  if (reason.empty()) reason = "the ZIP layer gave no reason";
  return PathError(failure.code(), target, "cannot be saved", reason);
}

// The failure to save the encrypted package at `target`, whose work folder cannot be made in
// `folder` for the system's reason `failure`, with the code that a save which cannot make its file
// there answers.
ErrorRef NoWorkFolder(const std::string& folder, const std::string& target,
                      const ErrorRef& failure) {
  int32_t code = nio::zip::NoFileBesideError.code;
  if (failure.code() == ENOTDIR || failure.code() == ENAMETOOLONG || failure.code() == ELOOP) {
    code = nio::zip::PathUnusableError.code;
  } else if (nio::GetLocalFileSystem().GetFileStatus(nio::Path(folder)).GetOr({}).type !=
             nio::FileKind::kDirectory) {
    code = nio::zip::NoSuchFileError.code;
  }
  return PathError(code, target, "cannot be saved",
                   "its work folder beside it cannot be made: " + failure->message);
}

}  // namespace

ErrorRef OOXMLExporter::Export(const std::shared_ptr<core::Docs>& docs,
                               const std::string& target_path, const ExportConfig& config) {
  RETURN_IF_ERROR(PreExport(docs));
  if (config.password.empty()) return WritePackage(docs, target_path, config, target_path);
  if (!config.encryptor) return kEncryptionError();

  // The package is written plain before it is encrypted, into a work folder of the export's own
  // beside the result, which only this user can enter and which goes with the job however it ends,
  // a stop or a crash included: the plain package never lies where it could outlive the job, and
  // where no such folder can be made, the save fails.
  const std::string folder = FolderOf(target_path);
  const std::string name = target_path.substr(target_path.rfind('/') + 1);
  ErrorOr<nio::TemporaryDirectory> work = nio::TemporaryDirectory::Create(nio::Path(folder));
  if (!work.ok()) return NoWorkFolder(folder, target_path, work.error);
  const std::string plain_path = work->path().text() + "/" + name;
  ErrorRef error = WritePackage(docs, plain_path, config, target_path);
  if (!error) error = config.encryptor(plain_path, config.password, target_path);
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
