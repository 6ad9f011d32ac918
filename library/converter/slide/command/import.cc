#include "converter/slide/command/import.h"

#include <memory>
#include <string>
#include <utility>

#include "bedrock/nio/path/path.h"
#include "bedrock/text/format.h"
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
      return MakeError(pb::kUnknownOutType, Format("unknown out type: {}", opts.out_type));
  }
}

ErrorRef SlideImportConverter::Process(const std::shared_ptr<DocContext>& ctx) {
  const Opts& opts = *ctx->opts;
  std::string directory =
      opts.tmp_path.empty() ? nio::Path(opts.src_path).GetParent().text() : opts.tmp_path;
  ErrorOr<std::string> made = CreateTempDir(directory);
  RETURN_IF_ERROR(made);
  ImportFileType type = GetImportFileType(opts.src_path);
  ErrorOr<ImportExportContext> context = ImportFile(opts.src_path, *made, type, opts.passwd);
  RETURN_IF_ERROR(context);
  ctx->file_type = type;
  ctx->impexp_ctx = context.val;
  return {};
}

ErrorRef SlideImportConverter::CheckOpts(const std::shared_ptr<DocContext>& ctx) {
  return CheckPaths(*ctx->opts);
}

ErrorOr<ImportExportContext> SlideImportConverter::ImportFile(const std::string& source,
                                                              const std::string& directory,
                                                              ImportFileType type,
                                                              const std::string& password) {
  if (type == ImportFileType::kUnknown) {
    return MakeError(pb::kUnSupportFileType, Format("unknown file type: {}", type));
  }
  ooxml::importer::ImportConfig config;
  config.temp_dir = directory;
  config.file_type = type;
  config.password = password;
  return OpenWithOOXML(source, OpenType::kSlide, config);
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
