#include "converter/sheet/command/import_async.h"

#include <memory>
#include <string>
#include <utility>

#include "bedrock/logging/log.h"
#include "collab/ooxml/io/legacy_bridge/legacy_bridge.h"
#include "collab/ooxml/package/meta.h"
#include "converter/base/check_paths.h"
#include "converter/base/resource_names.h"
#include "converter/impexp/impexp.h"
#include "converter/impexp/res_manager.h"

namespace brevane::docs::converter::sheet::command {
namespace {

constexpr Logger kLogger{"AsyncSheetImportConverter"};

// The encrypted-package reader's codes for a missing and a wrong password.
constexpr int32_t kPasswordEmpty = 14014;
constexpr int32_t kPasswordWrong = 14015;

// Resolves the resources of the package to the URLs of their local copies for the import, which
// reads them one by one and cannot be stopped by a resolver: the first copy that cannot be written,
// or the package that cannot be opened for the copies, is kept for the job to fail with once the
// import has ended, and no copy is tried after it. A legacy workbook's resources are read from the
// package that the import converted it into, which `meta` names while the import reads it.
class ResourceResolver {
 public:
  ResourceResolver(std::shared_ptr<ResourceManager> manager, std::shared_ptr<Opts> opts,
                   std::shared_ptr<const ooxml::Meta> meta)
      : manager_(std::move(manager)), opts_(std::move(opts)), meta_(std::move(meta)) {}

  // The location under which the import keeps the resource at `reference`: its local copy named
  // after the image pattern, or the reference itself when no copy is made.
  std::string Resolve(const std::string& reference) {
    if (unwritten_) return reference;
    if (!manager_->initialized()) {
      const std::string package(meta_->GetMeta(cfb::kLegacyFileImportingKey).Get());
      // As when the job is out of descriptors: the workbook would answer without its pictures.
      if (ErrorRef failed = manager_->InitFs(*opts_, package)) {
        unwritten_ = CopiesUnopened(*opts_, std::move(failed));
        return reference;
      }
    }
    ErrorOr<std::string> local = manager_->GetResource(reference);
    if (CopyFailed(local)) {
      unwritten_ = std::move(local.error);
      return reference;
    }
    if (!local.ok()) {
      kLogger.E("GetResource fail {} {}", reference, local.error->ToString());
      return reference;
    }
    if (local->empty()) {
      kLogger.E("GetResource empty {}", reference);
      return reference;
    }
    return BuildLocalUrl(opts_->img_uri_pattern, *local);
  }

  // The copy that could not be written (1070, naming the folder), the package that could not be
  // opened for the copies (1083, naming the source), or nothing.
  ErrorRef TakeUnwritten() { return std::move(unwritten_); }

 private:
  std::shared_ptr<ResourceManager> manager_;
  std::shared_ptr<Opts> opts_;
  std::shared_ptr<const ooxml::Meta> meta_;
  ErrorRef unwritten_;
};

}  // namespace

ErrorRef AsyncSheetImportConverter::CheckOpts(const std::shared_ptr<DocContext>& ctx) {
  return CheckStreamedImportOpts(*ctx->opts);
}

ErrorRef AsyncSheetImportConverter::Execute(const std::shared_ptr<DocContext>& ctx) {
  RETURN_IF_ERROR(CheckOpts(ctx));
  return DocConverter::Execute(ctx);
}

ErrorRef AsyncSheetImportConverter::Process(const std::shared_ptr<DocContext>& ctx) {
  const Opts& opts = *ctx->opts;
  ErrorOr<ooxml::importer::ImportConfig> prepared = StreamedImportConfig(*ctx);
  RETURN_IF_ERROR(prepared);
  ooxml::importer::ImportConfig& config = *prepared;
  const ImportFileType type = config.file_type;

  auto manager = std::make_shared<ResourceManager>();
  if (type == ImportFileType::kXlsx || type == ImportFileType::kLegacy03) {
    if (ErrorRef failed = manager->InitFs(opts)) {
      if (failed.code() == kPasswordEmpty || failed.code() == kPasswordWrong) return failed;
      // A legacy workbook is no package: the resolver reads its resources from the package that
      // the import converts it into, so the failure says nothing of the job.
      if (type == ImportFileType::kLegacy03) {
        kLogger.D("resource manager first init fail {}", failed->ToString());
      } else {
        kLogger.E("resource manager first init fail {}", failed->ToString());
      }
    }
  }
  auto user = std::make_shared<ooxml::UserInfoCollector>();
  user->user_id = opts.uid;
  config.collectors->try_emplace(ooxml::CollectorType::kUserInfo, std::move(user));
  // The import shares the store of names, in which a legacy workbook's importer names its package.
  if (config.meta == nullptr) config.meta = std::make_shared<ooxml::DefaultMeta>();
  // The resolver holds the options rather than the context, which holds the resolver.
  auto resolver = std::make_shared<ResourceResolver>(manager, ctx->opts, config.meta);
  config.collectors->try_emplace(
      ooxml::CollectorType::kResourceLocation,
      std::make_shared<ooxml::ResourceCollector>(
          [resolver](const std::string& reference) { return resolver->Resolve(reference); }));
  ErrorOr<ImportExportContext> imported =
      OpenWithOOXMLChunk(opts.src_path, ctx->impexp_ctx->state, OpenType::kSheet, config);
  RETURN_IF_ERROR(imported);
  return resolver->TakeUnwritten();
}

}  // namespace brevane::docs::converter::sheet::command
