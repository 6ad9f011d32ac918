/*
 * Turns the pivot tables of one worksheet into the mutations that create them. AddTableDefinition
 * fills the map and the order list; CacheToCommand later walks that order, makes each table it can
 * through GenerateOnePivotTable and MakePivotTable, and puts off those whose source names a table
 * not yet read. PendingToCommands takes up the put-off ones through the same MakePivotTable. The
 * cache ids already taken and the pending list live in the WorkbookCache, so they carry over from
 * one worksheet to the next, while the definitions belong to this object and are shared by
 * pointer.
 */
#include "collab/ooxml/io/spreadsheet/importer/cache/pivot_table_cache.h"

#include <algorithm>
#include <utility>

#include "bedrock/logging/log.h"
#include "bedrock/text/case_fold.h"
#include "collab/core/sheet/mutation/object/pivot_table_mutations.h"
#include "collab/core/sheet/mutation/object/workbook_range_mutations.h"
#include "collab/core/sheet/object/conditional_formatting.h"
#include "collab/core/sheet/store/xf_store.h"
#include "collab/ooxml/io/spreadsheet/common/sheet_reference.h"
#include "collab/ooxml/io/spreadsheet/importer/cache/sheet_util.h"

namespace brevane::docs::ooxml::importer::sheet {
namespace {

constexpr Logger kLog{"PivotTableCache"};

// Whether the source of the cache is a bare name that is no defined name and that no table read so
// far answers: a table of a worksheet still to come may, as tables and defined names share one
// set of names.
bool SourceMayFollow(const WorkbookCache& workbook, const std::string& cache_id) {
  const std::shared_ptr<model::CTPivotCacheDefinition> cache =
      workbook.GetCacheDefinitionByCoCacheId(cache_id);
  if (cache == nullptr) return false;
  const model::CTWorksheetSource& source = cache->cache_source().worksheet_source();
  // A sheet with a ref wins over a name here, as it does in GetPivotSourceGridRange; the two must
  // agree, or a table would wait for a name that is never looked up.
  if ((source.has_sheet() && source.has_ref()) || !source.has_name()) return false;
  const std::string& name = source.name().value();
  // A "!" marks a sheet-qualified reference, which is parsed and not looked up among the tables,
  // so waiting would gain nothing.
  if (name.empty() || name.find('!') != std::string::npos) return false;
  const bool defined =
      std::ranges::any_of(workbook.defined_names, [&name](const model::CTDefinedName& entry) {
        // Case does not count: a source "SALES" is answered by a defined name "Sales" and does not
        // wait.
        return EqualsFoldingCase(entry.name().value(), name);
      });
  return !defined && workbook.FindTableRange(name) == nullptr;
}

// Gives a field that names a custom number format of the styles part by its id that format, id
// and code: the export numbers custom formats afresh, so the id alone would name another format
// or none. A built-in id stands for itself.
template <typename Field>
void KeepNumberFormat(const XfManager& styles, Field& field) {
  if (!field.has_num_fmt_id()) return;
  const int32_t id = field.num_fmt_id().value();
  // Ids below the count are built in and keep their meaning without a code.
  if (id < core::sheet::kBuildinNumberFormatCount) return;
  const std::string& code = styles.GetNumFmt(id).format_code().value();
  // With no code to carry, the field keeps its bare id and gets no empty format beside it.
  if (code.empty()) return;
  model::CTNumFmtSml& format = *field.mutable_num_fmt();
  format.mutable_num_fmt_id()->set_value(id);
  format.mutable_format_code()->set_value(code);
}

// A list of fields that a definition lacks stays absent.
void KeepNumberFormats(const XfManager& styles, model::CTPivotTableDefinition& table,
                       model::CTPivotCacheDefinition& cache) {
  // The three lists hold different message types, so the lambda is generic and relies on the
  // accessors they share. The has_ tests come before the mutable_ calls because a mutable_ call
  // creates a message that is missing.
  const auto keep = [&styles](auto& fields) {
    for (auto& field : fields) KeepNumberFormat(styles, field);
  };
  if (table.has_pivot_fields()) keep(*table.mutable_pivot_fields()->mutable_pivot_field());
  if (table.has_data_fields()) keep(*table.mutable_data_fields()->mutable_data_field());
  if (cache.has_cache_fields()) keep(*cache.mutable_cache_fields()->mutable_cache_field());
}

}  // namespace

void PivotTableCache::AddTableDefinition(
    const std::string& table_id, const std::string& cache_id,
    std::shared_ptr<model::CTPivotTableDefinition> definition) {
  // The null test guards the read of the location below. The map and the order list grow together,
  // after this line only, which is why the other methods look up an id of order_ without testing
  // for the end of the map.
  if (tables_.contains(table_id) || definition == nullptr) return;
  Entry entry{.cache_id = cache_id, .definition = std::move(definition)};
  // The sheet id is left empty because only the rectangle is kept; CacheToCommand joins it to a
  // sheet id later. The text is read through the entry, as `definition` has been moved from by
  // now.
  const ErrorOr<core::sheet::GridRange> location =
      RefToGridRange("", entry.definition->location().ref().value());
  // A table without a location is passed over by Areas, Locations and CacheToCommand, yet it can
  // still be found by its id.
  if (location.ok()) entry.location = location->rect;
  tables_.emplace(table_id, std::move(entry));
  order_.push_back(table_id);
}

std::string PivotTableCache::GetCacheId(const std::string& table_id) const {
  const auto found = tables_.find(table_id);
  return found == tables_.end() ? std::string() : found->second.cache_id;
}

std::shared_ptr<model::CTPivotTableDefinition> PivotTableCache::GetTableDefinitionByTableId(
    const std::string& table_id) const {
  const auto found = tables_.find(table_id);
  return found == tables_.end() ? nullptr : found->second.definition;
}

std::vector<core::sheet::Rect> PivotTableCache::Areas() const {
  std::vector<core::sheet::Rect> areas;
  for (const std::string& id : order_) {
    const Entry& entry = tables_.find(id)->second;
    if (!entry.location) continue;
    // The display range can differ from the stored location, so this result serves to tell which
    // cells are taken, and Locations to tell where the tables themselves stand.
    areas.push_back(core::sheet::CalculatePivotDisplayRange(
                        *entry.definition, core::sheet::GridRange("", *entry.location))
                        .rect);
  }
  return areas;
}

std::vector<core::sheet::Rect> PivotTableCache::Locations() const {
  std::vector<core::sheet::Rect> locations;
  for (const std::string& id : order_) {
    const std::optional<core::sheet::Rect>& location = tables_.find(id)->second.location;
    if (location) locations.push_back(*location);
  }
  return locations;
}

ErrorOr<core::sheet::GridRange> PivotTableCache::GetPivotSourceGridRange(
    const WorkbookCache& workbook, const model::CTPivotCacheDefinition& definition) {
  SheetReference reference;
  const model::CTWorksheetSource& source = definition.cache_source().worksheet_source();
  // The sources are tried in a fixed order: sheet with ref, defined name, table, then the name
  // read as a reference. The middle two already hold a full range and return at once; the outer
  // two give a sheet name that still has to be turned into an id.
  if (source.has_sheet() && source.has_ref()) {
    reference.ParseName(source.sheet().value());
    reference.ParseRef(source.ref().value());
  } else if (source.has_name()) {
    const std::string& name = source.name().value();
    const DefinedNameDescription* defined = workbook.FindDefinedNameRanges(name);
    // Of a defined name with several ranges the first is the source. One without ranges falls
    // through to the table lookup.
    if (defined != nullptr && !defined->ranges.empty()) return defined->ranges.front();
    if (const core::sheet::GridRange* table = workbook.FindTableRange(name)) return *table;
    reference.ParseReference(name);
  }
  const std::optional<std::string> sheet_id = workbook.FindSheetIdByName(reference.name());
  // The failure quotes the sheet name as it was parsed, not the source's own text.
  if (!sheet_id) return InvalidArgumentError("worksheetSource invalid: sheet={}", reference.name());
  return reference.MakeGridRange(*sheet_id);
}

ErrorOr<core::MutationList> PivotTableCache::GenerateOnePivotTable(const std::string& table_id,
                                                                   const std::string& sheet_id,
                                                                   WorkbookCache& workbook,
                                                                   GlobalIDResolver& ids) const {
  // This only resolves the id; the work is in the static MakePivotTable, which pending tables also
  // use when no PivotTableCache is at hand.
  const auto found = tables_.find(table_id);
  if (found == tables_.end()) return kPivotCacheNotFoundError();
  return MakePivotTable(table_id, found->second.cache_id, found->second.definition, sheet_id,
                        workbook, ids);
}

ErrorOr<core::MutationList> PivotTableCache::MakePivotTable(
    const std::string& table_id, std::string cache_id,
    const std::shared_ptr<model::CTPivotTableDefinition>& definition, const std::string& sheet_id,
    WorkbookCache& workbook, GlobalIDResolver& ids) {
  const std::shared_ptr<model::CTPivotCacheDefinition> cache =
      workbook.GetCacheDefinitionByCoCacheId(cache_id);
  if (cache == nullptr) {
    // When the workbook knows why it dropped the definition, that reason replaces the general
    // message. The code stays the same, so callers can test for it either way.
    if (const std::optional<std::string_view> why = workbook.WhyCacheDefinitionLeftOut(cache_id)) {
      return MakeError(kPivotCacheNotFoundError.code, std::string(*why));
    }
    return kPivotCacheNotFoundError();
  }
  // The source and the location are both resolved before anything in the workbook changes. A table
  // that fails here therefore claims no cache id, and a later table with the same cache can still
  // take it.
  ErrorOr<core::sheet::GridRange> source = GetPivotSourceGridRange(workbook, *cache);
  if (!source.ok()) {
    kLog.W("{}", source.error->message);
    return std::move(source.error);
  }
  ASSIGN_OR_RETURN(const core::sheet::GridRange location,
                   RefToGridRange(sheet_id, definition->location().ref().value()));
  // The insertion both tests and claims the id. If two tables name cache "c1", the first keeps
  // "c1" and the second gets a generated id mapped to the same key, so both ids lead to one
  // definition. `cache_id` is passed by value so that it can be replaced here.
  if (!workbook.used_pivot_cache_ids.insert(cache_id).second) {
    // The key is copied, not referenced, so it stays valid whatever the new mapping does to the
    // map.
    const std::string key = workbook.pivot_cache_ids.find(cache_id)->second;
    cache_id = ids.GenerateIoUniqueId();
    workbook.AddCacheIdMapping(cache_id, key);
    workbook.used_pivot_cache_ids.insert(cache_id);
  }
  // One id ties the two mutations together: the first adds the workbook range under it, and the
  // cache definition in the second names it. The range goes first so that it exists when the pivot
  // table is added.
  const std::string range_id = ids.GenerateIoUniqueId();
  core::MutationList mutations;
  mutations.push_back(std::make_shared<core::sheet::AddWorkbookRangeMutation>(
      range_id, *source, model::STWorkbookRangeType_pivot));
  // This writes to the shared definition itself, not to a copy, so whoever holds the pointer sees
  // the change. KeepNumberFormats below does the same to the table's fields; only the cache
  // definition is copied first.
  definition->mutable_zu_location_exclude_filter()->set_value(true);
  // Each table's cache names the range made for it: tables that share a definition get copies.
  auto own = std::make_shared<model::CTPivotCacheDefinition>(*cache);
  own->mutable_cache_source()->mutable_worksheet_source()->mutable_workbook_range_id()->set_value(
      range_id);
  KeepNumberFormats(workbook.style_manager, *definition, *own);
  // Table and cache must carry the same id, which may be the one generated above and not the one
  // the table came with.
  mutations.push_back(std::make_shared<core::sheet::AddPivotTableMutation>(
      core::sheet::PivotTable(table_id, cache_id, location, definition),
      core::sheet::PivotCache{.id = cache_id, .definition = std::move(own)}));
  return mutations;
}

core::MutationList PivotTableCache::CacheToCommand(
    const std::string& sheet_id, const core::sheet::Rect& sheet_area, WorkbookCache& workbook,
    GlobalIDResolver& ids, std::vector<core::sheet::GridRange>& made) const {
  core::MutationList mutations;
  // Holds the areas of the tables made or waiting so far. A table left out adds nothing, so a
  // later one may use its cells.
  std::vector<core::sheet::GridRange> areas;
  for (const std::string& id : order_) {
    const Entry& entry = tables_.find(id)->second;
    if (!entry.location) continue;
    const core::sheet::GridRange location(sheet_id, *entry.location);
    // The overlap and bounds tests use the whole display area, while `made` receives the bare
    // location.
    const core::sheet::GridRange area =
        core::sheet::CalculatePivotDisplayRange(*entry.definition, location);
    const bool overlaps = std::ranges::any_of(
        areas, [&area](const core::sheet::GridRange& other) { return other.Intersects(area); });
    if (overlaps || area.rect.IsInvalid() || !sheet_area.ContainsRect(area.rect)) {
      kLog.W("pivot table {} at {} is left out: its area is taken or outside the sheet", id,
             entry.definition->location().ref().value());
      continue;
    }
    // This comes after the area tests, so a table that could not be placed anyway never enters the
    // pending list.
    if (SourceMayFollow(workbook, entry.cache_id)) {
      kLog.I("pivot table {} waits for the table that its source names", id);
      // A waiting table reserves its area, so that no later table of this sheet takes it before
      // PendingToCommands runs. It is not added to `made`, as it may still fail.
      areas.push_back(area);
      // The entry carries all that MakePivotTable needs, so it does not depend on this object
      // afterwards.
      workbook.pending_pivot_tables.push_back({.table_id = id,
                                               .sheet_id = sheet_id,
                                               .cache_id = entry.cache_id,
                                               .definition = entry.definition});
      continue;
    }
    ErrorOr<core::MutationList> table = GenerateOnePivotTable(id, sheet_id, workbook, ids);
    if (!table.ok()) {
      kLog.W("pivot table {} is left out: {}", id, table.error->ToString());
      continue;
    }
    areas.push_back(area);
    made.push_back(location);
    for (std::shared_ptr<core::Mutation>& mutation : *table)
      mutations.push_back(std::move(mutation));
  }
  return mutations;
}

std::vector<std::pair<std::string, core::MutationList>> PivotTableCache::PendingToCommands(
    WorkbookCache& workbook, GlobalIDResolver& ids) {
  std::vector<std::pair<std::string, core::MutationList>> commands;
  std::vector<WorkbookCache::PendingPivotTable> pending;
  // The list is emptied before the loop, which walks a local copy while MakePivotTable is free to
  // change the workbook.
  pending.swap(workbook.pending_pivot_tables);
  for (const WorkbookCache::PendingPivotTable& table : pending) {
    ErrorOr<core::MutationList> made = MakePivotTable(
        table.table_id, table.cache_id, table.definition, table.sheet_id, workbook, ids);
    if (!made.ok()) {
      kLog.W("pivot table {} is left out: {}", table.table_id, made.error->ToString());
      continue;
    }
    // A new group starts only when the sheet differs from the last one: tables of sheets 1, 1, 2
    // give two groups. The test follows the failure check, so a sheet whose tables all fail gets
    // no empty group.
    if (commands.empty() || commands.back().first != table.sheet_id) {
      commands.emplace_back(table.sheet_id, core::MutationList());
    }
    for (std::shared_ptr<core::Mutation>& mutation : *made) {
      commands.back().second.push_back(std::move(mutation));
    }
  }
  return commands;
}

}  // namespace brevane::docs::ooxml::importer::sheet
