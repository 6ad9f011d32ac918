// The kinds that insert, delete and style rows and columns, and set a sheet's size.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "collab/core/sheet/mutation/base/message_mutation.h"
#include "collab/core/sheet/mutation/pb/dimension_mutation_data.pb.h"

namespace brevane::docs::core::sheet {

using mutation::pb::DimensionInfo;

// Copies of the first `n` messages of `field`, each in a pointer of its own; the pointers past the
// field's size are null. `n` is not smaller than the field's size.
template <typename T>
std::vector<std::shared_ptr<T>> RepeatedPtrFieldToVector(
    const google::protobuf::RepeatedPtrField<T>& field, unsigned long n) {
  std::vector<std::shared_ptr<T>> result(n);
  for (int i = 0; i < field.size(); ++i) result[i] = std::make_shared<T>(field[i]);
  return result;
}

// True when a run starts before index 0 or ends before it starts; an absent run is 0 to 0.
bool IsDimensionRangeInvalid(const DimensionInfo& dimension);

// All four are written back, also at 0.
BREVANE_WRITTEN_FORM(mutation::pb::InsertDimensionMutationData);
BREVANE_WRITTEN_FORM(mutation::pb::DeleteDimensionMutationData);

// The sheet id is always written, also when empty.
BREVANE_WRITTEN_FORM(mutation::pb::SetDimensionPropertiesMutationData);
BREVANE_WRITTEN_FORM(mutation::pb::SetSheetDimensionCountMutationData);

// Inserts or deletes `count` rows or columns at `index`. The message holds both unsigned; they
// read as signed, so a stored value of 2^31 or more is negative and refused. Refused too when the
// kind is neither rows nor columns: the sheet would not move, while the formulas that follow a
// change of rows or columns would be rewritten as for columns.
template <typename XData, mutation::pb::Type kKind>
class DimensionCountMutation final
    : public MessageMutation<XData, SheetModificationMutation<XData>>,
      public std::enable_shared_from_this<DimensionCountMutation<XData, kKind>> {
  using Base = MessageMutation<XData, SheetModificationMutation<XData>>;

 public:
  using Base::Base;
  DimensionCountMutation(int index, int count, const std::string& sheet_id,
                         model::STDimensionType dimension_type) {
    this->data_.mutable_index()->set_value(static_cast<uint32_t>(index));
    this->data_.mutable_count()->set_value(static_cast<uint32_t>(count));
    this->data_.mutable_sheet_id()->set_value(sheet_id);
    this->data_.set_dimension_type(dimension_type);
  }

  mutation::pb::Type type() const override { return kKind; }
  bool IsInvalid() const override {
    return index() < 0 || sheet_id().empty() || count() <= 0 ||
           (dimension_type() != model::STDimensionType_row &&
            dimension_type() != model::STDimensionType_col);
  }
  std::string sheet_id() const override { return this->data_.sheet_id().value(); }

  int32_t index() const { return static_cast<int32_t>(this->data_.index().value()); }
  int32_t count() const { return static_cast<int32_t>(this->data_.count().value()); }
  model::STDimensionType dimension_type() const { return this->data_.dimension_type(); }
};

using InsertDimensionMutation = DimensionCountMutation<mutation::pb::InsertDimensionMutationData,
                                                       mutation::pb::Type_insert_dimension>;
using DeleteDimensionMutation = DimensionCountMutation<mutation::pb::DeleteDimensionMutationData,
                                                       mutation::pb::Type_delete_dimension>;

// Sets the properties of runs of rows or columns. Refused without a sheet, without runs, or with a
// run that starts before 0 or ends before it starts; bounds against the sheet are the applier's.
class SetDimensionPropertiesMutation final
    : public MessageMutation<
          mutation::pb::SetDimensionPropertiesMutationData,
          SheetModificationMutation<mutation::pb::SetDimensionPropertiesMutationData>>,
      public std::enable_shared_from_this<SetDimensionPropertiesMutation> {
 public:
  using MessageMutation::MessageMutation;
  SetDimensionPropertiesMutation(const std::string& sheet_id,
                                 std::vector<std::shared_ptr<DimensionInfo>> dimensions);

  mutation::pb::Type type() const override { return mutation::pb::Type_set_dimension_properties; }
  bool IsInvalid() const override;
  std::string sheet_id() const override { return data_.sheet_id().value(); }

  const google::protobuf::RepeatedPtrField<DimensionInfo>& dimensions() const {
    return data_.dimensions();
  }
};

// Sets the row and column counts of a sheet. Refused without a sheet or with a count of -1.
class SetSheetDimensionCountMutation final
    : public MessageMutation<
          mutation::pb::SetSheetDimensionCountMutationData,
          SheetModificationMutation<mutation::pb::SetSheetDimensionCountMutationData>>,
      public std::enable_shared_from_this<SetSheetDimensionCountMutation> {
 public:
  using MessageMutation::MessageMutation;
  SetSheetDimensionCountMutation(const std::string& sheet_id, int32_t row_count, int32_t col_count);

  mutation::pb::Type type() const override { return mutation::pb::Type_set_sheet_dimension_count; }
  bool IsInvalid() const override {
    return sheet_id().empty() || row_count() == -1 || col_count() == -1;
  }
  std::string sheet_id() const override { return data_.sheet_id().value(); }

  int32_t row_count() const { return data_.row_count(); }
  int32_t col_count() const { return data_.col_count(); }
};

}  // namespace brevane::docs::core::sheet
