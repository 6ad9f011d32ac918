#include "converter/word/command/import.h"

#include <memory>
#include <string>
#include <utility>

#include "bedrock/nio/path/path.h"
#include "bedrock/text/format.h"
#include "converter/base/check_paths.h"
#include "converter/base/file.h"
#include "converter/impexp/file_type.h"
#include "converter/impexp/impexp.h"
#include "converter/impexp/res_manager.h"
#include "converter/word/base/revision.h"
#include "converter/word/handler/document_of.h"

namespace brevane::docs::converter::word::command {

ErrorRef WordImportConverter::Execute(const std::shared_ptr<DocContext>& ctx) {
  RETURN_IF_ERROR(CheckOpts(ctx));
  // The chain's failures travel with their messages, which say what went wrong.
  RETURN_IF_ERROR(DocConverter::Execute(ctx));
  if (!ctx->proceed) return {};
  core::doc::Document* document = handler::DocumentOf(*ctx);
  if (document == nullptr) return MakeError(pb::kDocToCmdError, "no document was imported");
  // Nothing reads the imported document after this, so its properties move into the model.
  ErrorOr<api::doc::pb::Revision> revision = DocToCmds(std::move(*document));
  if (!revision.ok()) return MakeError(pb::kDocToCmdError);
  const Opts& opts = *ctx->opts;
  switch (static_cast<OutType>(opts.out_type)) {
    case OutType::kJson:
      return RetPbJsonFile(*revision, opts.dst_path);
    case OutType::kBytes:
      return RetPbBytesFile(*revision, opts.dst_path);
    default:
      return MakeError(pb::kUnknownOutType, Format("unknown out type: {}", opts.out_type));
  }
}

ErrorRef WordImportConverter::Process(const std::shared_ptr<DocContext>& ctx) {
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

ErrorRef WordImportConverter::CheckOpts(const std::shared_ptr<DocContext>& ctx) {
  return CheckPaths(*ctx->opts);
}

ErrorOr<ImportExportContext> WordImportConverter::ImportFile(const std::string& source,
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
  config.meta = std::make_shared<ooxml::DefaultMeta>();
  return OpenWithOOXML(source, OpenType::kDoc, config);
}

ErrorRef WordImportConverter::RetPbJsonFile(const api::doc::pb::Revision& revision,
                                            const std::string& path) {
  ErrorOr<std::string> text = PbToJson(revision, false, false);
  if (!text.ok()) return MakeError(text.code());
  if (!WriteJsonToFile(path, *text)) return MakeError(pb::kWiteTxtFileError);
  return {};
}

ErrorRef WordImportConverter::RetPbBytesFile(const api::doc::pb::Revision& revision,
                                             const std::string& path) {
  ErrorOr<std::vector<char>> bytes = PbToBytes(revision);
  if (!bytes.ok()) return MakeError(bytes.code());
  if (!WriteBytesToFile(path, *bytes)) return MakeError(pb::kWiteBinFileError);
  return {};
}

}  // namespace brevane::docs::converter::word::command
