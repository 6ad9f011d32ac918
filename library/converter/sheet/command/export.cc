#include "converter/sheet/command/export.h"

#include <memory>
#include <utility>

#include "converter/base/check_paths.h"
#include "converter/impexp/impexp.h"
#include "converter/impexp/res_manager.h"
#include "converter/sheet/base/doc_utils.h"
#include "converter/sheet/command/model_file.h"
#include "converter/sheet/handler/resource.h"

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
  auto infos = std::make_shared<SheetInfoMap>();
  ErrorOr<core::sheet::Workbook> workbook = ReadWorkbookModel(ctx->opts->src_path, infos);
  RETURN_IF_ERROR(workbook);
  if (!infos->empty()) ApplySheetInfos(*workbook, *infos);
  if (ctx->impexp_ctx == nullptr) ctx->impexp_ctx = std::make_shared<ImportExportContext>();
  ctx->impexp_ctx->docs = workbook.val;
  return DocConverter::Execute(ctx);
}

ErrorRef SheetExportConverter::Process(const std::shared_ptr<DocContext>& ctx) {
  ErrorRef exported = ExportJobDocument(*ctx);
  if (!exported) handler::ListLeftOutPictures(*ctx);
  return exported;
}

ErrorRef SheetExportConverter::CheckOpts(const std::shared_ptr<DocContext>& ctx) {
  const Opts& opts = *ctx->opts;
  // The resource handler finds the resources by the patterns when the picture pattern is set.
  return CheckExportOpts(opts, !opts.img_uri_pattern.empty());
}

}  // namespace brevane::docs::converter::sheet::command
