/*
 * Checks the options for a streamed import, then reads the source with the importer state already
 * held in the job's context. Of the context that the reader returns, only the warning is kept.
 */
#include "converter/slide/command/import_async.h"

#include <memory>
#include <utility>

#include "converter/base/check_paths.h"
#include "converter/impexp/impexp.h"

namespace brevane::docs::converter::slide::command {

ErrorRef AsyncSlideImportConverter::CheckOpts(const std::shared_ptr<DocContext>& ctx) {
  return CheckStreamedImportOpts(*ctx->opts);
}

ErrorRef AsyncSlideImportConverter::Execute(const std::shared_ptr<DocContext>& ctx) {
  RETURN_IF_ERROR(CheckOpts(ctx));
  return DocConverter::Execute(ctx);
}

ErrorRef AsyncSlideImportConverter::Process(const std::shared_ptr<DocContext>& ctx) {
  ErrorOr<ooxml::importer::ImportConfig> config = StreamedImportConfig(*ctx);
  RETURN_IF_ERROR(config);
  // `impexp_ctx` and its `state` have to be set up before Process runs, as neither is created
  // here.
  ErrorOr<ImportExportContext> imported =
      OpenWithOOXMLChunk(ctx->opts->src_path, ctx->impexp_ctx->state, OpenType::kSlide, *config);
  RETURN_IF_ERROR(imported);
  // The job's answer says what the model refused, as a whole import's does.
  ctx->impexp_ctx->warning = std::move(imported->warning);
  return {};
}

}  // namespace brevane::docs::converter::slide::command
