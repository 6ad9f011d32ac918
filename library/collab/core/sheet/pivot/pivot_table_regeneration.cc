/*
 * Brings a pivot table definition in line with the current columns and values of its source, and
 * turns a definition and its cache into row, column, page and data criteria. Regeneration has a
 * fixed order: old fields are matched to new columns by name, the areas are renumbered, a cache is
 * generated for the fields they use, items are rebuilt against it, and page selections and sort
 * scopes are settled last. A field is known by its position, so pivot fields, cache fields and
 * area indexes must share one numbering. The criteria point into the table they were read from,
 * which must outlive them.
 */
#include "collab/core/sheet/pivot/pivot_table_regeneration.h"

#include <algorithm>
#include <utility>

#include "collab/core/sheet/object/workbook_range.h"
#include "collab/core/sheet/pivot/pivot_cache.h"
#include "collab/core/sheet/workbook/workbook.h"

namespace brevane::docs::core::sheet {
namespace {

// The index that row and column areas use for the place of the data fields. It is no position in
// the pivot fields, so it must be tested for before an index is looked up.
constexpr int32_t kValuesField = -2;
constexpr ErrorConst kNoCacheError{4, "GeneratePivotCacheDefinition no valid return"};

// A name's place in the list is its field index, which the lookups by name below rely on.
std::vector<std::string> NamesOf(const model::CTPivotCacheDefinition& cache) {
  std::vector<std::string> names;
  for (const model::CTCacheField& field : cache.cache_fields().cache_field()) {
    names.push_back(field.name().value());
  }
  return names;
}

// The one position where two lists of one length differ; -1 otherwise.
int32_t ChangedNamePosition(const std::vector<std::string>& a, const std::vector<std::string>& b) {
  // A single difference is taken as a renamed column: {Date, Amount} against {Day, Amount} gives
  // 0. Two swapped columns differ in two places and give -1, and are then found by name instead.
  if (a.empty() || a.size() != b.size()) return -1;
  int32_t changed = -1;
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i] == b[i]) continue;
    if (changed >= 0) return -1;
    changed = static_cast<int32_t>(i);
  }
  return changed;
}

// Renumbers a row or column area for the new fields and keeps its order. A field whose column is
// gone drops out, and the values entry stays unless `drop_values` is set.
void FilterFields(google::protobuf::RepeatedPtrField<model::CTField>& fields, bool drop_values,
                  int32_t changed, const std::vector<std::string>& old_names,
                  const std::vector<std::string>& new_names) {
  google::protobuf::RepeatedPtrField<model::CTField> kept;
  for (model::CTField& field : fields) {
    if (field.x().value() == kValuesField) {
      if (!drop_values) *kept.Add() = std::move(field);
      continue;
    }
    const int32_t moved = FindOldInNewIndex(field.x().value(), changed, old_names, new_names);
    if (moved < 0) continue;
    field.mutable_x()->set_value(moved);
    *kept.Add() = std::move(field);
  }
  fields = std::move(kept);
}

// The same renumbering for page and data fields, which hold their index in fld. There is no values
// entry here: a negative index is not found and its entry is dropped.
template <typename Entry>
void RemapFld(google::protobuf::RepeatedPtrField<Entry>& entries, int32_t changed,
              const std::vector<std::string>& old_names,
              const std::vector<std::string>& new_names) {
  google::protobuf::RepeatedPtrField<Entry> kept;
  for (Entry& entry : entries) {
    const int32_t moved = FindOldInNewIndex(entry.fld().value(), changed, old_names, new_names);
    if (moved < 0) continue;
    entry.mutable_fld()->set_value(moved);
    *kept.Add() = std::move(entry);
  }
  entries = std::move(kept);
}

ErrorRef Timeout(const ThrottleTimeWatcher& budget) {
  return TimedOutError(
      "GenerateTableDefinitionFromCacheAndOldTableHelper timeout, timeout={}ms, duration={}ms",
      budget.limit().count(), budget.Elapsed().count());
}

