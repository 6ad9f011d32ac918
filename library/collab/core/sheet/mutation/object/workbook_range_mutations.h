// The kinds that add, change and remove workbook ranges: blocks of one sheet that the workbook
// keeps by id, of a kind that names what property they carry (a defined name, an auto filter, a
// protected or a linked range's property; the plain kinds carry none).
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "collab/core/sheet/grid/location.h"
#include "collab/core/sheet/mutation/base/message_mutation.h"
#include "collab/core/sheet/mutation/pb/workbook_range_mutation_data.pb.h"

namespace brevane::docs::core::sheet {

// Read: the id and range always, the properties from `property` (an update falls back on
// `local_property`), each present field kept; the clear flags only when true and the custom view
// id only when not empty. `local_property` is never kept.
BREVANE_WRITTEN_FORM(mutation::pb::AddWorkbookRangeMutationData);
BREVANE_WRITTEN_FORM(mutation::pb::UpdateWorkbookRangeMutationData);
BREVANE_WRITTEN_FORM(mutation::pb::RemoveWorkbookRangeMutationData);

// Adds or changes a workbook range. Refused without an id, for a kind outside 1 to 9 (an update: 1
// to 8), and for a named, protected or linked range without its property. A filter range may lack
// its auto filter. The written message carries one property: the kind's own when held, else the
// auto filter, the defined name, the protected and the linked range's property, in that order.
template <typename XData, mutation::pb::Type kKind>
class WorkbookRangeMutation
    : public MessageMutation<XData, SheetMutation<XData>>,
      public std::enable_shared_from_this<WorkbookRangeMutation<XData, kKind>> {
  using Base = MessageMutation<XData, SheetMutation<XData>>;

 public:
  using Base::Base;
  // A plain kind: chart, private, pivot, array formula or notify.
  WorkbookRangeMutation(const std::string& id, const GridRange& range,
                        model::STWorkbookRangeType range_type);
  WorkbookRangeMutation(const std::string& id, const GridRange& range,
                        const std::optional<model::CTAutoFilter>& filter);
  WorkbookRangeMutation(const std::string& id, const GridRange& range,
                        const std::optional<model::CTAutoFilter>& filter,
                        const std::string& custom_sheet_view_id)
    requires(kKind == mutation::pb::Type_add_workbook_range);
  WorkbookRangeMutation(const std::string& id, const GridRange& range,
                        const model::CTDefinedName& named);
  WorkbookRangeMutation(const std::string& id, const GridRange& range,
                        const model::CTProtectedRangePr& protected_range);
  WorkbookRangeMutation(const std::string& id, const GridRange& range,
                        const model::CTLinkedRangePr& linked);

  mutation::pb::Type type() const override { return kKind; }
  bool IsInvalid() const override;
  std::unique_ptr<XData> ReleaseData() override;
  std::unique_ptr<XData> GenerateData() const override;

  const std::string& id() const { return this->data_.id().value(); }
  GridRange range() const;
  const std::string& range_sheet_id() const { return this->data_.grid_range_data().sheet_id(); }
  model::STWorkbookRangeType range_type() const { return this->data_.range_type(); }
  // Each null when not held.
  const model::CTAutoFilter* filter_property() const;
  const model::CTDefinedName* named_property() const;
  const model::CTProtectedRangePr* protected_property() const;
  const model::CTLinkedRangePr* linked_property() const;
  bool clear_property() const { return this->data_.clear_property().value(); }
  bool clear_local_property() const { return this->data_.clear_local_property().value(); }
  const std::string& custom_sheet_view_id() const {
    return this->data_.custom_sheet_view_id().value();
  }

 protected:
  WorkbookRangeMutation(const std::string& id, const GridRange& range);

  mutation::pb::WorkbookRangeProperty* mutable_property() { return this->data_.mutable_property(); }
};

using AddWorkbookRangeMutation = WorkbookRangeMutation<mutation::pb::AddWorkbookRangeMutationData,
                                                       mutation::pb::Type_add_workbook_range>;
using UpdateWorkbookRangeMutation =
    WorkbookRangeMutation<mutation::pb::UpdateWorkbookRangeMutationData,
                          mutation::pb::Type_update_workbook_range>;

// A workbook range mutation whose property is attached afterwards: each setter sets the kind and
// its property, and leaves the other properties as they are.
template <typename Mutation>
class WorkbookRangeMutationBuilder final : public Mutation {
 public:
  WorkbookRangeMutationBuilder(const std::string& id, const GridRange& range,
                               model::STWorkbookRangeType range_type)
      : Mutation(id, range, range_type) {}

  // An empty argument drops the auto filter.
  void SetFilterProperty(const std::optional<model::CTAutoFilter>& filter);
  void SetNamedProperty(const model::CTDefinedName& named);
  void SetProtectedProperty(const model::CTProtectedRangePr& protected_range);
  void SetLinkedProperty(const model::CTLinkedRangePr& linked);
};

using AddWorkbookRangeMutationBuilder = WorkbookRangeMutationBuilder<AddWorkbookRangeMutation>;
using UpdateWorkbookRangeMutationBuilder =
    WorkbookRangeMutationBuilder<UpdateWorkbookRangeMutation>;

// Removes the workbook range with an id. Refused without one.
class RemoveWorkbookRangeMutation final
    : public MessageMutation<mutation::pb::RemoveWorkbookRangeMutationData,
                             SheetMutation<mutation::pb::RemoveWorkbookRangeMutationData>>,
      public std::enable_shared_from_this<RemoveWorkbookRangeMutation> {
 public:
  using MessageMutation::MessageMutation;
  explicit RemoveWorkbookRangeMutation(const std::string& id);

  mutation::pb::Type type() const override { return mutation::pb::Type_remove_workbook_range; }
  bool IsInvalid() const override { return id().empty(); }

  const std::string& id() const { return data_.id().value(); }
};

}  // namespace brevane::docs::core::sheet
