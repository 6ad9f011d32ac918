#include "converter/sheet/handler/gridmere.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "collab/core/sheet/command/cell/link_commands.h"
#include "collab/core/sheet/command/executor/workbook_command_executor.h"
#include "collab/core/sheet/workbook/workbook.h"
#include "converter/sheet/base/grid_cells.h"

namespace brevane::docs::converter::sheet::handler {
namespace {

constexpr std::string_view kGridmerePrefix = "gq_";

// Drops the prefix from each worksheet link that names a Gridmere sheet; false when none does.
// Every run is kept with its text: setting the cell to the one linked run, run by run, would
// leave only the last such run's text in the cell.
bool RewriteLinks(model::CTRst& rich) {
  bool changed = false;
  for (model::CTRElt& run : *rich.mutable_r()) {
    if (!run.has_hyperlink()) continue;
    model::CTHyperlinkSml& link = *run.mutable_hyperlink();
    if (link.type() != model::STSheetHyperlinkType_worksheet) continue;
    const std::string& url = link.url().value();
    if (!url.starts_with(kGridmerePrefix)) continue;
    link.mutable_url()->set_value(url.substr(kGridmerePrefix.size()));
    changed = true;
  }
  return changed;
}

struct Rewrite {
  std::string sheet_id;
  core::sheet::Location location;
  model::CTRst rich;
};

}  // namespace

ErrorRef GridMereHandler::Process(const std::shared_ptr<DocContext>& ctx) {
  if (ctx->impexp_ctx == nullptr) return {};
  auto workbook = std::dynamic_pointer_cast<core::sheet::Workbook>(ctx->impexp_ctx->docs);
  if (workbook == nullptr) return {};
  // Found first and written after, as the walk must not see the sheets change.
  std::vector<Rewrite> rewrites;
  ForEachStoredCell(*workbook,
                    [&](const core::sheet::Worksheet& sheet, int32_t row, int32_t column) {
                      const core::sheet::CellData* data = sheet.GetCellDataPtrOrNull(row, column);
                      if (data == nullptr || data->type != model::STCellType_richString) return;
                      model::CTRst rich = sheet.GetCellView(row, column).GetRichString();
                      if (RewriteLinks(rich))
                        rewrites.push_back({sheet.id(), {row, column}, std::move(rich)});
                    });
  core::sheet::WorkbookCommandExecutor executor;
  for (const Rewrite& rewrite : rewrites) {
    const std::shared_ptr<core::sheet::SheetCommand> command =
        core::sheet::BuildSetRunLinksCommand(rewrite.sheet_id, rewrite.location, rewrite.rich);
    // A cell that refuses the change keeps its link.
    static_cast<void>(executor.ExecuteCommand(*workbook, *command));
  }
  return {};
}

}  // namespace brevane::docs::converter::sheet::handler