// Step 8 for one field: its items rebuilt against `shared`.
ErrorRef RebuildItems(model::CTPivotField& field, int32_t index,
                      const google::protobuf::RepeatedPtrField<model::EGSharedItems>& shared,
                      const model::CTPivotCacheDefinition& generated,
                      const std::shared_ptr<ThrottleTimeWatcher>& budget) {
  const int m = shared.size();
  // A field that already has items keeps their settings. Its data items are laid out anew, one for
  // each shared item, and the typed ones, such as subtotals, are set aside and put back at the
  // end. With no shared items only the typed ones remain.
  if (field.items().item_size() > 0) {
    google::protobuf::RepeatedPtrField<model::CTItem> typed;
    google::protobuf::RepeatedPtrField<model::CTItem> data;
    for (const model::CTItem& item : field.items().item()) {
      if (item.t() != model::STItemType_PBDEFAULT) *typed.Add() = item;
    }
    for (int l = 0; l < m; ++l) {
      const auto& items = field.items().item();
      // An item's x is the index of its shared item. With three shared items and stored data items
      // 2 and 0, the list becomes 0, 1, 2, where 1 is a bare new item; a stored data item with an
      // x of 3 or more is not carried over.
      const auto found = std::ranges::find_if(
          items, [l](const model::CTItem& item) { return item.x().value() == l; });
      if (found != items.end()) {
        *data.Add() = *found;
      } else {
        data.Add()->mutable_x()->set_value(l);
      }
    }
    // A field sorted by a data field or by hand is not sorted by its labels. Otherwise only an
    // explicit descending is kept, and an unset sort type counts as ascending.
    if (!field.has_auto_sort_scope() && field.sort_type() != model::STFieldSortType_manual) {
      const model::STFieldSortType order = field.sort_type() == model::STFieldSortType_descending
                                               ? model::STFieldSortType_descending
                                               : model::STFieldSortType_ascending;
      RETURN_IF_ERROR(DoPivotFieldItemsSort(&data, order, shared, budget));
    }
    // Added after the sort, so that the sort sees only items that stand for a shared item and the
    // subtotals stay last.
    for (model::CTItem& item : typed) *data.Add() = std::move(item);
    *field.mutable_items()->mutable_item() = std::move(data);
    return nullptr;
  }
  if (m == 0) return nullptr;
  // A field without items gets the ones a new pivot table would have: all shared items in
  // ascending order, then the default subtotal. The other settings of the field stay as they are.
  model::CTPivotFields fresh;
  RETURN_IF_ERROR(AddInitialPivotFieldList(fresh, generated, budget));
  field.clear_items();
  if (index < fresh.pivot_field_size()) {
    *field.mutable_items()->mutable_item() = fresh.pivot_field(index).items().item();
  }
  return nullptr;
}

}  // namespace

// Where an old field is now, or a negative number if it is gone. With old names {A, B, C} and new
// names {A, C}, index 2 becomes 1 and index 1 becomes -1.
int32_t FindOldInNewIndex(int32_t old_index, int32_t changed,
                          const std::vector<std::string>& old_names,
                          const std::vector<std::string>& new_names) {
  // A renamed column keeps its position, and its old name would not lead there, so this comes
  // before the search. When nothing was renamed `changed` is -1, and an index of -1 still gives
  // -1.
  if (old_index == changed) return old_index;
  if (old_index < 0 || static_cast<size_t>(old_index) >= old_names.size()) return -1;
  const auto found = std::ranges::find(new_names, old_names[old_index]);
  return found == new_names.end() ? -1 : static_cast<int32_t>(found - new_names.begin());
}

