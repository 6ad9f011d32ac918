// The kinds that act on a block of cells as a whole: merging, reordering rows or columns, mapping
// runs of one sheet onto another and copying blocks.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "collab/core/sheet/mutation/base/message_mutation.h"
#include "collab/core/sheet/mutation/pb/copy_paste_mutation_data.pb.h"
#include "collab/core/sheet/mutation/pb/map_range_mutation_data.pb.h"
#include "collab/core/sheet/mutation/pb/merge_mutation_data.pb.h"
#include "collab/core/sheet/mutation/pb/range_mutation_data.pb.h"

namespace brevane::docs::core::sheet {

using mutation::pb::GridRangeData;
using mutation::pb::MapRule;
using mutation::pb::PasteMapping;
using mutation::pb::Permutation;

// The range, the permutation, both sheet ids and the three bit sets are always written.
BREVANE_WRITTEN_FORM(mutation::pb::MergeCellsMutationData);
BREVANE_WRITTEN_FORM(mutation::pb::UnmergeCellsMutationData);
BREVANE_WRITTEN_FORM(mutation::pb::ReorderRangeMutationData);
BREVANE_WRITTEN_FORM(mutation::pb::MapRangeMutationData);
BREVANE_WRITTEN_FORM(mutation::pb::CopyPasteMutationData);

// Merges a block into one cell, or dissolves the merge over a block. A merge of a single cell is
// refused; an unmerge of one is not.
template <typename XData, mutation::pb::Type kKind>
class MergeKindMutation final
    : public MessageMutation<XData, SheetModificationMutation<XData>>,
      public std::enable_shared_from_this<MergeKindMutation<XData, kKind>> {
  using Base = MessageMutation<XData, SheetModificationMutation<XData>>;

 public:
  using Base::Base;
  explicit MergeKindMutation(const GridRangeData& range) {
    *this->data_.mutable_grid_range_data() = range;
  }

  mutation::pb::Type type() const override { return kKind; }
  bool IsInvalid() const override;
  std::string sheet_id() const override { return range().sheet_id(); }

  const GridRangeData& range() const { return this->data_.grid_range_data(); }
};

using MergeCellsMutation =
    MergeKindMutation<mutation::pb::MergeCellsMutationData, mutation::pb::Type_merge_cells>;
using UnmergeCellsMutation =
    MergeKindMutation<mutation::pb::UnmergeCellsMutationData, mutation::pb::Type_unmerge_cells>;

// Reorders the rows or the columns of a block by a permutation inside a bounding interval. The
// mapping must send its own keys onto themselves one to one, every key inside the interval, and the
// interval inside the block.
class ReorderRangeMutation final
    : public MessageMutation<mutation::pb::ReorderRangeMutationData,
                             SheetModificationMutation<mutation::pb::ReorderRangeMutationData>>,
      public std::enable_shared_from_this<ReorderRangeMutation> {
 public:
  using MessageMutation::MessageMutation;
  ReorderRangeMutation(const GridRangeData& range, model::STDimensionType dimension_type,
                       const Permutation& permutation);

  mutation::pb::Type type() const override { return mutation::pb::Type_reorder_range; }
  bool IsInvalid() const override;
  std::string sheet_id() const override { return range().sheet_id(); }

  const GridRangeData& range() const { return data_.range(); }
  model::STDimensionType dimension_type() const { return data_.dimension_type(); }
  const Permutation& permutation() const { return data_.permutation(); }
};

// States that runs of rows and of columns of one sheet land at new places of another (or the same)
// sheet. Refused without both sheets, without rules, or with a rule that has no run, a negative
// start or target, or a run that ends before it starts.
class MapRangeMutation final
    : public MessageMutation<mutation::pb::MapRangeMutationData,
                             SheetMutation<mutation::pb::MapRangeMutationData>>,
      public std::enable_shared_from_this<MapRangeMutation> {
 public:
  using MessageMutation::MessageMutation;
  MapRangeMutation(const std::string& src_sheet_id, const std::string& dest_sheet_id,
                   const std::vector<MapRule>& rows, const std::vector<MapRule>& cols);

  mutation::pb::Type type() const override { return mutation::pb::Type_map_range; }
  bool IsInvalid() const override;

  const std::string& src_sheet_id() const { return data_.src_sheet_id().value(); }
  const std::string& dest_sheet_id() const { return data_.dest_sheet_id().value(); }
  const google::protobuf::RepeatedPtrField<MapRule>& rows() const { return data_.rows(); }
  const google::protobuf::RepeatedPtrField<MapRule>& cols() const { return data_.cols(); }
};

// Copies source blocks onto destination blocks of the same size. Every block lies on the sheet of
// the first mapping's source, which the permission test looks at. The three bit sets name the parts
// of the source cells left out (bit 2^v for the slot of value v).
class CopyPasteMutation final
    : public MessageMutation<mutation::pb::CopyPasteMutationData,
                             SheetModificationMutation<mutation::pb::CopyPasteMutationData>>,
      public std::enable_shared_from_this<CopyPasteMutation> {
 public:
  using MessageMutation::MessageMutation;
  CopyPasteMutation(const std::vector<PasteMapping>& mappings, int cell_data_clear_slots,
                    int value_clear_slots, int xf_clear_slots);

  mutation::pb::Type type() const override { return mutation::pb::Type_copy_paste; }
  bool IsInvalid() const override;
  // The sheet of the first mapping's source; empty without mappings.
  std::string sheet_id() const override;

  const google::protobuf::RepeatedPtrField<PasteMapping>& mappings() const {
    return data_.paste_mappings();
  }
  int32_t cell_data_clear_slots() const { return data_.cell_data_clear_slots().value(); }
  int32_t value_clear_slots() const { return data_.value_clear_slots().value(); }
  int32_t xf_clear_slots() const { return data_.xf_clear_slots().value(); }
};

}  // namespace brevane::docs::core::sheet
