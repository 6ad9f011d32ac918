/*
 * Checks the options, runs the base conversion and then turns the presentation it left in the
 * context into a model file. Writing comes last, so a failed check, import or conversion to
 * commands returns before it.
 */
#include "converter/slide/command/import.h"

#include <memory>

#include "collab/core/slide/presentation/presentation.h"
#include "converter/base/check_paths.h"
#include "converter/base/file.h"
#include "converter/impexp/impexp.h"
#include "converter/slide/base/doc_utils.h"

namespace brevane::docs::converter::slide::command {

ErrorRef SlideImportConverter::Execute(const std::shared_ptr<DocContext>& ctx) {
  RETURN_IF_ERROR(CheckOpts(ctx));
  // The chain's failures keep their messages, which say what went wrong.
  RETURN_IF_ERROR(DocConverter::Execute(ctx));
  // The resource handler clears `proceed` when it answers with resources for the caller to map;
  // the job then succeeds without a model file.
  if (!ctx->proceed) return {};
  auto presentation =
      ctx->impexp_ctx ? std::dynamic_pointer_cast<core::slide::Presentation>(ctx->impexp_ctx->docs)
                      : nullptr;
  if (presentation == nullptr) return MakeError(pb::kDocToCmdError, "no presentation was imported");
  ErrorOr<pb::SlideFileData> model = DocToCmds(presentation);
  RETURN_IF_ERROR(model);
  return WriteModelFile(*model, ctx->opts->dst_path, *ctx->opts);
}

ErrorRef SlideImportConverter::Process(const std::shared_ptr<DocContext>& ctx) {
  return ImportJobSource(*ctx, OpenType::kSlide);
}

ErrorRef SlideImportConverter::CheckOpts(const std::shared_ptr<DocContext>& ctx) {
  return CheckImportOpts(*ctx->opts);
}

}  // namespace brevane::docs::converter::slide::command