// Adds one field per cache field, also for those without shared items, so that positions in both
// lists agree.
ErrorRef AddInitialPivotFieldList(model::CTPivotFields& fields,
                                  const model::CTPivotCacheDefinition& cache,
                                  const std::shared_ptr<ThrottleTimeWatcher>& budget) {
  for (const model::CTCacheField& cache_field : cache.cache_fields().cache_field()) {
    model::CTPivotField& field = *fields.add_pivot_field();
    // Set explicitly because the file format takes a missing showAll as true.
    field.mutable_show_all()->set_value(false);
    const auto& shared = cache_field.shared_items().eg_shared_items();
    if (shared.empty()) continue;
    auto& items = *field.mutable_items()->mutable_item();
    for (int x = 0; x < shared.size(); ++x) items.Add()->mutable_x()->set_value(x);
    RETURN_IF_ERROR(
        DoPivotFieldItemsSort(&items, model::STFieldSortType_ascending, shared, budget));
    // The subtotal item has a type but no x, and follows the sorted items: three shared items give
    // four items here.
    items.Add()->set_t(model::STItemType_default);
  }
  return nullptr;
}

// The first reference picks the data field to sort by. Further ones pick an item in column fields,
// for sorting rows by the values of one column, and so make sense for a row field only.
bool IsAutoSortScopeValid(const model::CTAutoSortScope& scope,
                          const model::CTPivotTableDefinition& table, int32_t field) {
  const auto& references = scope.pivot_area().references().reference();
  if (references.empty() || references[0].x().empty()) return false;
  // The value is a position among the data fields: with two of them, 0 and 1 are accepted and 2 is
  // not.
  if (references[0].x(0).v().value() >= table.data_fields().data_field_size()) return false;
  if (references.size() == 1) return true;
  const auto& rows = table.row_fields().field();
  if (std::ranges::none_of(rows,
                           [field](const model::CTField& f) { return f.x().value() == field; })) {
    return false;
  }
  const auto& cols = table.col_fields().field();
  const auto& pivot_fields = table.pivot_fields().pivot_field();
  int32_t last = -1;
  for (int r = 1; r < references.size(); ++r) {
    const model::CTPivotAreaReference& reference = references[r];
    const int32_t f = reference.field().value();
    const auto at =
        std::ranges::find_if(cols, [f](const model::CTField& c) { return c.x().value() == f; });
    if (at == cols.end()) return false;
    const auto position = static_cast<int32_t>(at - cols.begin());
    // The references must follow the order of the column area and may not repeat a field. With
    // column fields 3 and 1, references to 1 and then 3 have positions 1 and 0, and the scope is
    // refused.
    if (position <= last) return false;
    last = position;
    if (f < 0 || f >= pivot_fields.size() || !pivot_fields[f].has_items()) return false;
    if (reference.x().empty()) return false;
    const int32_t e = reference.x(0).v().value();
    const auto& items = pivot_fields[f].items().item();
    // The number is a position in the field's item list, not a shared item index. Asking for an x
    // rules out subtotal items, which have no value to sort by.
    if (e < 0 || e >= items.size() || !items[e].has_x()) return false;
  }
  return true;
}

