#include "converter/sheet/command/export.h"

#include <memory>
#include <utility>

#include "bedrock/error/path_error.h"
#include "collab/ooxml/io/spreadsheet/exporter/workbook/workbook_part.h"
#include "converter/base/check_paths.h"
#include "converter/base/file.h"
#include "converter/impexp/impexp.h"
#include "converter/impexp/res_manager.h"
#include "converter/sheet/base/doc_utils.h"

namespace brevane::docs::converter::sheet::command {
namespace {

// The tab colour and the hiding of sheets that the model file's infos give: a colour only by its
// rgb, and hiding only, never unhiding.
void ApplySheetInfos(core::sheet::Workbook& workbook, const SheetInfoMap& infos) {
  core::sheet::SheetManager& sheets = workbook.mutable_sheet_manager();
  for (size_t i = 0; i < sheets.size(); ++i) {
    const std::shared_ptr<core::sheet::Sheet> sheet = sheets.GetSheetByIndex(i);
    if (sheet == nullptr) continue;
    const auto found = infos.find(sheet->id());
    if (found == infos.end()) continue;
    const api::sheet::pb::SheetInfo& info = found->second;
    if (info.has_tab_color() && !info.tab_color().rgb().empty()) {
      model::CTColorSml color = sheet->tab_color().value_or(model::CTColorSml());
      color.mutable_rgb()->set_value(info.tab_color().rgb());
      sheet->set_tab_color(std::move(color));
    }
    // A very hidden sheet is hidden already.
    if (info.hidden() && !sheet->hidden()) sheet->set_state(model::STSheetState_hidden);
  }
}

}  // namespace

ErrorRef SheetExportConverter::Execute(const std::shared_ptr<DocContext>& ctx) {
  if (ErrorRef checked = CheckOpts(ctx)) return MakeError(checked.code(), checked->message);
  ErrorOr<pb::FileData> file = ReadPbFromFile<pb::FileData>(ctx->opts->src_path, true);
  if (!file.ok()) return MakeError(file.code(), file.error->message);
  auto infos = std::make_shared<SheetInfoMap>();
  // The workbook holds all that the export needs of the model, which may be as large: the
  // model's bytes go before it is built.
  ErrorOr<core::sheet::Workbook> workbook = CmdsToDoc(std::move(*file), infos);
  if (workbook.code() < 0) {
    return PathError(workbook.code(), ctx->opts->src_path, "cannot be used",
                     "it is no spreadsheet model, or a damaged one", workbook.error->message);
  }
  if (!workbook.ok()) return MakeError(workbook.code(), workbook.error->message);
  // Every workbook has a sheet, and a model of another kind reads as a workbook of none.
  if (workbook->sheet_manager().size() == 0) {
    return ForeignModelFile(ooxml::exporter::sheet::kSheetsInvalid.code, ctx->opts->src_path,
                            "no sheet, which every workbook has",
                            ooxml::exporter::sheet::kSheetsInvalid.message);
  }
  if (!infos->empty()) ApplySheetInfos(*workbook, *infos);
  if (ctx->impexp_ctx == nullptr) ctx->impexp_ctx = std::make_shared<ImportExportContext>();
  ctx->impexp_ctx->docs = workbook.val;
  return DocConverter::Execute(ctx);
}

ErrorRef SheetExportConverter::Process(const std::shared_ptr<DocContext>& ctx) {
  return ExportJobDocument(*ctx);
}

ErrorRef SheetExportConverter::CheckOpts(const std::shared_ptr<DocContext>& ctx) {
  const Opts& opts = *ctx->opts;
  // The resource handler finds the resources by the patterns when the picture pattern is set.
  return CheckExportOpts(opts, !opts.img_uri_pattern.empty());
}

}  // namespace brevane::docs::converter::sheet::command
