#include "converter/word/command/export.h"

#include "collab/ooxml/io/wordprocessing/exporter/node/validator.h"
#include "converter/base/check_paths.h"
#include "converter/base/file.h"
#include "converter/impexp/impexp.h"
#include "converter/impexp/res_manager.h"
#include "converter/word/handler/resource.h"

namespace brevane::docs::converter::word::command {

ErrorRef WordExportConverter::Execute(const std::shared_ptr<DocContext>& ctx) {
  RETURN_IF_ERROR(CheckOpts(ctx));
  return DocConverter::Execute(ctx);
}

ErrorRef WordExportConverter::Process(const std::shared_ptr<DocContext>& ctx) {
  if (ctx->impexp_ctx == nullptr || ctx->impexp_ctx->docs == nullptr) {
    return MakeError(pb::kCmdToDocError, "no document to export");
  }
  ooxml::exporter::ExportConfig config;
  config.password = ctx->opts->passwd;
  config.meta = ctx->meta;
  config.allowed_files = ExportInputs(*ctx->opts);
  ErrorRef exported = ExportToOOXML(ctx->opts->dst_path, ctx->impexp_ctx, config);
  if (!exported) handler::ListLeftOutPictures(*ctx);
  // A model that builds no story, as one of no commands does, is refused by the exporter in words
  // that name no file.
  constexpr ErrorConst kNoStory = ooxml::exporter::doc::kNoStoryError;
  if (exported.code() == kNoStory.code && exported->message == kNoStory.message) {
    return ForeignModelFile(kNoStory.code, ctx->opts->src_path,
                            "no story, which every word document has", kNoStory.message);
  }
  return exported;
}

ErrorRef WordExportConverter::CheckOpts(const std::shared_ptr<DocContext>& ctx) {
  const Opts& opts = *ctx->opts;
  // The resource handler finds the resources by the patterns when both are set.
  return CheckExportOpts(opts, !opts.img_uri_pattern.empty() && !opts.att_uri_pattern.empty());
}

}  // namespace brevane::docs::converter::word::command