// Works on a copy of the old table and leaves all its arguments as they are. `new_cache` supplies
// the column names and the source range's id; the shared items come from a cache generated below,
// which is also the one returned.
ErrorOr<UpdatedReturn> GenerateTableDefinitionFromCacheAndOldTable(
    const model::CTPivotTableDefinition& old_table, const model::CTPivotCacheDefinition& new_cache,
    const model::CTPivotCacheDefinition& old_cache, const Workbook* workbook,
    const std::shared_ptr<ThrottleTimeWatcher>& budget) {
  model::CTPivotTableDefinition table = old_table;
  const auto& old_fields = old_table.pivot_fields().pivot_field();
  model::CTPivotFields initial;
  RETURN_IF_ERROR(AddInitialPivotFieldList(initial, new_cache, budget));
  const std::vector<std::string> old_names = NamesOf(old_cache);
  const std::vector<std::string> new_names = NamesOf(new_cache);
  const int32_t changed = ChangedNamePosition(old_names, new_names);

  std::vector<model::CTPivotField> result;
  for (size_t l = 0; l < new_names.size(); ++l) {
    const auto same = std::ranges::find(old_names, new_names[l]);
    const auto k = static_cast<int32_t>(same - old_names.begin());
    // The name decides first, so a column that moved takes its settings along. The check on `k`
    // covers a table with fewer pivot fields than its cache has names; such a field starts fresh,
    // like a new column.
    if (same != old_names.end()) {
      result.push_back(k < old_fields.size() ? old_fields[k] : initial.pivot_field(l));
    } else if (static_cast<int32_t>(l) == changed && changed < old_fields.size()) {
      result.push_back(old_fields[changed]);
    } else {
      result.push_back(initial.pivot_field(l));
    }
  }

  RemapFld(*table.mutable_page_fields()->mutable_page_field(), changed, old_names, new_names);
  RemapFld(*table.mutable_data_fields()->mutable_data_field(), changed, old_names, new_names);
  // Counted after the renumbering, since data fields may just have dropped out: if one of two is
  // lost, the values entry has nothing left to arrange and goes as well.
  const bool drop_values = table.data_fields().data_field_size() < 2;
  if (old_table.has_row_fields()) {
    FilterFields(*table.mutable_row_fields()->mutable_field(), drop_values, changed, old_names,
                 new_names);
  }
  if (old_table.has_col_fields()) {
    FilterFields(*table.mutable_col_fields()->mutable_field(), drop_values, changed, old_names,
                 new_names);
  }
  // The mutable access above creates these elements even when the old table had none, so they are
  // taken out again.
  if (!old_table.has_page_fields()) table.clear_page_fields();
  if (!old_table.has_data_fields()) table.clear_data_fields();

  const std::string& range_id =
      new_cache.cache_source().worksheet_source().workbook_range_id().value();
  const std::shared_ptr<const WorkbookRange> range =
      workbook == nullptr ? nullptr : workbook->workbook_range_manager().Get(range_id);
  if (range == nullptr) return kNoCacheError();
  // The used fields are read from the renumbered areas, so they are positions in the new columns.
  // Reading them from the old table could collect items for the wrong columns.
  std::optional<model::CTPivotCacheDefinition> generated =
      GeneratePivotCacheDefinition({.workbook = workbook,
                                    .workbook_range = range,
                                    .used_field_indexes = GetTableUsedFieldIndexes(table)});
  if (!generated) return kNoCacheError();

  // An object to refer to when there are more names than generated fields; such a field is rebuilt
  // against an empty list.
  static const google::protobuf::RepeatedPtrField<model::EGSharedItems> kNoItems;
  for (size_t i = 0; i < result.size(); ++i) {
    // Checked once per field; without a budget this loop has no limit.
    if (budget && !budget->Check()) return Timeout(*budget);
    const auto& generated_fields = generated->cache_fields().cache_field();
    const auto& shared =
        static_cast<int>(i) < generated_fields.size()
            ? generated_fields[static_cast<int>(i)].shared_items().eg_shared_items()
            : kNoItems;
    RETURN_IF_ERROR(RebuildItems(result[i], static_cast<int32_t>(i), shared, *generated, budget));
  }
  auto& pivot_fields = *table.mutable_pivot_fields()->mutable_pivot_field();
  pivot_fields.Clear();
  for (model::CTPivotField& field : result) *pivot_fields.Add() = std::move(field);

  // Turns a page field's single selection into hidden flags. With four items and a selection of 2,
  // items 0, 1 and 3 are hidden, 2 is shown, and the selection is then set to 0. It must be read
  // before that last step. A page field without a selection is left alone.
  for (model::CTPageField& page : *table.mutable_page_fields()->mutable_page_field()) {
    if (!page.has_item()) continue;
    const int32_t fld = page.fld().value();
    if (fld >= 0 && fld < pivot_fields.size()) {
      auto& items = *pivot_fields[fld].mutable_items()->mutable_item();
      for (int p = 0; p < items.size(); ++p) {
        items[p].mutable_h()->set_value(p != page.item().value());
      }
    }
    page.mutable_item()->set_value(0);
  }
  if (!old_table.has_page_fields()) table.clear_page_fields();
  AmendTableDataFieldName(table, *generated);
  // Comes last because the check reads the final data fields, column fields and rebuilt items. A
  // scope that no longer fits is removed together with its sort type, since the direction belonged
  // to that scope.
  for (int j = 0; j < pivot_fields.size(); ++j) {
    model::CTPivotField& field = pivot_fields[j];
    if (!field.has_auto_sort_scope() || IsAutoSortScopeValid(field.auto_sort_scope(), table, j)) {
      continue;
    }
    field.clear_auto_sort_scope();
    field.set_auto_sort_scope_i(true);
    field.set_sort_type(model::STFieldSortType_PBDEFAULT);
  }
  return UpdatedReturn{.table_definition = std::move(table),
                       .cache_definition = std::move(*generated)};
}

