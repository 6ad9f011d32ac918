// How the handlers of all the parts of one spreadsheet import reach its caches.
#pragma once

#include <memory>

#include "collab/ooxml/io/base/extra.h"
#include "collab/ooxml/io/importer/context/part_context.h"
#include "collab/ooxml/io/spreadsheet/importer/cache/workbook_cache.h"
#include "collab/ooxml/io/spreadsheet/importer/cache/worksheet_cache.h"

namespace brevane::docs::ooxml::importer::sheet {

// Kept in the package context under ExtraType::kImportWorkbook; whichever part handler needs it
// first makes it.
class WorkbookExtra final : public Extra {
 public:
  WorkbookExtra()
      : workbook_cache(std::make_shared<WorkbookCache>()),
        worksheet_cache(std::make_shared<WorksheetCache>(workbook_cache)) {}

  bool empty() const override { return false; }

  // Gives the next worksheet empty caches.
  void RenewWorksheetCache() { worksheet_cache = std::make_shared<WorksheetCache>(workbook_cache); }

  const std::shared_ptr<WorkbookCache> workbook_cache;
  // Of the worksheet being read.
  std::shared_ptr<WorksheetCache> worksheet_cache;
};

// Null when the package context has none, or there is no package context.
inline std::shared_ptr<WorkbookExtra> FindWorkbookExtra(const PartContext& context) {
  const auto& package = context.GetPackageContext();
  return package ? package->GetExtra<WorkbookExtra>(ExtraType::kImportWorkbook) : nullptr;
}

// The package's, made now when there is none. Without a package context, one for this part alone.
inline std::shared_ptr<WorkbookExtra> GetOrCreateWorkbookExtra(const PartContext& context) {
  if (std::shared_ptr<WorkbookExtra> extra = FindWorkbookExtra(context)) return extra;
  auto extra = std::make_shared<WorkbookExtra>();
  if (const auto& package = context.GetPackageContext()) {
    package->PutExtra(ExtraType::kImportWorkbook, extra);
  }
  return extra;
}

}  // namespace brevane::docs::ooxml::importer::sheet
