/*
 * Finishes the two kinds of pivot part, filing their messages in the caches that
 * GetOrCreateWorkbookExtra gives. A table goes to its worksheet's cache under a cache id, which is
 * mapped to the key of its cache definition; a definition goes to the workbook's cache under its
 * own part's id. Either may be read first, and the key joins them. Input that cannot be used is
 * logged or recorded and left out, and both functions return an empty ErrorRef on every path.
 */
#include <string>

#include "bedrock/logging/log.h"
#include "bedrock/text/format.h"
#include "collab/ooxml/io/spreadsheet/importer/cache/workbook_extra.h"
#include "collab/ooxml/io/spreadsheet/importer/handler/part_handlers.h"
#include "collab/ooxml/package/relationship_types.h"

namespace brevane::docs::ooxml::importer::sheet {
namespace {

constexpr Logger kCacheLog{"CTPivotCacheDefinitionHandler"};

// What the source of a cache is that names no range of a worksheet.
std::string SourceNotRead(const model::CTCacheSource& source) {
  switch (source.type()) {
    case model::STSourceTypeSml_external:
      return source.has_connection_id()
                 ? Format("its source is a connection (connection {}), which is not read",
                          source.connection_id().value())
                 : "its source is a connection, which is not read";
    case model::STSourceTypeSml_consolidation:
      return "its source is a consolidation of several ranges, which is not read";
    case model::STSourceTypeSml_scenario:
      return "its source is a scenario, which is not read";
    // Also reached when the type says worksheet, since the caller asks whenever the worksheet
    // source itself is absent.
    default:
      return "its cache names no source";
  }
}

}  // namespace

ErrorRef EndPivotTablePart(const PartContextPtr& context, CTPivotTableDefinitionHandler& handler) {
  const std::shared_ptr<WorkbookExtra> extra = GetOrCreateWorkbookExtra(*context);
  WorkbookCache& workbook = *extra->workbook_cache;
  const PartPtr cache = context->FindReferencePart(reltype::kPivotCacheDefinition);
  if (!cache) {
    kCacheLog.W("pivot table {} is left out: no relationship leads it to its pivot cache",
                context->PartLocation());
    // Returning before anything is stored keeps a table without a cache out of both caches.
    return {};
  }
  const std::string key = context->PartReferenceGlobalID(reltype::kPivotCacheDefinition);
  // A table read after its cache definition gets a cache id of its own; one read before it uses
  // the definition's key, which the definition is stored under when its part is read.
  std::string cache_id = key;
  if (workbook.pivot_cache_definitions.contains(key)) {
    const auto& package = context->GetPackageContext();
    // Without a package the id stays the key, so the mapping below still leads to the definition.
    if (package) cache_id = package->global_id_resolver().GenerateIoUniqueId();
  }
  workbook.AddCacheIdMapping(cache_id, key);
  // Several tables may share one cache; the location noted first stays.
  workbook.pivot_cache_locations.try_emplace(key, cache->location);

  model::CTPivotTableDefinition& definition = *handler.message();
  definition.mutable_zu_remove_title()->set_value(true);
  definition.clear_formats();
  // Only an absent value becomes true; an explicit false is kept.
  if (!definition.has_compact_data()) definition.mutable_compact_data()->set_value(true);
  extra->worksheet_cache->pivot_tables.AddTableDefinition(context->PartGlobalID(), cache_id,
                                                          handler.message());
  return {};
}

ErrorRef EndPivotCacheDefinitionPart(const PartContextPtr& context,
                                     CTPivotCacheDefinitionHandler& handler) {
  const model::CTPivotCacheDefinition& definition = *handler.message();
  if (!definition.cache_source().has_worksheet_source()) {
    GetOrCreateWorkbookExtra(*context)->workbook_cache->pivot_caches_left_out.try_emplace(
        std::string(context->PartLocation()), SourceNotRead(definition.cache_source()));
    return {};
  }
  const model::CTWorksheetSource& source = definition.cache_source().worksheet_source();
  // Sheet "Data" with ref "A1:C9" passes, and so does a name alone; a sheet or a ref by itself
  // does not.
  if (!(source.has_sheet() && source.has_ref()) && !source.has_name()) {
    kCacheLog.W("worksheetSource (sheet+ref)/(name) 必须包含一种");
    return {};
  }
  GetOrCreateWorkbookExtra(*context)->workbook_cache->AddCacheDefinition(context->PartGlobalID(),
                                                                         handler.message());
  return {};
}

}  // namespace brevane::docs::ooxml::importer::sheet