namespace {

// Gives one value per pivot item, in the same order, so that an item's position also finds its
// value. A typed item has no real value, only its type, and the last such type becomes the
// field's.
PivotFieldDataItem DataItemOf(const model::CTPivotField& field, const model::CTCacheField* cache) {
  PivotFieldDataItem data;
  if (!field.has_items() || cache == nullptr || !cache->has_shared_items()) return data;
  const auto& shared = cache->shared_items().eg_shared_items();
  for (const model::CTItem& item : field.items().item()) {
    if (item.t() != model::STItemType_PBDEFAULT) {
      data.item_type = item.t();
      data.values.push_back({.item_type = item.t()});
      continue;
    }
    const int32_t x = item.x().value();
    auto real = std::make_shared<PivotFieldDataItemRealValue>();
    // An index outside the shared items is converted like an item without content, so the
    // positions of the values after it do not shift.
    real->value = ConvertEgSharedItemsToCellValue(
        x >= 0 && x < shared.size() ? shared[x] : model::EGSharedItems::default_instance());
    real->num_fmt = real->value->num_fmt;
    real->hidden = item.h().value();
    // A missing sd means that the details are shown; only an explicit false hides them.
    real->details_hidden = item.has_sd() && !item.sd().value();
    real->shared_item_index = x;
    data.values.push_back({.real_value = std::move(real)});
  }
  return data;
}

ErrorOr<FieldCriteria> GetRowColFieldCriteria(int32_t position, bool value_sort,
                                              const model::CTPivotTableDefinition& table,
                                              const model::CTPivotCacheDefinition& cache,
                                              const std::vector<PivotFieldDataItem>& items) {
  const auto& fields = table.pivot_fields().pivot_field();
  if (position < 0 || position >= fields.size()) {
    return MakeError(34, "pivot field out of range");
  }
  FieldCriteria criteria{.field_index = position,
                         .name = GetRowColPageFieldName(&table, &cache, position).first,
                         .data_item = items[position],
                         .pivot_field = &fields[position]};
  // Page fields ask for no value sort. `items` must hold the values of all pivot fields, as the
  // sort may refer to items of another field.
  if (value_sort) criteria.value_sort = GetValueSortConfig(fields[position], items);
  return criteria;
}

}  // namespace

// Resolves a sort scope to a data field position and the keys of the column items it names.
// References to data field 1 and to item 0 of field 2 give the index 1 and that item's key. If any
// part cannot be resolved there is no config at all, rather than one that sorts by less than was
// asked.
std::optional<ValueSortConfig> GetValueSortConfig(const model::CTPivotField& field,
                                                  const std::vector<PivotFieldDataItem>& items) {
  const auto& references = field.auto_sort_scope().pivot_area().references().reference();
  if (references.empty() || references[0].x().empty()) return std::nullopt;
  ValueSortConfig config{.data_field_index = references[0].x(0).v().value()};
  if (references.size() == 1) return config;
  if (field.axis() != model::STAxis_axisRow) return std::nullopt;
  for (int r = 1; r < references.size(); ++r) {
    const model::CTPivotAreaReference& reference = references[r];
    if (reference.x().empty()) return std::nullopt;
    const int32_t f = reference.field().value();
    if (f < 0 || f >= static_cast<int32_t>(items.size())) return std::nullopt;
    const int32_t e = reference.x(0).v().value();
    const auto& values = items[f].values;
    // A typed value has no real value, so it must be refused before the key is read through that
    // pointer.
    if (e < 0 || e >= static_cast<int32_t>(values.size()) || values[e].item_type) {
      return std::nullopt;
    }
    config.item_keys.push_back(values[e].real_value->value->key);
  }
  return config;
}

