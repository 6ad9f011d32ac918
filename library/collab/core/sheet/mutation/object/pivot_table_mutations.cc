/*
 * Converts pivot tables, their caches and their error states between in-memory records and
 * protobuf messages, and builds the mutations that carry them on top of those conversions. Adds
 * and updates share one template that parses a message into optional records on construction and
 * builds a fresh message from them on request. The validity check works on the records, so it
 * treats parsed and directly supplied ones alike. Removal keeps its message and works with the two
 * ids inside it.
 */
#include "collab/core/sheet/mutation/object/pivot_table_mutations.h"

#include "collab/core/sheet/mutation/base/grid_ranges.h"

namespace brevane::docs::core::sheet {

namespace pb = mutation::pb;

PivotTableError ToPivotTableError(const pb::PivotTableError& data) {
  PivotTableError error;
  error.error_type = data.error_type();
  if (data.has_cross_range()) {
    error.cross_range = ToGridRange(data.cross_range());
  } else {
    // Counts are read only when no cross range is stored. An absent count reads as 0, which is why
    // the writer can leave zeros out.
    error.row_count = data.row_count().value();
    error.col_count = data.col_count().value();
  }
  if (data.has_highlight_range()) error.highlight_range = ToGridRange(data.highlight_range());
  return error;
}

PivotTable ToPivotTable(const pb::PivotTable& data) {
  // The definition is copied into a new shared object even when the message has none, so a parsed
  // table never has a null definition, only an empty one.
  return PivotTable(data.id().value(), data.cache_id().value(), ToGridRange(data.range()),
                    std::make_shared<const model::CTPivotTableDefinition>(data.table_definition()),
                    data.has_error() ? ToPivotTableError(data.error()) : PivotTableError());
}

PivotCache ToPivotCache(const pb::PivotCache& data) {
  return PivotCache{
      .id = data.id().value(),
      .definition = std::make_shared<const model::CTPivotCacheDefinition>(data.cache_definition())};
}

pb::PivotTableError ToPivotTableErrorData(const PivotTable& table) {
  const PivotTableError& error = table.error;
  pb::PivotTableError data;
  data.set_error_type(error.error_type);
  // The error keeps both forms if it holds both: 3 rows plus a valid cross range writes the two,
  // but reading that back yields the cross range and leaves the count at its default.
  if (error.row_count != 0) data.mutable_row_count()->set_value(error.row_count);
  if (error.col_count != 0) data.mutable_col_count()->set_value(error.col_count);
  if (!error.cross_range.IsInvalid())
    ToGridRangeData(error.cross_range, data.mutable_cross_range());
  if (!error.highlight_range.IsInvalid()) {
    ToGridRangeData(error.highlight_range, data.mutable_highlight_range());
  }
  return data;
}

pb::PivotTable ToPivotTableData(const PivotTable& table) {
  pb::PivotTable data;
  data.mutable_id()->set_value(table.id);
  data.mutable_cache_id()->set_value(table.cache_id);
  ToGridRangeData(table.location, data.mutable_range());
  if (table.definition != nullptr) *data.mutable_table_definition() = *table.definition;
  // The error kind decides whether anything is written: with kind 0, counts and ranges still set
  // in the error are dropped with it.
  if (table.error.error_type != model::STPivotTableErrorType_PBDEFAULT) {
    *data.mutable_error() = ToPivotTableErrorData(table);
  }
  return data;
}

pb::PivotCache ToPivotCacheData(const PivotCache& cache) {
  pb::PivotCache data;
  data.mutable_id()->set_value(cache.id);
  if (cache.definition != nullptr) *data.mutable_cache_definition() = *cache.definition;
  return data;
}

template <typename XData, pb::Type kKind>
PivotTableMutation<XData, kKind>::PivotTableMutation(const XData& data) {
  // Presence is kept apart from content: a table message that is present but empty still yields a
  // record, which IsInvalid() then refuses for its empty id.
  if (data.has_table()) table_.emplace(ToPivotTable(data.table()));
  if (data.has_cache()) cache_.emplace(ToPivotCache(data.cache()));
}

template <typename XData, pb::Type kKind>
PivotTableMutation<XData, kKind>::PivotTableMutation(std::unique_ptr<XData> data)
    : PivotTableMutation(data != nullptr ? *data : XData::default_instance()) {}

template <typename XData, pb::Type kKind>
bool PivotTableMutation<XData, kKind>::IsInvalid() const {
  if (!table_ || table_->id.empty() || table_->cache_id.empty() || table_->location.IsInvalid() ||
      table_->definition == nullptr) {
    return true;
  }
  // A missing cache is decided by kind: an add is invalid, an update is valid and carries the
  // table alone.
  if (!cache_) return kKind == pb::Type_add_pivot_table;
  // The cache must be the one the table names: a table with cache id "c1" and a cache with id "c2"
  // are refused.
  return cache_->id.empty() || cache_->definition == nullptr || cache_->id != table_->cache_id;
}

template <typename XData, pb::Type kKind>
std::unique_ptr<XData> PivotTableMutation<XData, kKind>::GenerateData() const {
  // The records are only copied, so this can be called repeatedly, and an unset cache stays absent
  // from the message.
  auto data = std::make_unique<XData>();
  if (table_) *data->mutable_table() = ToPivotTableData(*table_);
  if (cache_) *data->mutable_cache() = ToPivotCacheData(*cache_);
  return data;
}

// The member definitions live in this source file, so another message and kind pair needs its own
// instantiation here to link.
template class PivotTableMutation<pb::AddPivotTableMutationData, pb::Type_add_pivot_table>;
template class PivotTableMutation<pb::UpdatePivotTableMutationData, pb::Type_update_pivot_table>;

void WrittenForm<pb::RemovePivotTableMutationData>::Apply(pb::RemovePivotTableMutationData& data) {
  data.mutable_table_id();
  data.mutable_cache_id();
}

RemovePivotTableMutation::RemovePivotTableMutation(const std::string& table_id,
                                                   const std::string& cache_id) {
  data_.mutable_table_id()->set_value(table_id);
  data_.mutable_cache_id()->set_value(cache_id);
}

}  // namespace brevane::docs::core::sheet
