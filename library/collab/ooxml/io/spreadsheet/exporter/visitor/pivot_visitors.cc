// The pivot parts: a cache definition rebuilt from the cache's source range, its records part
// left empty, and each pivot table's definition fitted to the rebuilt cache.
#include <absl/container/flat_hash_set.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "bedrock/logging/log.h"
#include "bedrock/text/format.h"
#include "collab/core/base/uniqueid/unique_id.h"
#include "collab/core/sheet/formula/error_code.h"
#include "collab/core/sheet/object/workbook_range.h"
#include "collab/core/sheet/pivot/pivot_cache.h"
#include "collab/core/sheet/pivot/pivot_table_regeneration.h"
#include "collab/core/sheet/workbook/workbook.h"
#include "collab/ooxml/io/spreadsheet/exporter/naming/references.h"
#include "collab/ooxml/io/spreadsheet/exporter/visitor/visitors.h"
#include "collab/ooxml/io/spreadsheet/exporter/workbook/sheet_part.h"
#include "collab/ooxml/io/spreadsheet/exporter/workbook/workbook_extra.h"
#include "collab/ooxml/package/relationship_types.h"

namespace brevane::docs::ooxml::exporter::sheet {
namespace {

constexpr Logger kLog{"PivotCacheDefinition"};
constexpr ErrorConst kInvalidSheetModel{15014, "invalid sheet model"};
constexpr ErrorConst kInvalidPivotTable{15017, "invalid pivot table"};
constexpr ErrorConst kInvalidPivotCache{15018, "invalid pivot cache definition"};
// Stands as the name of the worksheet source when the cache's range is gone.
constexpr char kRefError[] = "#REF!";
constexpr char kDefaultPivotStyle[] = "PivotStyleLight16";
constexpr size_t kTableNameLength = 6;

// Gives null when the document is not a workbook; the visitors answer that with
// kInvalidSheetModel.
std::shared_ptr<core::sheet::Workbook> WorkbookOf(const std::shared_ptr<core::Docs>& docs) {
  return std::dynamic_pointer_cast<core::sheet::Workbook>(docs);
}

// The tables that name the cache, by id.
std::vector<std::shared_ptr<const core::sheet::PivotTable>> TablesOf(
    const core::sheet::PivotTableManager& pivots, const std::string& cache_id) {
  std::vector<std::shared_ptr<const core::sheet::PivotTable>> tables;
  for (const auto& [id, table] : pivots.tables()) {
    // Tables without a definition are skipped here, so callers may dereference the definition
    // unchecked.
    if (table->cache_id == cache_id && table->definition != nullptr) tables.push_back(table);
  }
  // Makes the result independent of the order in which the manager yields its tables.
  std::ranges::sort(tables, {}, &core::sheet::PivotTable::id);
  return tables;
}

// The summary of one field's shared items from which its type attributes are written again.
struct CacheFieldSign {
  // The values only tell the kinds apart inside the set below and are not written to the file.
  enum Kind { kString, kNumber, kDate, kBoolean, kError = 5 };

  // Gathers the kinds, the bounds and the blank flag in one pass. It adds to what the object
  // already holds, so each field needs a fresh CacheFieldSign.
  void Generate(const model::CTCacheField& field) {
    bool integral = true;
    for (const model::EGSharedItems& item : field.shared_items().eg_shared_items()) {
      // A blank is noted apart and is no kind of its own: it changes neither the number of kinds
      // nor the integer test.
      if (item.has_m()) {
        blank = true;
        continue;
      }
      if (item.has_n()) {
        kinds.insert(kNumber);
        const double x = item.n().v().value();
        // An empty optional marks the first number, so no start value can distort the bounds: -5
        // and -2 give a maximum of -2 and a minimum of -5.
        if (!maximum || x > *maximum) maximum = x;
        if (!minimum || x < *minimum) minimum = x;
        // One fraction settles it for the numbers after it: 3 and 4 leave the flag true, 3, 4.5
        // and 6 leave it false.
        integral = integral && x == std::floor(x);
        integer = integral;
      } else {
        integral = false;
      }
      if (item.has_d()) kinds.insert(kDate);
      if (item.has_s()) kinds.insert(kString);
      if (item.has_e()) kinds.insert(kError);
      if (item.has_b()) kinds.insert(kBoolean);
    }
  }

