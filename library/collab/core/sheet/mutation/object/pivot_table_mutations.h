// The kinds that add, change and remove pivot tables, and the conversions between the pivot
// records and their stored forms.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "collab/core/sheet/mutation/base/message_mutation.h"
#include "collab/core/sheet/mutation/pb/pivot_table_mutation_data.pb.h"
#include "collab/core/sheet/object/pivot_table.h"

namespace brevane::docs::core::sheet {

// Reading keeps ids, location, definitions and error kind, and computes the display range. A cross
// range wins over counts; counts of 0, invalid ranges and an error of kind 0 are not written.
PivotTable ToPivotTable(const mutation::pb::PivotTable& data);
PivotCache ToPivotCache(const mutation::pb::PivotCache& data);
PivotTableError ToPivotTableError(const mutation::pb::PivotTableError& data);
mutation::pb::PivotTable ToPivotTableData(const PivotTable& table);
mutation::pb::PivotCache ToPivotCacheData(const PivotCache& cache);
// For a table whose error kind is not 0.
mutation::pb::PivotTableError ToPivotTableErrorData(const PivotTable& table);

// Adds a table with its cache, or changes a table and perhaps gives it a new cache. Refused
// without a table, without ids or a valid location or a definition, and for a cache (which an add
// needs) without an id, without a definition or of another id than the table's.
template <typename XData, mutation::pb::Type kKind>
class PivotTableMutation final
    : public SheetMutation<XData>,
      public std::enable_shared_from_this<PivotTableMutation<XData, kKind>> {
 public:
  explicit PivotTableMutation(std::unique_ptr<XData> data);
  explicit PivotTableMutation(const XData& data);
  PivotTableMutation(const PivotTable& table, const PivotCache& cache)
      : table_(table), cache_(cache) {}
  explicit PivotTableMutation(const PivotTable& table)
    requires(kKind == mutation::pb::Type_update_pivot_table)
      : table_(table) {}

  mutation::pb::Type type() const override { return kKind; }
  bool IsInvalid() const override;
  std::unique_ptr<XData> ReleaseData() override { return GenerateData(); }
  std::unique_ptr<XData> GenerateData() const override;

  const std::optional<PivotTable>& table() const { return table_; }
  const std::optional<PivotCache>& cache() const { return cache_; }

 private:
  std::optional<PivotTable> table_;
  std::optional<PivotCache> cache_;
};

using AddPivotTableMutation =
    PivotTableMutation<mutation::pb::AddPivotTableMutationData, mutation::pb::Type_add_pivot_table>;
using UpdatePivotTableMutation = PivotTableMutation<mutation::pb::UpdatePivotTableMutationData,
                                                    mutation::pb::Type_update_pivot_table>;

// Both ids are always written.
BREVANE_WRITTEN_FORM(mutation::pb::RemovePivotTableMutationData);

class RemovePivotTableMutation final
    : public MessageMutation<mutation::pb::RemovePivotTableMutationData,
                             SheetMutation<mutation::pb::RemovePivotTableMutationData>>,
      public std::enable_shared_from_this<RemovePivotTableMutation> {
 public:
  using MessageMutation::MessageMutation;
  RemovePivotTableMutation(const std::string& table_id, const std::string& cache_id);

  mutation::pb::Type type() const override { return mutation::pb::Type_remove_pivot_table; }
  bool IsInvalid() const override { return table_id().empty() || cache_id().empty(); }

  const std::string& table_id() const { return data_.table_id().value(); }
  const std::string& cache_id() const { return data_.cache_id().value(); }
};

}  // namespace brevane::docs::core::sheet