// Moves each subtotal one level inwards, because the total that stands among a field's values sums
// up the field outside it. For Region, then Product, the first level gets the default type, as the
// grand total, and Product gets Region's type; the innermost field's own type is not used.
std::vector<FieldCriteria> CorrectDimensionCriteriasSubtotal(
    const std::vector<FieldCriteria>& criterias) {
  std::vector<FieldCriteria> corrected;
  corrected.reserve(criterias.size());
  for (size_t i = 0; i < criterias.size(); ++i) {
    // Read from the input and not from the corrected list, where the type has already been
    // shifted.
    const model::STItemType subtotal =
        i == 0 ? model::STItemType_default
               : criterias[i - 1].data_item.item_type.value_or(model::STItemType_PBDEFAULT);
    FieldCriteria criteria = criterias[i];
    criteria.data_item.item_type = subtotal;
    std::vector<PivotFieldDataItemValue> values;
    for (const PivotFieldDataItemValue& value : criteria.data_item.values) {
      if (!value.item_type) values.push_back(value);
    }
    // The old typed values are gone by now, so a level ends with one total at most, and with none
    // if the outer field has no subtotal.
    if (subtotal != model::STItemType_PBDEFAULT) values.push_back({.item_type = subtotal});
    criteria.data_item.values = std::move(values);
    corrected.push_back(std::move(criteria));
  }
  return corrected;
}

// A value sort needs a direction too: with a manual or unset sort type the config is not applied.
bool HasValidValueSort(const FieldCriteria& criteria) {
  if (!criteria.value_sort || criteria.pivot_field == nullptr) return false;
  const model::STFieldSortType sort = criteria.pivot_field->sort_type();
  return sort == model::STFieldSortType_ascending || sort == model::STFieldSortType_descending;
}

// Without a table or a cache the result is empty.
PivotCriterias GetPivotCriterias(const model::CTPivotTableDefinition* table,
                                 const model::CTPivotCacheDefinition* cache) {
  PivotCriterias criterias;
  if (table == nullptr || cache == nullptr) return criterias;
  const auto& fields = table->pivot_fields().pivot_field();
  const auto& cache_fields = cache->cache_fields().cache_field();
  // Built for all fields before any criteria, since a row field's value sort looks up items of
  // column fields.
  std::vector<PivotFieldDataItem> items;
  items.reserve(fields.size());
  for (int j = 0; j < fields.size(); ++j) {
    items.push_back(DataItemOf(fields[j], j < cache_fields.size() ? &cache_fields[j] : nullptr));
  }
  const auto add = [&](std::vector<FieldCriteria>& to, int32_t position, bool value_sort) {
    ErrorOr<FieldCriteria> criteria =
        GetRowColFieldCriteria(position, value_sort, *table, *cache, items);
    // An index outside the pivot fields is skipped, and the remaining fields move up.
    if (criteria.ok()) to.push_back(std::move(*criteria));
  };
  for (const model::CTField& field : table->row_fields().field()) {
    if (field.x().value() != kValuesField) add(criterias.row_criterias, field.x().value(), true);
  }
  for (const model::CTField& field : table->col_fields().field()) {
    if (field.x().value() != kValuesField) add(criterias.col_criterias, field.x().value(), true);
  }
  for (const model::CTPageField& field : table->page_fields().page_field()) {
    add(criterias.page_criterias, field.fld().value(), false);
  }
  for (const model::CTDataField& field : table->data_fields().data_field()) {
    if (field.fld().value() >= fields.size()) continue;
    criterias.data_fields.push_back(
        {.name = GetRowColPageFieldName(table, cache, field.fld().value()).first,
         .data_field = &field});
  }
  // Done once the lists are complete, as each level takes its type from the one before it. Page
  // fields are not nested and keep their own.
  criterias.row_criterias = CorrectDimensionCriteriasSubtotal(criterias.row_criterias);
  criterias.col_criterias = CorrectDimensionCriteriasSubtotal(criterias.col_criterias);
  return criterias;
}

}  // namespace brevane::docs::core::sheet
