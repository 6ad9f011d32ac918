#include "converter/slide/command/import_async.h"

#include <memory>
#include <string>

#include "bedrock/nio/path/path.h"
#include "bedrock/text/format.h"
#include "converter/base/check_paths.h"
#include "converter/impexp/file_type.h"
#include "converter/impexp/impexp.h"
#include "converter/impexp/res_manager.h"

namespace brevane::docs::converter::slide::command {

ErrorRef AsyncSlideImportConverter::CheckOpts(const std::shared_ptr<DocContext>& ctx) {
  const Opts& opts = *ctx->opts;
  RETURN_IF_ERROR(CheckStreamedImportOpts(opts));
  // A chunk of no slides would never move on, and every slide after the first would be lost.
  if (opts.chunk_size < 1) {
    return MakeError(pb::kSlideChunkPageEmptyError,
                     Format("chunk_size {} is below 1", opts.chunk_size));
  }
  return {};
}

ErrorRef AsyncSlideImportConverter::Execute(const std::shared_ptr<DocContext>& ctx) {
  RETURN_IF_ERROR(CheckOpts(ctx));
  return DocConverter::Execute(ctx);
}

ErrorRef AsyncSlideImportConverter::Process(const std::shared_ptr<DocContext>& ctx) {
  const Opts& opts = *ctx->opts;
  const std::string directory =
      opts.tmp_path.empty() ? nio::Path(opts.src_path).GetParent().text() : opts.tmp_path;
  ErrorOr<std::string> made = CreateTempDir(directory);
  RETURN_IF_ERROR(made);
  const ImportFileType type = GetImportFileType(opts.src_path);
  if (type == ImportFileType::kUnknown) {
    return MakeError(pb::kUnSupportFileType, Format("unknown file type: {}", type));
  }
  ooxml::importer::ImportConfig config;
  config.temp_dir = made->empty() ? directory : *made;
  config.file_type = type;
  if (!opts.passwd.empty()) config.password = opts.passwd;
  CollectorsOf(*ctx);
  config.collectors = ctx->impexp_ctx->collectors;
  ctx->file_type = type;
  ErrorOr<ImportExportContext> imported =
      OpenWithOOXMLChunk(opts.src_path, ctx->impexp_ctx->state, OpenType::kSlide, config);
  RETURN_IF_ERROR(imported);
  return {};
}

}  // namespace brevane::docs::converter::slide::command
