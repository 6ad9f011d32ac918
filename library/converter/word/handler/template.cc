#include "converter/word/handler/template.h"

#include <memory>
#include <utility>

#include "collab/api/doc/pb/model.pb.h"
#include "converter/base/file.h"
#include "converter/word/base/revision.h"

namespace brevane::docs::converter::word::handler {

ErrorRef TemplateDocHandler::Process(const std::shared_ptr<DocContext>& ctx) {
  api::doc::pb::Revision revision;
  RETURN_IF_ERROR(ReadPbFromFile(ctx->opts->src_path, false, revision));
  ErrorOr<core::doc::Document> document = CmdsToDoc(std::move(revision));
  RETURN_IF_ERROR(document);
  auto context = std::make_shared<ImportExportContext>();
  context->docs = document.val;
  ctx->impexp_ctx = std::move(context);
  return {};
}

void TemplateDocHandler::ClearDocument(core::doc::Document& document) { document.Clear(); }

}  // namespace brevane::docs::converter::word::handler
