/*
 * Checks the options, reads the model file into a presentation and stores it in the job's context,
 * then hands over to the base converter. The presentation has to be in the context before that
 * run, because the resource handler looks for it there.
 */
#include "converter/slide/command/export.h"

#include <memory>

#include "converter/base/check_paths.h"
#include "converter/impexp/impexp.h"
#include "converter/impexp/res_manager.h"
#include "converter/slide/command/model_file.h"
#include "converter/slide/handler/resource.h"

namespace brevane::docs::converter::slide::command {

ErrorRef SlideExportConverter::Execute(const std::shared_ptr<DocContext>& ctx) {
  RETURN_IF_ERROR(CheckOpts(ctx));
  ErrorOr<core::slide::Presentation> presentation = ReadPresentationModel(ctx->opts->src_path);
  RETURN_IF_ERROR(presentation);
  if (ctx->impexp_ctx == nullptr) ctx->impexp_ctx = std::make_shared<ImportExportContext>();
  ctx->impexp_ctx->docs = presentation.val;
  return DocConverter::Execute(ctx);
}

ErrorRef SlideExportConverter::Process(const std::shared_ptr<DocContext>& ctx) {
  ErrorRef exported = ExportJobDocument(*ctx);
  // A set ErrorRef means failure, so the left-out resources are listed only for an export that
  // succeeded.
  if (!exported) handler::ListLeftOutResources(*ctx);
  return exported;
}

ErrorRef SlideExportConverter::CheckOpts(const std::shared_ptr<DocContext>& ctx) {
  const Opts& opts = *ctx->opts;
  // The resource handler finds the resources by the patterns when both are set.
  return CheckExportOpts(opts, !opts.img_uri_pattern.empty() && !opts.att_uri_pattern.empty());
}

}  // namespace brevane::docs::converter::slide::command
