#include "converter/slide/command/import.h"

#include <memory>
#include <string>
#include <utility>

#include "bedrock/nio/path/path.h"
#include "collab/core/slide/presentation/presentation.h"
#include "converter/base/check_paths.h"
#include "converter/base/file.h"
#include "converter/impexp/file_type.h"
#include "converter/impexp/impexp.h"
#include "converter/impexp/res_manager.h"
#include "converter/slide/base/doc_utils.h"

namespace brevane::docs::converter::slide::command {

ErrorRef SlideImportConverter::Execute(const std::shared_ptr<DocContext>& ctx) {
  RETURN_IF_ERROR(CheckOpts(ctx));
  // The chain's failures keep their messages, which say what went wrong.
  RETURN_IF_ERROR(DocConverter::Execute(ctx));
  if (!ctx->proceed) return {};
  auto presentation =
      ctx->impexp_ctx ? std::dynamic_pointer_cast<core::slide::Presentation>(ctx->impexp_ctx->docs)
                      : nullptr;
  if (presentation == nullptr) return MakeError(pb::kDocToCmdError, "no presentation was imported");
  ErrorOr<pb::SlideFileData> model = DocToCmds(presentation);
  RETURN_IF_ERROR(model);
  const Opts& opts = *ctx->opts;
  switch (static_cast<OutType>(opts.out_type)) {
    case OutType::kJson:
      return RetPbJsonFile(*model, opts.dst_path);
    case OutType::kBytes:
      return RetPbBytesFile(*model, opts.dst_path);
    default:
      return UnknownOutType(opts);
  }
}

ErrorRef SlideImportConverter::Process(const std::shared_ptr<DocContext>& ctx) {
  return ImportJobSource(*ctx, OpenType::kSlide);
}

ErrorRef SlideImportConverter::CheckOpts(const std::shared_ptr<DocContext>& ctx) {
  return CheckImportOpts(*ctx->opts);
}

ErrorRef SlideImportConverter::RetPbJsonFile(const pb::SlideFileData& model,
                                             const std::string& path) {
  return WritePbJsonFile(model, path, false, false);
}

ErrorRef SlideImportConverter::RetPbBytesFile(const pb::SlideFileData& model,
                                              const std::string& path) {
  return WritePbBytesFile(model, path);
}

}  // namespace brevane::docs::converter::slide::command
