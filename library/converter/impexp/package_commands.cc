#include "converter/impexp/package_commands.h"

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "bedrock/error/path_error.h"
#include "bedrock/nio/local/local_file_system.h"
#include "bedrock/nio/local/temporary_directory.h"
#include "bedrock/nio/local/whole_file.h"
#include "bedrock/nio/path/path.h"
#include "bedrock/text/format.h"
#include "collab/core/common/resource/cache/cache_names.h"
#include "collab/core/common/resource/resource_manager.h"
#include "collab/ooxml/io/crypt/file_type.h"
#include "collab/ooxml/io/legacy_bridge/legacy_bridge.h"
#include "converter/base/check_paths.h"
#include "converter/impexp/file_type.h"
#include "converter/impexp/res_manager.h"

namespace brevane::docs::converter {
namespace {

constexpr std::string_view kFileOnly = "03To07FileOnly";
constexpr std::string_view kFilePath = "03To07FilePath";

// Puts a copy of `produced` in place of `destination` as a whole. A failure keeps the file
// system's code and says which file and why.
ErrorRef CopyIntoPlace(const std::string& produced, const std::string& destination) {
  ErrorOr<std::string> content = nio::ReadFile(nio::Path(produced));
  if (!content.ok()) {
    return PathError(content.code(), produced, "cannot be read", content.error->message);
  }
  ErrorOr<void> written =
      nio::WriteFileAtomically(nio::Path(destination), std::move(content).Take());
  if (!written.ok()) {
    return PathError(written.code(), destination, "cannot be written", written.error->message);
  }
  return {};
}

// A package of the three kinds by its content: a file that only its name calls one (a picture
// renamed .docx, or a ZIP file of no office parts) goes to the legacy converter, which refuses
// what is no compound file.
bool IsPlainPackage(const std::string& path) {
  const ooxml::crypt::IOFileType content = ooxml::crypt::ReadFileType(path);
  return content == ooxml::crypt::kDocx || content == ooxml::crypt::kXlsx ||
         content == ooxml::crypt::kPptx;
}

// The private folder of one round trip, where its import keeps the copies of the source's
// resources and their index.
ErrorOr<nio::TemporaryDirectory> MakeRoundTripFolder(const Opts& opts) {
  nio::Path parent;
  if (!opts.tmp_path.empty()) {
    ErrorOr<std::string> made = CreateTempDir(opts.tmp_path);
    RETURN_IF_ERROR(made);
    parent = nio::Path(*made);
  }
  ErrorOr<nio::TemporaryDirectory> folder = nio::TemporaryDirectory::Create(parent);
  if (!folder.ok()) {
    return PathError(pb::kMkdirError,
                     Format("a folder inside {}",
                            parent.empty() ? "the system's temporary folder" : parent.text()),
                     "cannot be made", folder.error->message);
  }
  return folder;
}

// The import configuration of a round trip whose folder is `folder`: the source's file type by its
// content and the job's password, as an import command has them. `import_error`, saying why,
// unless the source is a package of `type` (encrypted or not) or a legacy file.
ErrorOr<ooxml::importer::ImportConfig> RoundTripImportConfig(const Opts& opts, ImportFileType type,
                                                             const nio::TemporaryDirectory& folder,
                                                             int32_t import_error) {
  // Inside the folder, so that nothing is made beside the source.
  Opts inside = opts;
  inside.tmp_path = folder.path().text();
  ErrorOr<ooxml::importer::ImportConfig> config = JobImportConfig(inside);
  if (!config.ok()) return MakeError(import_error, config.error->ToString());
  const ImportFileType found = config->file_type;
  if (found != type && found != ImportFileType::kLegacy03) {
    return MakeError(import_error,
                     Format("{}; the round trip takes {} or a legacy Office file",
                            SourceAndImporter(opts.src_path, found, " with cmd_type 1"),
                            DescribeFileType(type)));
  }
  return config;
}

}  // namespace

ErrorRef ConvertOOXMLConverter::CheckOpts(const std::shared_ptr<DocContext>& ctx) {
  return CheckPaths(*ctx->opts);
}

ErrorRef ConvertOOXMLConverter::Process(const std::shared_ptr<DocContext>& ctx) {
  RETURN_IF_ERROR(CheckOpts(ctx));
  const Opts& opts = *ctx->opts;
  RETURN_IF_ERROR(SourceOfAnotherKind(opts.src_path, kind_));
  // The legacy converter would only rewrite a package that needs no conversion.
  if (IsPlainPackage(opts.src_path)) return CopyIntoPlace(opts.src_path, opts.dst_path);
  ooxml::importer::ImportConfig config;
  config.password = opts.passwd;
  // The converter works in a folder of its own inside tmp_path, which is made as every command
  // that works there makes it. One that cannot be made is the converter's to answer, naming it.
  if (!opts.tmp_path.empty()) static_cast<void>(CreateTempDir(opts.tmp_path));
  config.temp_dir = opts.tmp_path;
  config.file_type = ImportFileType::kUnknown;
  config.meta = std::make_shared<ooxml::DefaultMeta>();
  config.meta->AddMeta(kFileOnly, ooxml::MetaValue(""));
  RETURN_IF_ERROR(ConvertToOOXML(opts.src_path, opts.dst_path, kind_, config));
  // A file that was at `dst_path` before the job says nothing about this conversion.
  if (config.meta->HasMeta(kFilePath)) {
    const std::string produced(config.meta->GetMeta(kFilePath).Get());
    ErrorRef placed = CopyIntoPlace(produced, opts.dst_path);
    cfb::RemoveKeptPackage(produced);
    return placed;
  }
  if (ResourceManager::IsEncryptOOXMLFile(opts.src_path)) return {};
  return PathError(pb::kOOXMLPathNotExist, opts.src_path, "was not converted",
                   "the legacy converter ended without a failure but made no package",
                   "convert ooxml file not exists");
}

ErrorRef PackageRoundTripConverter::CheckOpts(const std::shared_ptr<DocContext>& ctx) {
  return CheckPaths(*ctx->opts);
}

ErrorRef PackageRoundTripConverter::Process(const std::shared_ptr<DocContext>& ctx) {
  RETURN_IF_ERROR(CheckOpts(ctx));
  const Opts& opts = *ctx->opts;
  ErrorOr<nio::TemporaryDirectory> folder = MakeRoundTripFolder(opts);
  RETURN_IF_ERROR(folder);
  ErrorOr<ooxml::importer::ImportConfig> config =
      RoundTripImportConfig(opts, trip_.type, *folder, trip_.import_error);
  RETURN_IF_ERROR(config);
  ErrorOr<ImportExportContext> imported = OpenWithOOXML(opts.src_path, trip_.kind, *config);
  if (!imported.ok()) {
    return PathError(trip_.import_error, opts.src_path, "cannot be imported",
                     imported.error->ToString());
  }
  if (imported->docs == nullptr) {
    return MakeError(trip_.import_error, Format("nothing was imported from {}", opts.src_path));
  }
  // The import's settings, with the package they opened, are done with.
  config.val.reset();
  ooxml::exporter::ExportConfig export_config;
  ErrorOr<core::Docs> rebuilt = trip_.through_model(*imported, export_config.allowed_files);
  if (!rebuilt.ok() || rebuilt.val == nullptr) {
    return MakeError(trip_.model_error,
                     Format("the document of {} cannot go through its model{}", opts.src_path,
                            rebuilt.ok() ? "" : ": " + rebuilt.error->ToString()));
  }
  auto context = std::make_shared<ImportExportContext>();
  context->docs = std::move(rebuilt.val);
  context->converted_package = imported->converted_package;
  // The export may read the copies that the import made of the package's media, and nothing else
  // of the folder that holds them.
  if (const auto& resources = imported->resource_manager;
      trip_.exports_imported_resources && resources != nullptr) {
    context->resource_manager = resources;
    export_config.allowed_files.AllowDirectory(
        (nio::Path(resources->GetCachePath()) /
         core::resource::GetDocsFolderName(resources->GetDocsMeta()))
            .text());
  }
  if (trip_.carried_collector && imported->collectors != nullptr) {
    if (const auto found = imported->collectors->find(*trip_.carried_collector);
        found != imported->collectors->end()) {
      context->collectors = std::make_shared<ooxml::CollectorTable>();
      context->collectors->insert(*found);
    }
  }
  if (trip_.prepare_export) RETURN_IF_ERROR(trip_.prepare_export(*context, opts));
  std::optional<nio::TemporaryDirectory> copies;
  if (trip_.copy_resources) {
    ErrorOr<nio::TemporaryDirectory> made = nio::TemporaryDirectory::Create(folder->path());
    if (!made.ok()) return MakeError(trip_.model_error);
    copies = std::move(made).Take();
    RETURN_IF_ERROR(
        trip_.copy_resources(*context, opts, copies->path().text(), export_config.allowed_files));
  }
  ErrorRef exported = ExportToOOXML(opts.dst_path, context, export_config);
  // Both documents are done with.
  LeaveToProcessEnd(*ctx, std::move(context->docs));
  LeaveToProcessEnd(*ctx, std::move(imported->docs));
  // What the import left out is missing from the package too: the answer says so, as an import's.
  if (!exported && !imported->warning.empty()) {
    if (ctx->impexp_ctx == nullptr) ctx->impexp_ctx = std::make_shared<ImportExportContext>();
    ctx->impexp_ctx->warning = std::move(imported->warning);
  }
  return exported;
}

}  // namespace brevane::docs::converter
