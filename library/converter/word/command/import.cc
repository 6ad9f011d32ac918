/*
 * Checks the options, runs the base converter's chain, and then writes the imported document in
 * the form that `out_type` picks. Process only reads the source; the model is written in Execute
 * after the chain has ended, so the file holds the document as the chain left it.
 */
#include "converter/word/command/import.h"

#include <memory>
#include <string>
#include <utility>

#include "bedrock/nio/path/path.h"
#include "converter/base/check_paths.h"
#include "converter/base/file.h"
#include "converter/impexp/file_type.h"
#include "converter/impexp/impexp.h"
#include "converter/impexp/res_manager.h"
#include "converter/word/base/model_writer.h"
#include "converter/word/handler/document_of.h"

namespace brevane::docs::converter::word::command {

ErrorRef WordImportConverter::Execute(const std::shared_ptr<DocContext>& ctx) {
  RETURN_IF_ERROR(CheckOpts(ctx));
  // The chain's failures travel with their messages, which say what went wrong.
  RETURN_IF_ERROR(DocConverter::Execute(ctx));
  // Tested before the document is looked up, so a chain that ended the job early succeeds with or
  // without one.
  if (!ctx->proceed) return {};
  core::doc::Document* document = handler::DocumentOf(*ctx);
  // DocumentOf also gives null for a document of another kind.
  if (document == nullptr) return MakeError(pb::kDocToCmdError, "no document was imported");
  // Nothing reads the imported document after this, so its properties move into the model.
  const Opts& opts = *ctx->opts;
  switch (static_cast<OutType>(opts.out_type)) {
    case OutType::kJson:
      return WriteModelJson(std::move(*document), opts.dst_path);
    case OutType::kBytes:
      return WriteModelBytes(std::move(*document), opts.dst_path);
    // The cast accepts any number, so a value that names neither form ends here.
    default:
      return UnknownOutType(opts);
  }
}

ErrorRef WordImportConverter::Process(const std::shared_ptr<DocContext>& ctx) {
  return ImportJobSource(*ctx, OpenType::kDoc, std::make_shared<ooxml::DefaultMeta>());
}

ErrorRef WordImportConverter::CheckOpts(const std::shared_ptr<DocContext>& ctx) {
  return CheckImportOpts(*ctx->opts);
}

}  // namespace brevane::docs::converter::word::command
