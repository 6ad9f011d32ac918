// The appliers of pivot tables. They change the workbook's pivot store and mark the tables' areas
// for the pivot evaluation; they write no cell, so none names an affected sheet.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "collab/core/sheet/applier/applier_rows.h"
#include "collab/core/sheet/applier/checks.h"
#include "collab/core/sheet/formula/manager/formula_support.h"
#include "collab/core/sheet/mutation/base/sheet_error.h"
#include "collab/core/sheet/mutation/object/pivot_table_mutations.h"
#include "collab/core/sheet/object/dirty_range.h"
#include "collab/core/sheet/workbook/sheet_permission.h"
#include "collab/core/sheet/workbook/workbook.h"

namespace brevane::docs::core::sheet {
namespace {

// Returns a reference into the definition, so the result must not outlive it. The static string
// gives a cache without a definition something to refer to; both that case and an unset id read as
// empty.
const std::string& SourceRangeIdOf(const model::CTPivotCacheDefinition* definition) {
  static const std::string kNone;
  if (definition == nullptr) return kNone;
  return definition->cache_source().worksheet_source().workbook_range_id().value();
}

// A cache that names its source range needs a named or pivot range of that id.
ErrorRef CheckCacheWorkbookRange(const Workbook& workbook, const PivotCache& cache) {
  const std::string& range_id = SourceRangeIdOf(cache.definition.get());
  // A cache without a range id has nothing to look up here and passes.
  if (range_id.empty()) return nullptr;
  const std::shared_ptr<const WorkbookRange> range =
      workbook.workbook_range_manager().Get(range_id);
  // The type is tested as well as the existence: a range of another type gets the same error as a
  // missing one.
  if (range != nullptr && (range->type() == model::STWorkbookRangeType_named ||
                           range->type() == model::STWorkbookRangeType_pivot)) {
    return nullptr;
  }
  return MutWorkbookRangeNotFoundError();
}

// No other stored table may take a cell of the table's area.
ErrorRef CheckTableRangeConflict(const Workbook& workbook, const PivotTable& table) {
  for (const auto& [id, stored] : workbook.pivot_table_manager().tables()) {
    // The table's own stored record is skipped by id, so that an update may overlap the area it
    // had before: a table on rows 0 to 9 can move to rows 5 to 14. When a table is added its id is
    // not stored yet, and the test skips nothing.
    if (id != table.id && stored->display_range.Intersects(table.display_range)) {
      return MutTableRangeConflictError();
    }
  }
  return nullptr;
}

// The start corner serves as both corners, which makes a range of one cell since the end is
// inclusive.
GridRange TopLeftCell(const GridRange& range) {
  return GridRange(range.sheet_id, range.rect.start, range.rect.start);
}

// Copes with a mutation that has no table by giving an empty id, so the sheet can be asked for
// before IsInvalid has been tested.
template <typename T>
std::string SheetOfTable(const Mutation& mutation) {
  const auto& table = AsSheetMutation<T>(mutation).table();
  return table ? table->location.sheet_id : std::string();
}

// The row sets no check template, so the validity of the mutation and the existence of the sheet
// are tested here. The sheet may be of any kind and need not have loaded as far as this function
// itself tests.
ErrorRef CheckAddPivotTable(const Workbook& workbook, const Mutation& mutation,
                            const SheetPermission* permission) {
  const auto& change = AsSheetMutation<AddPivotTableMutation>(mutation);
  // Must come first: the lines below dereference table() and cache() without a null test.
  if (change.IsInvalid()) return MutInvalidArgumentError();
  const PivotTable& table = *change.table();
  const std::shared_ptr<Sheet> sheet =
      workbook.sheet_manager().GetSheetById(table.location.sheet_id);
  if (sheet == nullptr) return MutSheetNotFoundError();
  const PivotTableManager& pivots = workbook.pivot_table_manager();
  // An added table brings a new cache, so an id that is already stored is refused even if the two
  // caches are alike.
  if (pivots.GetCache(change.cache()->id) != nullptr) return MutCacheHasBeenReferredError();
  RETURN_IF_ERROR(CheckCacheWorkbookRange(workbook, *change.cache()));
  if (pivots.GetTable(table.id) != nullptr) return MutDuplicatedPivotTableIdError();
  RETURN_IF_ERROR(CheckGridRangeInSheet(table.display_range, *sheet));
  // A null permission skips only the rights test; the conflict test below still runs.
  if (permission != nullptr) {
    RETURN_IF_ERROR(CheckRangeEditPermission(table.location.sheet_id, *permission,
                                             std::span(&table.display_range, 1)));
  }
  return CheckTableRangeConflict(workbook, table);
}

// Unlike an added table, an updated one must already be stored, and so must the cache if the
// mutation carries one. The right asked for is that of editing the workbook, not just the table's
// area.
ErrorRef CheckUpdatePivotTable(const Workbook& workbook, const Mutation& mutation,
                               const SheetPermission* permission) {
  const auto& change = AsSheetMutation<UpdatePivotTableMutation>(mutation);
  if (change.IsInvalid()) return MutInvalidArgumentError();
  const PivotTableManager& pivots = workbook.pivot_table_manager();
  // The cache is optional: without one, the stored cache stays as it is and only the table
  // changes.
  if (change.cache()) {
    if (pivots.GetCache(change.cache()->id) == nullptr) return MutPivotCacheNotFoundError();
    RETURN_IF_ERROR(CheckCacheWorkbookRange(workbook, *change.cache()));
  }
  const PivotTable& table = *change.table();
  const std::shared_ptr<const PivotTable> stored = pivots.GetTable(table.id);
  if (stored == nullptr) return MutPivotTableNotFoundError();
  // A table stays tied to the cache it was added with; an update may change the content of that
  // cache but not point the table at another.
  if (stored->cache_id != table.cache_id) return MutTableCannotChangeCacheError();
  const std::shared_ptr<Sheet> sheet =
      workbook.sheet_manager().GetSheetById(table.location.sheet_id);
  if (sheet == nullptr) return MutSheetNotFoundError();
  RETURN_IF_ERROR(CheckGridRangeInSheet(table.display_range, *sheet));
  if (permission != nullptr) RETURN_IF_ERROR(CheckWorkbookEditPermission(*permission));
  return CheckTableRangeConflict(workbook, table);
}

ErrorRef CheckRemovePivotTable(const Workbook& workbook, const Mutation& mutation,
                               const SheetPermission* permission) {
  const auto& change = AsSheetMutation<RemovePivotTableMutation>(mutation);
  if (change.IsInvalid()) return MutInvalidArgumentError();
  const PivotTableManager& pivots = workbook.pivot_table_manager();
  const std::shared_ptr<const PivotTable> stored = pivots.GetTable(change.table_id());
  // Removing a table that is not stored succeeds, in line with RemovePivotTable, which then has no
  // area to mark.
  if (stored == nullptr) return nullptr;
  // A mismatch is refused only when the named cache is stored. For a table of cache "a", a
  // mutation naming "b" fails if "b" exists and passes if it does not.
  if (pivots.GetCache(change.cache_id()) != nullptr && stored->cache_id != change.cache_id()) {
    return MutTableNotMatchCacheError();
  }
  if (permission == nullptr) return nullptr;
  // Only the right to the top left cell of the stored area is asked for, so a locked cell
  // elsewhere in the table does not prevent its removal.
  const GridRange corner = TopLeftCell(stored->display_range);
  return CheckRangeEditPermission(stored->location.sheet_id, *permission, std::span(&corner, 1));
}

void MarkPivotArea(Workbook& workbook, const char* category, const GridRange& area) {
  workbook.mutable_dirty_range_trackers().pivot_table_tracker.AddDirtyRanges(category, {area});
}

// The graph of which ranges each pivot table reads; null when the workbook's formula support
// cannot be built, which leaves it to be built again on next use.
PivotTableFormulaModelManager* PivotGraphOf(Workbook& workbook) {
  ErrorOr<FormulaSupport*> support = GetFormulaSupport(workbook);
  return support.ok() ? &(*support)->pivot_table() : nullptr;
}

// A replay without checks may add over a stored cache or table id; the stored records stay.
void AddPivotTable(Workbook& workbook, const Mutation& mutation) {
  const auto& change = AsSheetMutation<AddPivotTableMutation>(mutation);
  // Tested again because a replay may arrive without checks, and the dereferences below need both
  // parts.
  if (change.IsInvalid()) return;
  PivotTableManager& pivots = workbook.mutable_pivot_table_manager();
  pivots.AddCache(*change.cache());
  pivots.AddTable(*change.table());
  if (PivotTableFormulaModelManager* graph = PivotGraphOf(workbook)) {
    // The table is read back from the store: if the id was already taken, the graph must record
    // the sources of the table that stayed, not those of the one in the mutation.
    if (const std::shared_ptr<const PivotTable> stored = pivots.GetTable(change.table()->id)) {
      RecordPivotTableSources(workbook, *graph, *stored);
    }
  }
  MarkPivotArea(workbook, kDirtyRangeForUserModify, change.table()->display_range);
}

// A table or cache that is not stored is not added.
void UpdatePivotTable(Workbook& workbook, const Mutation& mutation) {
  const auto& change = AsSheetMutation<UpdatePivotTableMutation>(mutation);
  if (change.IsInvalid()) return;
  PivotTableManager& pivots = workbook.mutable_pivot_table_manager();
  const PivotTable& table = *change.table();
  std::string old_sheet;
  // The old area and sheet are taken before UpdateTable replaces them. For a table that moves from
  // sheet "a" to "b", the area on "a" is marked for clearing here, and the one on "b" is marked as
  // modified at the end.
  if (const std::shared_ptr<const PivotTable> stored = pivots.GetTable(table.id)) {
    MarkPivotArea(workbook, kDirtyRangeForClear, stored->display_range);
    old_sheet = stored->display_range.sheet_id;
  }
  if (change.cache()) pivots.UpdateCache(*change.cache());
  pivots.UpdateTable(table);
  if (PivotTableFormulaModelManager* graph = PivotGraphOf(workbook)) {
    // A table moved to another sheet must not keep its old records there.
    if (!old_sheet.empty() && old_sheet != table.location.sheet_id)
      graph->Remove(table.id, old_sheet);
    // The records on the new sheet are removed too before they are made again, so that sources the
    // table no longer reads do not linger.
    graph->Remove(table.id, table.location.sheet_id);
    if (const std::shared_ptr<const PivotTable> stored = pivots.GetTable(table.id)) {
      RecordPivotTableSources(workbook, *graph, *stored);
    }
  }
  MarkPivotArea(workbook, kDirtyRangeForUserModify, table.display_range);
}

// The cache goes with its last table: tables that still name it keep it.
void RemovePivotTable(Workbook& workbook, const Mutation& mutation) {
  const auto& change = AsSheetMutation<RemovePivotTableMutation>(mutation);
  PivotTableManager& pivots = workbook.mutable_pivot_table_manager();
  // Looked up before RemoveTable, since the graph and the marked area need the stored sheet and
  // range.
  if (const std::shared_ptr<const PivotTable> stored = pivots.GetTable(change.table_id())) {
    if (PivotTableFormulaModelManager* graph = PivotGraphOf(workbook)) {
      graph->Remove(stored->id, stored->display_range.sheet_id);
    }
    MarkPivotArea(workbook, kDirtyRangeForClear, stored->display_range);
  }
  pivots.RemoveTable(change.table_id());
  // Has to follow RemoveTable, or the table being removed would still count as a user of the
  // cache. With two tables on one cache, the first removal keeps it and the second drops it.
  if (!pivots.IsCacheUsed(change.cache_id())) pivots.RemoveCache(change.cache_id());
}

}  // namespace

// `affected` and `sheet_step` keep their defaults, so the work is done in the workbook step alone.
// The own sheet still matters for the rights test and for the reverse.
const MutationApplier kAddPivotTableApplier{
    .name = "AddPivotTableApplier",
    .kind = mutation::pb::Type_add_pivot_table,
    .reverse_affected = AffectedSheets::kOwnSheet,
    .sheet_of = SheetOfTable<AddPivotTableMutation>,
    .check = CheckAddPivotTable,
    .apply_in_workbook = AddPivotTable,
    .needs_sheet_check = true,
};

const MutationApplier kUpdatePivotTableApplier{
    .name = "UpdatePivotTableApplier",
    .kind = mutation::pb::Type_update_pivot_table,
    .reverse_affected = AffectedSheets::kOwnSheet,
    .sheet_of = SheetOfTable<UpdatePivotTableMutation>,
    .check = CheckUpdatePivotTable,
    .apply_in_workbook = UpdatePivotTable,
    .needs_sheet_check = true,
};

// Names no own sheet: the sheet is known only from the stored table, so CheckRemovePivotTable
// finds it there and tests the right itself.
const MutationApplier kRemovePivotTableApplier{
    .name = "RemovePivotTableApplier",
    .kind = mutation::pb::Type_remove_pivot_table,
    .check = CheckRemovePivotTable,
    .apply_in_workbook = RemovePivotTable,
};

}  // namespace brevane::docs::core::sheet
