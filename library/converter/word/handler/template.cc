/*
 * Reads the model file into a document and hands it to the job inside a new context, which is
 * installed only once the read has succeeded.
 */
#include "converter/word/handler/template.h"

#include <memory>
#include <utility>

#include "converter/word/base/revision.h"

namespace brevane::docs::converter::word::handler {

ErrorRef TemplateDocHandler::Process(const std::shared_ptr<DocContext>& ctx) {
  ErrorOr<core::doc::Document> document = ReadModelToDoc(ctx->opts->src_path);
  RETURN_IF_ERROR(document);
  // The new context replaces the old one whole, so whatever an earlier step stored there is lost
  // to the job.
  auto context = std::make_shared<ImportExportContext>();
  context->docs = document.val;
  ctx->impexp_ctx = std::move(context);
  return {};
}

void TemplateDocHandler::ClearDocument(core::doc::Document& document) { document.Clear(); }

}  // namespace brevane::docs::converter::word::handler
