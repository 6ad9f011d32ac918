// The kinds that write cell contents: one change for every cell of a range, or one change per
// listed cell, each in the plain form and in the form of the formula calculation, whose changes
// may also place a cell in a pivot table. The value and style deltas that travel with the changes
// hold what their ids name.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "collab/core/sheet/grid/location.h"
#include "collab/core/sheet/mutation/base/message_mutation.h"
#include "collab/core/sheet/mutation/cell/cell_delta_check.h"

namespace brevane::docs::core::sheet {

using mutation::pb::CellDeltaAtPosition;
using mutation::pb::CTPivotTableRef;

// Missing value and style deltas are read as empty ones; a missing cell delta stays missing.
BREVANE_WRITTEN_FORM(mutation::pb::SetCellMutationData);
BREVANE_WRITTEN_FORM(mutation::pb::SetRangeMutationData);

// Gives every cell of the range the same change. Refused for an invalid range, without a cell
// delta, or when the delta does not fit the tables.
class SetCellMutation final
    : public MessageMutation<mutation::pb::SetCellMutationData,
                             SheetModificationMutation<mutation::pb::SetCellMutationData>>,
      public std::enable_shared_from_this<SetCellMutation> {
 public:
  using MessageMutation::MessageMutation;
  // Takes the three deltas over; each must be present.
  SetCellMutation(const GridRange& range, std::unique_ptr<CellDelta> cell_delta,
                  std::unique_ptr<XfDelta> xf_delta, std::unique_ptr<ValueDelta> value_delta);

  mutation::pb::Type type() const override { return mutation::pb::Type_set_cell; }
  bool IsInvalid() const override;
  std::string sheet_id() const override { return data_.grid_range_data().sheet_id(); }

  GridRange range() const;
  // Null when the mutation carries none.
  const CellDelta* cell_delta() const {
    return data_.has_cell_delta() ? &data_.cell_delta() : nullptr;
  }
  const XfDelta& xf_delta() const { return data_.xf_delta(); }
  const ValueDelta& value_delta() const { return data_.value_delta(); }
};

// Gives each listed cell its own change; positions are sheet coordinates, not compared with the
// range. Refused for an invalid range, without positions, or for a position that is negative, has
// no cell delta or one that does not fit the tables.
class SetRangeMutation final
    : public MessageMutation<mutation::pb::SetRangeMutationData,
                             SheetModificationMutation<mutation::pb::SetRangeMutationData>>,
      public std::enable_shared_from_this<SetRangeMutation> {
 public:
  using Positions = google::protobuf::RepeatedPtrField<CellDeltaAtPosition>;

  using MessageMutation::MessageMutation;
  // Takes the three parts over; each must be present.
  SetRangeMutation(const GridRange& range, std::unique_ptr<Positions> positions,
                   std::unique_ptr<XfDelta> xf_delta, std::unique_ptr<ValueDelta> value_delta);

  mutation::pb::Type type() const override { return mutation::pb::Type_set_range; }
  bool IsInvalid() const override;
  std::string sheet_id() const override { return data_.grid_range_data().sheet_id(); }

  GridRange range() const;
  const Positions& positions() const { return data_.cell_delta_at_positions(); }
  const XfDelta& xf_delta() const { return data_.xf_delta(); }
  const ValueDelta& value_delta() const { return data_.value_delta(); }
  // For a reader that gives the mutation its positions a batch at a time, and with them the
  // values that they name.
  Positions& mutable_positions() { return *data_.mutable_cell_delta_at_positions(); }
  ValueDelta& mutable_value_delta() { return *data_.mutable_value_delta(); }
};

// A set-cell mutation and the pivot table reference that its cells take, if any. Writing never
// moves anything out.
class SetCellForFormulaMutation final
    : public SheetModificationMutation<mutation::pb::SetCellForFormulaMutationData>,
      public std::enable_shared_from_this<SetCellForFormulaMutation> {
 public:
  explicit SetCellForFormulaMutation(std::unique_ptr<Data> data);
  explicit SetCellForFormulaMutation(const Data& data);

  mutation::pb::Type type() const override { return mutation::pb::Type_set_cell_for_formula; }
  bool IsInvalid() const override { return inner_->IsInvalid(); }
  std::string sheet_id() const override { return inner_->sheet_id(); }
  std::unique_ptr<Data> ReleaseData() override { return GenerateData(); }
  std::unique_ptr<Data> GenerateData() const override;

  const std::shared_ptr<SetCellMutation>& inner() const { return inner_; }
  // Null when there is none; the written message then clears the cells' references.
  const std::shared_ptr<CTPivotTableRef>& pivot_table_ref() const { return pivot_table_ref_; }

 private:
  std::shared_ptr<SetCellMutation> inner_;
  std::shared_ptr<CTPivotTableRef> pivot_table_ref_;
};

// A set-range mutation and one pivot table reference per position, in position order; a null one
// where the position has none.
class SetRangeForFormulaMutation final
    : public SheetModificationMutation<mutation::pb::SetRangeForFormulaMutationData>,
      public std::enable_shared_from_this<SetRangeForFormulaMutation> {
 public:
  explicit SetRangeForFormulaMutation(std::unique_ptr<Data> data);
  explicit SetRangeForFormulaMutation(const Data& data);

  mutation::pb::Type type() const override { return mutation::pb::Type_set_range_for_formula; }
  bool IsInvalid() const override { return inner_->IsInvalid(); }
  std::string sheet_id() const override { return inner_->sheet_id(); }
  std::unique_ptr<Data> ReleaseData() override { return GenerateData(); }
  std::unique_ptr<Data> GenerateData() const override;

  const std::shared_ptr<SetRangeMutation>& inner() const { return inner_; }
  const std::vector<std::shared_ptr<CTPivotTableRef>>& pivot_table_refs() const {
    return pivot_table_refs_;
  }

 private:
  std::shared_ptr<SetRangeMutation> inner_;
  std::vector<std::shared_ptr<CTPivotTableRef>> pivot_table_refs_;
};

// Marks the cell at `root` as the root of an array formula spilling over `array`: the array's
// whole range, then each piece of it but the root cell, as the appliers register arrays.
void AddArrayDependencies(const GridRange& root, const GridRange& array,
                          CellDeltaAtPosition& position);

}  // namespace brevane::docs::core::sheet