  // Clears the stored type attributes first, as they may describe other items than the present
  // ones, and then sets those that the sign supports. A field of strings alone ends up with no
  // attribute except perhaps the blank one.
  void Write(model::CTSharedItems& items) const {
    items.clear_contains_blank();
    items.clear_contains_date();
    items.clear_contains_integer();
    items.clear_contains_mixed_types();
    items.clear_contains_non_date();
    items.clear_contains_number();
    items.clear_contains_semi_mixed_types();
    items.clear_contains_string();
    items.clear_long_text();
    items.clear_max_date();
    items.clear_max_value();
    items.clear_min_date();
    items.clear_min_value();
    if (blank) items.mutable_contains_blank()->set_value(true);
    // Dates together with numbers are treated as a date field and not as mixed types, so this pair
    // is singled out in both tests below.
    const bool dates_and_numbers =
        kinds.size() == 2 && kinds.contains(kDate) && kinds.contains(kNumber);
    if (kinds.contains(kDate)) {
      items.mutable_contains_date()->set_value(true);
      // These two attributes default to true in the format, so a field without text has to state
      // false.
      if (kinds.size() == 1 || dates_and_numbers) {
        items.mutable_contains_string()->set_value(false);
        items.mutable_contains_semi_mixed_types()->set_value(false);
      }
    } else if (kinds.contains(kNumber)) {
      items.mutable_contains_number()->set_value(true);
      if (integer) items.mutable_contains_integer()->set_value(true);
      // Both bounds are set here, because Generate fills them in the same branch that inserts
      // kNumber.
      items.mutable_min_value()->set_value(*minimum);
      items.mutable_max_value()->set_value(*maximum);
      if (kinds.size() == 1) {
        items.mutable_contains_string()->set_value(false);
        items.mutable_contains_semi_mixed_types()->set_value(false);
      }
    }
    // Numbers with strings are two kinds and so mixed; dates with numbers are not; dates, numbers
    // and strings are three kinds and mixed again.
    if (kinds.size() >= 3 || (kinds.size() == 2 && !dates_and_numbers)) {
      items.mutable_contains_mixed_types()->set_value(true);
    }
  }

