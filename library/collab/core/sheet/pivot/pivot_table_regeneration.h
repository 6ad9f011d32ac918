// The fitting of a pivot table to the regenerated cache of its source, which the pivot engine's
// host calls when the source data changed.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "bedrock/error/error_or.h"
#include "collab/core/sheet/pivot/pivot_values.h"
#include "collab/ooxml/pb/sheet.pb.h"

namespace brevane::docs::core::sheet {

class Workbook;

struct UpdatedReturn {
  model::CTPivotTableDefinition table_definition;
  model::CTPivotCacheDefinition cache_definition;
};

// The old table fitted to the new cache, and the cache regenerated from the source range that the
// new cache names. Fields found again by name (or the one field whose name alone changed) keep
// their settings; new fields get a default definition; the areas lose the fields that are gone;
// every item list is rebuilt against the regenerated shared items. Fails with 4 when the cache
// cannot be regenerated, and with the item sort's failures; 60 when the budget runs out. The
// inputs are not changed.
ErrorOr<UpdatedReturn> GenerateTableDefinitionFromCacheAndOldTable(
    const model::CTPivotTableDefinition& old_table, const model::CTPivotCacheDefinition& new_cache,
    const model::CTPivotCacheDefinition& old_cache, const Workbook* workbook,
    const std::shared_ptr<ThrottleTimeWatcher>& budget);

// Appends one pivot field per cache field: not showing all items, its items in ascending order of
// their values and then the default subtotal item.
ErrorRef AddInitialPivotFieldList(model::CTPivotFields& fields,
                                  const model::CTPivotCacheDefinition& cache,
                                  const std::shared_ptr<ThrottleTimeWatcher>& budget);

// The new position of old field `old_index`: itself when it is `changed` (the field whose name
// alone changed), else that of the first new name equal to its old name; -1 for none.
int32_t FindOldInNewIndex(int32_t old_index, int32_t changed,
                          const std::vector<std::string>& old_names,
                          const std::vector<std::string>& new_names);

// Whether the auto sort scope of field `field` still names a data field of the table and, with
// more references, column fields in order and their data items.
bool IsAutoSortScopeValid(const model::CTAutoSortScope& scope,
                          const model::CTPivotTableDefinition& table, int32_t field);

}  // namespace brevane::docs::core::sheet
