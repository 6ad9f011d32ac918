#include "converter/slide/command/export.h"

#include <memory>

#include "bedrock/error/path_error.h"
#include "converter/base/check_paths.h"
#include "converter/base/file.h"
#include "converter/impexp/impexp.h"
#include "converter/impexp/res_manager.h"
#include "converter/slide/base/doc_utils.h"

namespace brevane::docs::converter::slide::command {

ErrorRef SlideExportConverter::Execute(const std::shared_ptr<DocContext>& ctx) {
  RETURN_IF_ERROR(CheckOpts(ctx));
  ErrorOr<pb::SlideFileData> model = ReadPbFromFile<pb::SlideFileData>(ctx->opts->src_path, true);
  RETURN_IF_ERROR(model);
  ErrorOr<core::slide::Presentation> presentation = CmdsToDoc(*model);
  if (presentation.code() < 0) {
    return PathError(presentation.code(), ctx->opts->src_path, "cannot be used",
                     "it is no presentation model, or a damaged one", presentation.error->message);
  }
  RETURN_IF_ERROR(presentation);
  // Every deck has a master, and a model of another kind reads as a deck of none.
  if (presentation->page_manager()->slide_master_ids().empty()) {
    return ForeignModelFile(UnreadModelCode(ctx->opts->src_path), ctx->opts->src_path,
                            "no slide master, which every presentation has");
  }
  if (ctx->impexp_ctx == nullptr) ctx->impexp_ctx = std::make_shared<ImportExportContext>();
  ctx->impexp_ctx->docs = presentation.val;
  return DocConverter::Execute(ctx);
}

ErrorRef SlideExportConverter::Process(const std::shared_ptr<DocContext>& ctx) {
  return ExportJobDocument(*ctx);
}

ErrorRef SlideExportConverter::CheckOpts(const std::shared_ptr<DocContext>& ctx) {
  const Opts& opts = *ctx->opts;
  // The resource handler finds the resources by the patterns when both are set.
  return CheckExportOpts(opts, !opts.img_uri_pattern.empty() && !opts.att_uri_pattern.empty());
}

}  // namespace brevane::docs::converter::slide::command
