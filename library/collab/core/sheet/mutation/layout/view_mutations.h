// The kinds that add, change, remove and activate the custom views of a sheet. A view is named
// within its sheet by a GUID and may carry row and column properties of its own.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "collab/core/sheet/mutation/base/message_mutation.h"
#include "collab/core/sheet/mutation/pb/view_mutation_data.pb.h"

namespace brevane::docs::core::sheet {

using mutation::pb::DimensionInfo;

// The sheet id, and the GUID where there is one, are always written.
BREVANE_WRITTEN_FORM(mutation::pb::AddCustomSheetViewMutationData);
BREVANE_WRITTEN_FORM(mutation::pb::UpdateCustomSheetViewMutationData);
BREVANE_WRITTEN_FORM(mutation::pb::RemoveCustomSheetViewMutationData);
BREVANE_WRITTEN_FORM(mutation::pb::SetActiveCustomSheetViewMutationData);

// Refused without a sheet or a view, when the view's GUID lacks the form, its name is empty or
// longer than 30 UTF-16 units, it has no creator, or a run of its dimensions is malformed.
class AddCustomSheetViewMutation final
    : public MessageMutation<
          mutation::pb::AddCustomSheetViewMutationData,
          SheetModificationMutation<mutation::pb::AddCustomSheetViewMutationData>>,
      public std::enable_shared_from_this<AddCustomSheetViewMutation> {
 public:
  using MessageMutation::MessageMutation;
  AddCustomSheetViewMutation(const std::string& sheet_id, const model::CTCustomSheetView& view,
                             const std::vector<std::shared_ptr<DimensionInfo>>& dimensions);

  mutation::pb::Type type() const override { return mutation::pb::Type_add_custom_sheet_view; }
  bool IsInvalid() const override;
  std::string sheet_id() const override { return data_.sheet_id().value(); }

  // Null when the mutation carries no view.
  const model::CTCustomSheetView* view() const {
    return data_.has_custom_sheet_view() ? &data_.custom_sheet_view() : nullptr;
  }
  const google::protobuf::RepeatedPtrField<DimensionInfo>& dimensions() const {
    return data_.dimensions();
  }
};

// Changes the view with `guid`. Refused without a sheet or a GUID, or when the new view carries a
// name that is empty or too long or a GUID of another view, or a run is malformed.
class UpdateCustomSheetViewMutation final
    : public MessageMutation<
          mutation::pb::UpdateCustomSheetViewMutationData,
          SheetModificationMutation<mutation::pb::UpdateCustomSheetViewMutationData>> {
 public:
  using MessageMutation::MessageMutation;
  UpdateCustomSheetViewMutation(const std::string& sheet_id, const std::string& guid,
                                const model::CTCustomSheetView& view,
                                const std::vector<std::shared_ptr<DimensionInfo>>& dimensions);
  UpdateCustomSheetViewMutation(const std::string& sheet_id, const std::string& guid,
                                const model::CTCustomSheetView& view);
  UpdateCustomSheetViewMutation(const std::string& sheet_id, const std::string& guid,
                                const std::vector<std::shared_ptr<DimensionInfo>>& dimensions);

  mutation::pb::Type type() const override { return mutation::pb::Type_update_custom_sheet_view; }
  bool IsInvalid() const override;
  std::string sheet_id() const override { return data_.sheet_id().value(); }

  const std::string& guid() const { return data_.guid().value(); }
  const model::CTCustomSheetView* view() const {
    return data_.has_custom_sheet_view() ? &data_.custom_sheet_view() : nullptr;
  }
  const google::protobuf::RepeatedPtrField<DimensionInfo>& dimensions() const {
    return data_.dimensions();
  }
};

// Removes or activates the view with a GUID. Refused without a sheet; a removal needs a GUID, an
// activation may name none.
template <typename XData, mutation::pb::Type kKind>
class CustomSheetViewIdMutation final
    : public MessageMutation<XData, SheetModificationMutation<XData>> {
  using Base = MessageMutation<XData, SheetModificationMutation<XData>>;

 public:
  using Base::Base;
  CustomSheetViewIdMutation(const std::string& sheet_id, const std::string& guid) {
    this->data_.mutable_sheet_id()->set_value(sheet_id);
    this->data_.mutable_guid()->set_value(guid);
  }

  mutation::pb::Type type() const override { return kKind; }
  bool IsInvalid() const override {
    return sheet_id().empty() ||
           (kKind == mutation::pb::Type_remove_custom_sheet_view && guid().empty());
  }
  std::string sheet_id() const override { return this->data_.sheet_id().value(); }

  const std::string& guid() const { return this->data_.guid().value(); }
};

using RemoveCustomSheetViewMutation =
    CustomSheetViewIdMutation<mutation::pb::RemoveCustomSheetViewMutationData,
                              mutation::pb::Type_remove_custom_sheet_view>;
using SetActiveCustomSheetViewMutation =
    CustomSheetViewIdMutation<mutation::pb::SetActiveCustomSheetViewMutationData,
                              mutation::pb::Type_set_active_custom_sheet_view>;

}  // namespace brevane::docs::core::sheet
