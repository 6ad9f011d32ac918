/*
 * Runs the shared OOXML conversion on the source and settles whether this job produced a package.
 * The conversion reports back through the metadata in its config: a path found there names the
 * produced file, which is then put over the destination. Without such a path, only an encrypted
 * source still counts as success.
 */
#include "converter/word/command/convert_ooxml.h"

#include <memory>
#include <string>

#include "bedrock/nio/local/local_file_system.h"
#include "bedrock/nio/local/whole_file.h"
#include "bedrock/nio/path/path.h"
#include "converter/base/check_paths.h"
#include "converter/impexp/impexp.h"
#include "converter/impexp/res_manager.h"

namespace brevane::docs::converter::word::command {
namespace {

constexpr std::string_view kFileOnly = "03To07FileOnly";
constexpr std::string_view kFilePath = "03To07FilePath";

// Puts the produced package in place of `destination` as a whole, then removes it.
ErrorRef MoveIntoPlace(const std::string& produced, const std::string& destination) {
  // Read whole before the destination is touched, so a failed read leaves an earlier file there as
  // it was.
  ErrorOr<std::string> content = nio::ReadFile(nio::Path(produced));
  RETURN_IF_ERROR(content);
  RETURN_IF_ERROR(nio::WriteFileAtomically(nio::Path(destination), std::move(content).Take()));
  (void)nio::GetLocalFileSystem().Remove(nio::Path(produced));
  // The result of the removal is dropped: once the destination is written, a leftover produced
  // file does not fail the job.
  return {};
}

}  // namespace

ErrorRef ConvertOOXMLConverter::Process(const std::shared_ptr<DocContext>& ctx) {
  RETURN_IF_ERROR(CheckOpts(ctx));
  const Opts& opts = *ctx->opts;
  ooxml::importer::ImportConfig config;
  config.password = opts.passwd;
  config.temp_dir = opts.tmp_path;
  config.file_type = ImportFileType::kUnknown;
  config.meta = std::make_shared<ooxml::DefaultMeta>();
  config.meta->AddMeta(kFileOnly, ooxml::MetaValue(""));
  RETURN_IF_ERROR(ConvertToOOXML(opts.src_path, opts.dst_path, OpenType::kDoc, config));
  // A file that was at `dst_path` before the job says nothing about this conversion.
  if (config.meta->HasMeta(kFilePath)) {
    return MoveIntoPlace(std::string(config.meta->GetMeta(kFilePath).Get()), opts.dst_path);
  }
  if (ResourceManager::IsEncryptOOXMLFile(opts.src_path)) return {};
  return MakeError(pb::kOOXMLPathNotExist, "convert ooxml file not exists");
}

ErrorRef ConvertOOXMLConverter::CheckOpts(const std::shared_ptr<DocContext>& ctx) {
  return CheckPaths(*ctx->opts);
}

}  // namespace brevane::docs::converter::word::command
