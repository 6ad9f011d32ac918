/*
 * Ends a table part by adding its message to the worksheet cache's table manager, unless the
 * package's metadata turns tables off.
 */
#include "collab/ooxml/io/spreadsheet/importer/cache/workbook_extra.h"
#include "collab/ooxml/io/spreadsheet/importer/handler/part_handlers.h"

namespace brevane::docs::ooxml::importer::sheet {

ErrorRef EndTablePart(const PartContextPtr& context, CTTableHandler& handler) {
  const auto& package = context->GetPackageContext();
  // The key's presence decides, not its value.
  if (package && package->meta && package->meta->HasMeta(kSheetTableOffKey)) return {};
  GetOrCreateWorkbookExtra(*context)->worksheet_cache->table_manager.AddTable(handler.message());
  return {};
}

}  // namespace brevane::docs::ooxml::importer::sheet
