#include "converter/sheet/command/import_async.h"

#include <memory>
#include <string>
#include <utility>

#include "bedrock/logging/log.h"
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

// The location under which the import keeps a resource of the package: its local copy named
// after the image pattern, or the reference itself when no copy can be made.
std::string ResolveResource(ResourceManager& manager, const Opts& opts, const std::string& pattern,
                            const std::string& reference) {
  if (!manager.initialized()) {
    if (ErrorRef failed = manager.InitFs(opts)) {
      kLogger.E("resource manager init fail {}", failed->ToString());
    }
  }
  ErrorOr<std::string> local = manager.GetResource(reference);
  if (!local.ok()) {
    kLogger.E("GetResource fail {} {}", reference, local.error->ToString());
    return reference;
  }
  if (local->empty()) {
    kLogger.E("GetResource empty {}", reference);
    return reference;
  }
  return BuildLocalUrl(pattern, *local);
}

}  // namespace

ErrorRef AsyncSheetImportConverter::CheckOpts(const std::shared_ptr<DocContext>& ctx) {
  return CheckStreamedImportOpts(*ctx->opts);
}

ErrorRef AsyncSheetImportConverter::Execute(const std::shared_ptr<DocContext>& ctx) {
  RETURN_IF_ERROR(CheckOpts(ctx));
  if (ErrorRef failed = DocConverter::Execute(ctx)) return MakeError(failed.code());
  return {};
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
      kLogger.E("resource manager first init fail {}", failed->ToString());
    }
  }
  auto user = std::make_shared<ooxml::UserInfoCollector>();
  user->user_id = opts.uid;
  config.collectors->try_emplace(ooxml::CollectorType::kUserInfo, std::move(user));
  // The resolver holds the options rather than the context, which holds the resolver.
  config.collectors->try_emplace(ooxml::CollectorType::kResourceLocation,
                                 std::make_shared<ooxml::ResourceCollector>(
                                     [manager, options = ctx->opts](const std::string& reference) {
                                       return ResolveResource(*manager, *options,
                                                              options->img_uri_pattern, reference);
                                     }));
  ErrorOr<ImportExportContext> imported =
      OpenWithOOXMLChunk(opts.src_path, ctx->impexp_ctx->state, OpenType::kSheet, config);
  RETURN_IF_ERROR(imported);
  return {};
}

}  // namespace brevane::docs::converter::sheet::command
