/*
 * Keeps table and table style mutations as protobuf messages, and fills in the submessages that
 * their written form must contain. A table record is packed into a message on construction and
 * unpacked on request, with its id stored inside the definition instead of beside it.
 */
#include "collab/core/sheet/mutation/object/table_mutations.h"

#include "collab/core/sheet/mutation/base/grid_ranges.h"

namespace brevane::docs::core::sheet {
namespace {

namespace pb = mutation::pb;

template <typename Data>
void WriteTable(Data& data) {
  // Calling the mutable accessor is enough to mark a submessage present. One that already exists
  // keeps its contents.
  data.mutable_table_data()->mutable_range();
  data.mutable_table_data()->mutable_table();
}

}  // namespace

void WrittenForm<pb::AddTableMutationData>::Apply(pb::AddTableMutationData& data) {
  WriteTable(data);
}
void WrittenForm<pb::UpdateTableMutationData>::Apply(pb::UpdateTableMutationData& data) {
  WriteTable(data);
}
void WrittenForm<pb::RemoveTableMutationData>::Apply(pb::RemoveTableMutationData& data) {
  data.mutable_table_id();
}
void WrittenForm<pb::AddTableStyleMutationData>::Apply(pb::AddTableStyleMutationData& data) {
  data.mutable_id();
  data.mutable_tablestyle();
}
void WrittenForm<pb::UpdateTableStyleMutationData>::Apply(pb::UpdateTableStyleMutationData& data) {
  data.mutable_id();
  data.mutable_tablestyle();
}
void WrittenForm<pb::RemoveTableStyleMutationData>::Apply(pb::RemoveTableStyleMutationData& data) {
  data.mutable_id();
}

template <typename XData, pb::Type kKind>
TableMutation<XData, kKind>::TableMutation(const Table& table) {
  pb::TableData* data = this->data_.mutable_table_data();
  ToGridRangeData(table.range, data->mutable_range());
  if (table.table != nullptr) *data->mutable_table() = *table.table;
  // Must follow the definition copy, which would otherwise overwrite the id: a record "t1" whose
  // definition says "t0" is stored as "t1". With a null definition, this creates one holding just
  // the id.
  data->mutable_table()->mutable_id()->set_value(table.id);
}

template <typename XData, pb::Type kKind>
Table TableMutation<XData, kKind>::table() const {
  const pb::TableData& data = this->data_.table_data();
  // The definition is never null here, since an absent one reads as an empty message. Each call
  // makes another copy, so callers needing it repeatedly should keep the result.
  return Table{.id = id(),
               .range = ToGridRange(data.range()),
               .table = std::make_shared<const model::CTTableSml>(data.table())};
}

template class TableMutation<pb::AddTableMutationData, pb::Type_add_table>;
template class TableMutation<pb::UpdateTableMutationData, pb::Type_update_table>;

RemoveTableMutation::RemoveTableMutation(const std::string& table_id) {
  data_.mutable_table_id()->set_value(table_id);
}

RemoveTableStyleMutation::RemoveTableStyleMutation(const std::string& id) {
  data_.mutable_id()->set_value(id);
}

}  // namespace brevane::docs::core::sheet