  bool blank = false;
  bool integer = false;
  // Empty until the first number is seen, like the minimum.
  std::optional<double> maximum;
  std::optional<double> minimum;
  std::unordered_set<int> kinds;
};

// Spells the field's error items as files do: the model's own errors, which no file spells
// ("#ERROR!", "#SPILL!", "#VIEW_ERROR!"), as the error that spreadsheet programs read for them.
// A text that the model does not know stays, as a newer program may have written it.
void SpellErrorItems(model::CTCacheField& field) {
  namespace formula = core::sheet::formula;
  for (model::EGSharedItems& item : *field.mutable_shared_items()->mutable_eg_shared_items()) {
    if (!item.has_e()) continue;
    const std::string& text = item.e().v().value();
    // A text without a known error is left before the conversion, which would otherwise replace
    // it.
    if (formula::GetFormulaError(text) == formula::kNoFormulaError) continue;
    const std::string_view spelled = formula::GetFileErrorText(formula::GetSTErrorCode(text));
    // `text` refers into the item that is rewritten here, so the new spelling is worked out before
    // and `text` is not read afterwards.
    item.mutable_e()->mutable_v()->set_value(std::string(spelled));
  }
}

// How many items a pivot field of the cache field may name: its groups, else its shared items.
int ItemLimit(const model::CTCacheField& field) {
  // The declared count and the listed items may differ, and the larger one wins: a count of 5 with
  // 3 listed items allows the indexes 0 to 4. A field group without group items falls back to the
  // shared items.
  const int groups = field.field_group().group_items().count().value();
  const int listed = field.field_group().group_items().eg_group_items_size();
  if (field.field_group().has_group_items()) return std::max(groups, listed);
  return field.shared_items().eg_shared_items_size();
}

// Fits the table's fields to the F cache fields of `cache`; returns, per field, whether the table
// shows it on an axis.
std::vector<bool> FitTable(const model::CTPivotCacheDefinition& cache,
                           model::CTPivotTableDefinition& table) {
  // Three things are brought in line: the number of pivot fields, the entries that would point
  // past the last field, and the item indexes of each field on an axis. The fitting goes by
  // position alone, so fields that changed places must have been moved before.
  const int fields = cache.cache_fields().cache_field_size();
  auto& pivot_fields = *table.mutable_pivot_fields()->mutable_pivot_field();
  if (pivot_fields.size() < fields) {
    while (pivot_fields.size() < fields) pivot_fields.Add();
    // The fields added above are empty and thus on no axis, so the loop below treats them as not
    // shown.
    table.mutable_pivot_fields()->mutable_count()->set_value(fields);
  } else if (pivot_fields.size() > fields) {
    // Cuts the tail. With 5 pivot fields and 3 cache fields, the fields 3 and 4 go, and data and
    // row fields that name index 3 or higher go with them.
    pivot_fields.DeleteSubrange(fields, pivot_fields.size() - fields);
    // The mutable accessor creates an empty list in a table that has none; PivotTableVisitor drops
    // empty lists before it writes.
    auto& data = *table.mutable_data_fields()->mutable_data_field();
    data.erase(std::remove_if(data.begin(), data.end(),
                              [fields](const model::CTDataField& field) {
                                return field.has_fld() && field.fld().value() >= fields;
                              }),
               data.end());
    table.mutable_pivot_fields()->mutable_count()->set_value(fields);
    if (table.has_row_fields()) {
      auto& rows = *table.mutable_row_fields()->mutable_field();
      rows.erase(std::remove_if(rows.begin(), rows.end(),
                                [fields](const model::CTField& field) {
                                  return field.has_x() && field.x().value() >= fields;
                                }),
                 rows.end());
    }
  }
  std::vector<bool> on_axis(fields, false);
  for (int i = 0; i < fields; ++i) {
    model::CTPivotField& field = pivot_fields[i];
    // Items are indexes into the cache field's items, and those may be left out of the file for a
    // field on no axis, so the pivot field's items go as well.
    if (field.axis() == model::STAxis_PBDEFAULT) {
      field.clear_items();
      continue;
    }
    on_axis[i] = true;
    const int limit = ItemLimit(cache.cache_fields().cache_field(i));
    auto& items = *field.mutable_items()->mutable_item();
    items.erase(std::remove_if(items.begin(), items.end(),
                               [limit](const model::CTItem& item) {
                                 // With a limit of 3 the indexes 0 to 2 stay. An item without an
                                 // index refers to nothing in the cache and stays too.
                                 return item.has_x() && item.x().value() >= limit;
                               }),
                items.end());
    // The stored count may be higher than what the removal left.
    field.mutable_items()->mutable_count()->set_value(items.size());
  }
  return on_axis;
}

// Where each stored cache field stands in the rebuilt cache, -1 for one that is gone: a source
// field by its name (or in its place when its name alone changed), a calculated or grouping field
// after the rebuilt source fields, in its order.
std::vector<int32_t> FieldMoves(const model::CTPivotCacheDefinition& stored,
                                const model::CTPivotCacheDefinition& rebuilt) {
  // A field is derived if it has a formula or is marked explicitly as no database field; without
  // that mark it counts as a source field.
  const auto derived = [](const model::CTCacheField& field) {
    return field.has_formula() || (field.has_database_field() && !field.database_field().value());
  };
  std::vector<std::string> old_names;
  std::vector<std::string> new_names;
  for (const model::CTCacheField& field : stored.cache_fields().cache_field()) {
    if (!derived(field)) old_names.push_back(field.name().value());
  }
  int32_t sources = 0;
  for (const model::CTCacheField& field : rebuilt.cache_fields().cache_field()) {
    // Stops at the first derived field, so the source fields are taken to stand first in the
    // rebuilt cache.
    if (derived(field)) break;
    new_names.push_back(field.name().value());
    ++sources;
  }
  // Holds -1 while no name differs, the position if exactly one does, and -2 for more. Names A, B,
  // C against A, X, C give 1. With a different number of fields it stays -1, as positions cannot
  // be compared then.
  int32_t changed = -1;
  if (old_names.size() == new_names.size()) {
    for (size_t i = 0; i < old_names.size(); ++i) {
      if (old_names[i] == new_names[i]) continue;
      changed = changed == -1 ? static_cast<int32_t>(i) : -2;
    }
  }
  std::vector<int32_t> moves;
  int32_t source = 0;
  // Derived fields are numbered on from the last source field. If A, B and a calculated field are
  // stored and the rebuilt cache has the sources A, B, C, the calculated field moves from 2 to 3.
  int32_t calculated = sources;
  for (const model::CTCacheField& field : stored.cache_fields().cache_field()) {
    if (derived(field)) {
      moves.push_back(calculated++);
    } else {
      // `source` counts source fields only and so indexes old_names, which leaves derived fields
      // out as well; the position in the stored cache would be wrong after a derived field.
      moves.push_back(core::sheet::FindOldInNewIndex(source++, changed, old_names, new_names));
    }
  }
  return moves;
}

// Moves the table's fields and the areas that name them as `moves` says; those of fields that
// are gone leave the areas.
void MoveTableFields(const std::vector<int32_t>& moves, int fields,
                     model::CTPivotTableDefinition& table) {
  // An index outside the stored cache counts as gone, just like a field whose move is -1.
  const auto moved = [&moves](int32_t index) {
    return index >= 0 && static_cast<size_t>(index) < moves.size() ? moves[index] : -1;
  };
  // Nothing is touched if each field keeps its place and the number is the same. Moves of 0, 1
  // with three fields are no identity, as a field was added.
  bool identity = static_cast<int>(moves.size()) == fields;
  for (size_t i = 0; identity && i < moves.size(); ++i)
    identity = moves[i] == static_cast<int32_t>(i);
  if (identity) return;
  auto& pivot_fields = *table.mutable_pivot_fields()->mutable_pivot_field();
  // Starts from empty fields and fills in those that have a destination, so new cache fields get
  // an empty pivot field. With the moves 1, -1, 0 and two fields, the old field 2 comes first, the
  // old field 0 second, and the old field 1 is dropped.
  google::protobuf::RepeatedPtrField<model::CTPivotField> placed;
  for (int i = 0; i < fields; ++i) placed.Add();
  for (int k = 0; k < pivot_fields.size(); ++k) {
    const int32_t to = moved(k);
    if (to >= 0 && to < fields) placed[to] = std::move(pivot_fields[k]);
  }
  pivot_fields = std::move(placed);
  table.mutable_pivot_fields()->mutable_count()->set_value(fields);
  // Rebuilds a list in its old order with the new indexes. The accessor is passed in because row
  // and column fields keep their index in x, page and data fields in fld.
  const auto remap = [&](auto& entries, auto index_of) {
    std::remove_reference_t<decltype(entries)> kept;
    for (auto& entry : entries) {
      auto* index = index_of(entry);
      // The value -2 names no cache field, so the entry is kept as it is; the lookup would turn it
      // into -1 and lose it.
      if (index->value() == -2) {
        *kept.Add() = std::move(entry);
        continue;
      }
      const int32_t to = moved(index->value());
      if (to < 0 || to >= fields) continue;
      // `index` points into the entry, so it is set before the entry is moved away.
      index->set_value(to);
      *kept.Add() = std::move(entry);
    }
    entries = std::move(kept);
  };
  const auto x_of = [](model::CTField& field) { return field.mutable_x(); };
  // Each list is tested first, since the mutable accessors would create the missing ones.
  if (table.has_row_fields()) remap(*table.mutable_row_fields()->mutable_field(), x_of);
  if (table.has_col_fields()) remap(*table.mutable_col_fields()->mutable_field(), x_of);
  if (table.has_page_fields()) {
    remap(*table.mutable_page_fields()->mutable_page_field(),
          [](model::CTPageField& field) { return field.mutable_fld(); });
  }
  if (table.has_data_fields()) {
    remap(*table.mutable_data_fields()->mutable_data_field(),
          [](model::CTDataField& field) { return field.mutable_fld(); });
  }
}

// The first field of a name keeps it and a later one gets its position appended: Sum, Sum becomes
// Sum, Sum(1).
void MakeFieldNamesUnique(model::CTCacheFields& fields) {
  absl::flat_hash_set<std::string> names;
  for (int i = 0; i < fields.cache_field_size(); ++i) {
    model::CTCacheField& field = *fields.mutable_cache_field(i);
    std::string name = field.name().value();
    if (names.contains(name)) {
      name = Format("{}({})", name, i);
      field.mutable_name()->set_value(name);
    }
    names.insert(std::move(name));
  }
}

// The number formats that the workbook part listed for the pivot parts; none without it.
const NamedNumberFormats& NamedFormatsOf(const PartContext& part_context) {
  // Static because the function returns a reference, which has to outlive the call.
  static const NamedNumberFormats kNone;
  const auto extra =
      part_context.package_context()->GetExtra<WorkbookExtra>(ExtraType::kExportWorkbook);
  return extra == nullptr ? kNone : extra->named_formats;
}

// Points each field's number format id at the format's id in the styles part; an id that names
// no format there is left out, so that the field shows its values unformatted.
template <typename Fields>
void NameListedFormats(const NamedNumberFormats& formats, Fields& fields) {
  // Serves cache, pivot and data fields alike, which share the accessors used here. A field
  // without a format id is passed over.
  for (auto& field : fields) {
    if (!field.has_num_fmt_id()) continue;
    const std::optional<int32_t> id =
        formats.FieldIdOf(field.num_fmt_id().value(), field.num_fmt());
    if (id) {
      field.mutable_num_fmt_id()->set_value(*id);
    } else {
      field.clear_num_fmt_id();
    }
  }
}

}  // namespace

// Relates the records part, rebuilds the cache fields from the source range if it can, and then
// fits the tables of the cache to them. The fitted tables are stored back in the workbook, where
// PivotTableVisitor picks them up, so a table written before its cache would still carry the old
// fields.
ErrorOr<TreeNodePtr> PivotCacheDefinitionsVisitor::OnProcess(
    const std::shared_ptr<PartContext>& part_context,
    const std::shared_ptr<RelationshipSet>& relationships) {
  const std::string records =
      part_context->Relate(*relationships, reltype::kPivotCacheRecords, src_id());
  const std::shared_ptr<core::sheet::Workbook> workbook = WorkbookOf(docs());
  if (workbook == nullptr) return kInvalidSheetModel();
  core::sheet::PivotTableManager& pivots = workbook->mutable_pivot_table_manager();
  const std::shared_ptr<const core::sheet::PivotCache> cache = pivots.GetCache(src_id());
  const auto tables = TablesOf(pivots, src_id());
  // A cache that no table with a definition names is an error as well, not just a missing one.
  if (cache == nullptr || cache->definition == nullptr || tables.empty()) {
    return kInvalidPivotCache();
  }

  // Works on a copy; the stored definition is still needed below as the old side of the merge and
  // of the moves.
  model::CTPivotCacheDefinition definition = *cache->definition;
  // Set when the fields were rebuilt.
  std::optional<std::vector<int32_t>> moves;
  // Refers into `definition`, so it is not to be used once the definition is replaced.
  const std::string& range_id =
      definition.cache_source().worksheet_source().workbook_range_id().value();
  const std::shared_ptr<const core::sheet::WorkbookRange> range =
      range_id.empty() ? nullptr : workbook->workbook_range_manager().Get(range_id);
  if (range == nullptr) {
    // Logged only if an id was given and leads nowhere. A source without an id takes the same
    // branch silently.
    if (!range_id.empty()) kLog.E("Empty Pivot WbRagne By WorkbookRangeId");
    // The fields stay as stored, so that the tables still find theirs.
    model::CTWorksheetSource& source =
        *definition.mutable_cache_source()->mutable_worksheet_source();
    source.mutable_name()->set_value(kRefError);
    // With the sheet and the cells removed, the error name is all that is left of these three.
    source.clear_ref();
    source.clear_sheet();
  } else {
    // The union over all tables of the fields they use, in the numbering of the stored cache.
    std::set<int32_t> used;
    for (const auto& table : tables)
      used.merge(core::sheet::GetTableUsedFieldIndexes(*table->definition));
    std::optional<model::CTPivotCacheDefinition> generated =
        core::sheet::GeneratePivotCacheDefinition({.workbook = workbook.get(),
                                                   .workbook_range = range,
                                                   .used_field_indexes = std::move(used)});
    // Without a result the stored definition is written on, `moves` stays empty and the tables are
    // fitted but not moved.
    if (generated) {
      definition =
          core::sheet::MergeGeneratedCacheDefinition(*cache->definition, std::move(*generated));
      // Matches fields by name, so it has to come before MakeFieldNamesUnique changes names.
      moves = FieldMoves(*cache->definition, definition);
      definition.mutable_invalid()->set_value(true);
      // The records part is empty, so the reading application has to fetch the data from the range
      // when it opens the file.
      definition.mutable_refresh_on_load()->set_value(true);
      MakeFieldNamesUnique(*definition.mutable_cache_fields());
    }
  }
  // The relationship id from the top of the method ties the definition to its records part.
  definition.mutable_id()->set_value(records);
  // The records are not written.
  definition.clear_record_count();
  if (definition.has_cache_fields()) {
    NameListedFormats(NamedFormatsOf(*part_context),
                      *definition.mutable_cache_fields()->mutable_cache_field());
  }

  // Every table of the cache is fitted to the rebuilt fields; shared items that no table shows
  // on an axis are not written.
  const int fields = definition.cache_fields().cache_field_size();
  if (fields > 0) {
    for (model::CTCacheField& field : *definition.mutable_cache_fields()->mutable_cache_field()) {
      // A field without shared items keeps its stored type attributes, as there is nothing to
      // derive them from.
      if (field.shared_items().eg_shared_items_size() == 0) continue;
      SpellErrorItems(field);
      CacheFieldSign sign;
      sign.Generate(field);
      sign.Write(*field.mutable_shared_items());
    }
    // A field counts as shown if at least one of the tables has it on an axis.
    std::vector<bool> shown(fields, false);
    for (const auto& table : tables) {
      // A table without pivot fields stays as it is and is not padded with empty ones.
      if (table->definition->pivot_fields().pivot_field_size() == 0) continue;
      // The manager hands out tables as const, so a copy is changed and then put in the old one's
      // place.
      auto changed = std::make_shared<core::sheet::PivotTable>(*table);
      auto fitted = std::make_shared<model::CTPivotTableDefinition>(*table->definition);
      // Moving comes before fitting: FitTable cuts or pads at the end, which could remove a field
      // that only had to change its place.
      if (moves) MoveTableFields(*moves, fields, *fitted);
      const std::vector<bool> on_axis = FitTable(definition, *fitted);
      for (int i = 0; i < fields; ++i) shown[i] = shown[i] || on_axis[i];
      changed->definition = std::move(fitted);
      pivots.SetTable(std::move(changed));
    }
    // Runs after all tables are fitted, because ItemLimit counts the shared items; cleared
    // earlier, they would give the next table a limit of 0. The type attributes written above
    // remain, and a field with a group keeps its items even off the axes.
    for (int i = 0; i < fields; ++i) {
      model::CTCacheField& field = *definition.mutable_cache_fields()->mutable_cache_field(i);
      if (!shown[i] && !field.has_field_group())
        field.mutable_shared_items()->clear_eg_shared_items();
    }
  }
  return ExportSheetPart(definition, "pivotCacheDefinition", export_context(),
                         "PivotCacheDefinition");
}

ErrorOr<TreeNodePtr> PivotCacheRecordsVisitor::OnProcess(const std::shared_ptr<PartContext>&,
                                                         const std::shared_ptr<RelationshipSet>&) {
  // Written without a single record, in agreement with the record count removed from the cache
  // definition.
  model::CTPivotCacheRecords records;
  return ExportSheetPart(records, "pivotCacheRecords", export_context(), "PivotCacheRecords");
}

// Reads the table as PivotCacheDefinitionsVisitor may have left it in the workbook, fills in what
// the format requires, removes what is empty or stale, and writes the result.
ErrorOr<TreeNodePtr> PivotTableVisitor::OnProcess(
    const std::shared_ptr<PartContext>& part_context,
    const std::shared_ptr<RelationshipSet>& relationships) {
  const std::shared_ptr<core::sheet::Workbook> workbook = WorkbookOf(docs());
  if (workbook == nullptr) return kInvalidSheetModel();
  const std::shared_ptr<const core::sheet::PivotTable> table =
      workbook->pivot_table_manager().GetTable(src_id());
  if (table == nullptr || table->definition == nullptr) return kInvalidPivotTable();
  part_context->Relate(*relationships, reltype::kPivotCacheDefinition, table->cache_id);

  // A copy again, so the defaults and removals below stay out of the workbook.
  model::CTPivotTableDefinition definition = *table->definition;
  core::sheet::Rect location = table->location.rect;
  const int pages = definition.page_fields().page_field_size();
  if (!definition.zu_location_exclude_filter().value() && pages > 0) {
    location.start.row = std::max<int64_t>(0, location.start.row - pages - 1);
  }
  model::CTLocation& written = *definition.mutable_location();
  written.mutable_ref()->set_value(
      RectToRef(location.start.row, location.start.col, location.end.row, location.end.col));
  // These three are set to 0 whatever the stored location held.
  written.mutable_first_header_row()->set_value(0);
  written.mutable_first_data_row()->set_value(0);
  written.mutable_first_data_col()->set_value(0);
  // The format requires a data caption and a name, so both are filled in if the table has none.
  // The name is generated, so it may differ from one export to the next.
  if (!definition.has_data_caption()) definition.mutable_data_caption()->set_value("");
  if (!definition.has_name()) {
    definition.mutable_name()->set_value(core::uniqueid::GenerateUniqueId(kTableNameLength));
  }
  // Applies only if the style information is missing as a whole; incomplete information is not
  // filled up.
  if (!definition.has_pivot_table_style_info()) {
    model::CTPivotTableStyle& style = *definition.mutable_pivot_table_style_info();
    style.mutable_name()->set_value(kDefaultPivotStyle);
    style.mutable_show_row_headers()->set_value(true);
    style.mutable_show_col_headers()->set_value(true);
    style.mutable_show_row_stripes()->set_value(false);
    style.mutable_show_col_stripes()->set_value(false);
    style.mutable_show_last_column()->set_value(true);
  }
// The format expects at least one entry in each of these lists, and fitting or moving the fields
// can empty one. The macro ends its own statement, so the uses below need no semicolon.
#define BREVANE_DROP_EMPTY(member, list)                                   \
  if (definition.has_##member() && definition.member().list##_size() == 0) \
    definition.clear_##member();
  BREVANE_DROP_EMPTY(data_fields, data_field)
  BREVANE_DROP_EMPTY(page_fields, page_field)
  BREVANE_DROP_EMPTY(row_fields, field)
  BREVANE_DROP_EMPTY(col_fields, field)
  BREVANE_DROP_EMPTY(conditional_formats, conditional_format)
  BREVANE_DROP_EMPTY(chart_formats, chart_format)
  BREVANE_DROP_EMPTY(pivot_hierarchies, pivot_hierarchy)
  BREVANE_DROP_EMPTY(row_hierarchies_usage, row_hierarchy_usage)
  BREVANE_DROP_EMPTY(col_hierarchies_usage, col_hierarchy_usage)
#undef BREVANE_DROP_EMPTY
  // The reading application lays these out again.
  definition.clear_formats();
  definition.clear_row_items();
  definition.clear_col_items();

  // Collects the fields that the data fields still name. A pivot field outside this set loses its
  // mark as a data field, which can be left over from a data field removed with its source.
  std::unordered_set<int32_t> data_fields;
  for (const model::CTDataField& field : definition.data_fields().data_field()) {
    if (field.has_fld()) data_fields.insert(field.fld().value());
  }
  auto& pivot_fields = *definition.mutable_pivot_fields()->mutable_pivot_field();
  for (int i = 0; i < pivot_fields.size(); ++i) {
    if (pivot_fields[i].has_data_field() && !data_fields.contains(i)) {
      pivot_fields[i].clear_data_field();
    }
  }
  // The count is renewed because entries may have been removed. The test matters: the mutable
  // accessor would otherwise bring back the empty list dropped above.
  if (definition.data_fields().data_field_size() > 0) {
    definition.mutable_data_fields()->mutable_count()->set_value(
        definition.data_fields().data_field_size());
  }
  const NamedNumberFormats& formats = NamedFormatsOf(*part_context);
  NameListedFormats(formats, pivot_fields);
  // Guarded for the same reason, as a table without data fields must not gain an empty list.
  if (definition.has_data_fields()) {
    NameListedFormats(formats, *definition.mutable_data_fields()->mutable_data_field());
  }
  return ExportSheetPart(definition, "pivotTableDefinition", export_context(), "PivotTable");
}

}  // namespace brevane::docs::ooxml::exporter::sheet
