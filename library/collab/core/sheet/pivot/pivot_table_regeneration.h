// The fitting of a pivot table to the regenerated cache of its source, which the pivot engine's
// host calls when the source data changed.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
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

// ---- Criteria: a table's areas as the calculation reads them ----

struct PivotFieldDataItemRealValue {
  EffectiveValuePtr value;  // Never null.
  std::optional<model::CTNumFmtSml> num_fmt;
  bool hidden = false;
  bool details_hidden = false;  // The item's sd is present and false.
  int32_t shared_item_index = 0;
};

// Exactly one is set: the real value of a data item, or the type of a typed item.
struct PivotFieldDataItemValue {
  std::shared_ptr<const PivotFieldDataItemRealValue> real_value;
  std::optional<model::STItemType> item_type;
};

struct PivotFieldDataItem {
  std::vector<PivotFieldDataItemValue> values;  // One per item of the field, in order.
  std::optional<model::STItemType> item_type;   // Of the field's last typed item.
};

struct ValueSortConfig {
  int32_t data_field_index = 0;
  std::vector<std::string> item_keys;
};

struct FieldCriteria {
  int32_t field_index = 0;
  std::optional<ValueSortConfig> value_sort;
  std::string name;
  PivotFieldDataItem data_item;
  const model::CTPivotField* pivot_field = nullptr;  // Inside the table definition.
};

struct DataField {
  std::string name;
  const model::CTDataField* data_field = nullptr;  // Inside the table definition.
};

// Hold pointers into the table definition, which must outlive them.
struct PivotCriterias {
  std::vector<FieldCriteria> row_criterias;
  std::vector<FieldCriteria> col_criterias;
  std::vector<FieldCriteria> page_criterias;
  std::vector<DataField> data_fields;
};

// The row, column and page fields with their items and values, each level of rows and columns
// carrying the subtotal of the level above it, and the data fields within the pivot fields.
PivotCriterias GetPivotCriterias(const model::CTPivotTableDefinition* table,
                                 const model::CTPivotCacheDefinition* cache);

// The data field and the items of column fields by whose results the field's items are ordered;
// nothing when the field's auto sort scope does not say it.
std::optional<ValueSortConfig> GetValueSortConfig(const model::CTPivotField& field,
                                                  const std::vector<PivotFieldDataItem>& items);

// Each level's values without typed ones, then the subtotal of the level above (the default one
// for the first level) when there is one.
std::vector<FieldCriteria> CorrectDimensionCriteriasSubtotal(
    const std::vector<FieldCriteria>& criterias);

// A value sort and a field sorted ascending or descending.
bool HasValidValueSort(const FieldCriteria& criteria);

// The first position before `boundary` where `predicate` holds, and the first one from it on.
template <typename PathSegment, typename Predicate>
std::pair<std::optional<int32_t>, std::optional<int32_t>> FindFirstIndexesInPath(
    const std::vector<PathSegment>& path, int32_t boundary, Predicate&& predicate) {
  std::optional<int32_t> before;
  for (int32_t i = 0; i < static_cast<int32_t>(path.size()); ++i) {
    if (!predicate(path[i])) continue;
    if (i >= boundary) return {before, i};
    if (!before) before = i;
  }
  return {before, std::nullopt};
}

}  // namespace brevane::docs::core::sheet
