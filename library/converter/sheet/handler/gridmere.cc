#include "converter/sheet/handler/gridmere.h"

#include <algorithm>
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

bool NamesGridmereSheet(const model::CTRElt& run) {
  return run.has_hyperlink() && run.hyperlink().type() == model::STSheetHyperlinkType_worksheet &&
         run.hyperlink().url().value().starts_with(kGridmerePrefix);
}

// Drops the prefix from each worksheet link that names a Gridmere sheet; false when none does.
// Every run is kept with its text: setting the cell to the one linked run, run by run, would
// leave only the last such run's text in the cell.
bool RewriteLinks(model::CTRst& rich) {
  bool changed = false;
  for (model::CTRElt& run : *rich.mutable_r()) {
    if (!NamesGridmereSheet(run)) continue;
    model::CTHyperlinkSml& link = *run.mutable_hyperlink();
    link.mutable_url()->set_value(link.url().value().substr(kGridmerePrefix.size()));
    changed = true;
  }
  return changed;
}

// Whether a rich text of a grid sheet links a Gridmere sheet: the texts are few beside the cells
// that name them, and a workbook without such a link needs no walk of its cells.
bool AnyGridmereLink(const core::sheet::Workbook& workbook) {
  const core::sheet::SheetManager& sheets = workbook.sheet_manager();
  for (size_t i = 0; i < sheets.size(); ++i) {
    const std::shared_ptr<core::sheet::Worksheet> sheet = sheets.GetWorksheetByIndex(i);
    if (sheet == nullptr || sheet->type() != model::STSheetType_grid) continue;
    const auto& texts = sheet->value_store().rich_strings;
    for (size_t id = 0; id < texts.size(); ++id) {
      if (std::ranges::any_of(texts[id].r(), NamesGridmereSheet)) return true;
    }
  }
  return false;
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
  if (workbook == nullptr || !AnyGridmereLink(*workbook)) return {};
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
