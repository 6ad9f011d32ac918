#include "converter/sheet/command/import.h"

#include <memory>
#include <string>
#include <utility>

#include "bedrock/intrinsic/free_memory.h"
#include "converter/base/check_paths.h"
#include "converter/base/file.h"
#include "converter/impexp/impexp.h"
#include "converter/sheet/base/doc_utils.h"

namespace brevane::docs::converter::sheet::command {
namespace {

// The meta entries through which the job's options reach the spreadsheet importer.
constexpr std::string_view kOleEncryptPath = "oleEncryptPath";
constexpr std::string_view kImportNodeLimitOn = "importNodeLimitOn";
constexpr std::string_view kImportNodeDrawType = "importNodeDrawType";

std::shared_ptr<ooxml::DefaultMeta> ImportMeta(const Opts& opts) {
  auto meta = std::make_shared<ooxml::DefaultMeta>();
  if (!opts.ole_path.empty()) meta->AddMeta(kOleEncryptPath, ooxml::MetaValue(opts.ole_path));
  if (opts.drawing_node_limited >= 1) {
    ooxml::MetaValue limits;
    limits.entries.emplace(kImportNodeDrawType, std::to_string(opts.drawing_node_limited));
    meta->AddMeta(kImportNodeLimitOn, std::move(limits));
  }
  return meta;
}

}  // namespace

ErrorRef SheetImportConverter::Execute(const std::shared_ptr<DocContext>& ctx) {
  RETURN_IF_ERROR(CheckOpts(ctx));
  // The chain's failures keep their messages, which say what went wrong.
  RETURN_IF_ERROR(DocConverter::Execute(ctx));
  if (!ctx->proceed) return {};
  auto workbook = ctx->impexp_ctx == nullptr
                      ? nullptr
                      : std::dynamic_pointer_cast<core::sheet::Workbook>(ctx->impexp_ctx->docs);
  if (workbook == nullptr) return MakeError(pb::kDocToCmdError, "no workbook was imported");
  ErrorOr<pb::FileData> file = DocToCmds(workbook);
  RETURN_IF_ERROR(file);
  // The workbook is done with once it is the model. Where the process ends with the job, its end
  // returns the workbook's room at once; elsewhere that room is wanted for the model's bytes.
  workbook.reset();
  if (!ctx->ends_with_process) {
    ctx->impexp_ctx->docs.reset();
    ReleaseFreeMemory();
  }
  return WriteModelFile(*file, ctx->opts->dst_path, *ctx->opts);
}

ErrorRef SheetImportConverter::Process(const std::shared_ptr<DocContext>& ctx) {
  return ImportJobSource(*ctx, OpenType::kSheet, ImportMeta(*ctx->opts));
}

ErrorRef SheetImportConverter::CheckOpts(const std::shared_ptr<DocContext>& ctx) {
  return CheckImportOpts(*ctx->opts);
}

}  // namespace brevane::docs::converter::sheet::command
