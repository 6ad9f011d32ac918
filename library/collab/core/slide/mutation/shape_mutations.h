// Mutations of the shapes of one page: add, remove, move, transform, group, ungroup, and their
// other properties. A parent id names a group shape, or is empty for the page's shape tree; an
// index of -1 means none was given, and is not written to a payload.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "collab/core/slide/mutation/pb/shape_mutation_data.pb.h"
#include "collab/core/slide/mutation/slide_mutation.h"

namespace brevane::docs::core::slide {

// Adds a shape of `shape_type`, with the properties of its `shape_data` when it has some, at the
// end of the page's tree when it names no parent, else into its parent at its index, or at the
// parent's end for an index of -1 or none. A table needs its options, and goes to the end of the
// page's tree whatever its parent and index.
class AddShapeMutation final : public ShapeModificationMutation<mutation_pb::AddShapeMutationData> {
 public:
  static constexpr mutation_pb::Type kKind = mutation_pb::Type_add_shape;
  BREVANE_SLIDE_MUTATION_PAYLOAD_CONSTRUCTORS(AddShapeMutation, ShapeModificationMutation)
  // The importer's form: `imported` marks the mutation as the importer's.
  AddShapeMutation(const DataType& data, bool imported) : AddShapeMutation(data) {
    imported_ = imported;
  }
  AddShapeMutation(const std::string& page_id, const std::string& shape_id,
                   mutation_pb::ShapeType shape_type,
                   std::unique_ptr<mutation_pb::AddTableOptions> table_options,
                   std::string parent_id, int32_t index);
  AddShapeMutation(const std::string& page_id, const std::string& shape_id,
                   mutation_pb::ShapeType shape_type, std::string parent_id, int32_t index)
      : AddShapeMutation(page_id, shape_id, shape_type, nullptr, std::move(parent_id), index) {}

  mutation_pb::Type type() const override { return kKind; }
  ErrorRef IsInvalid() const override;
  std::string info() const override;

  mutation_pb::ShapeType shape_type() const { return data_.shape_type(); }
  bool has_table_options() const { return data_.has_table_options(); }
  const mutation_pb::AddTableOptions& table_options() const { return data_.table_options(); }
  const std::string& parent_id() const { return data_.parent_id(); }
  int32_t index() const { return ValueOrMinusOne(data_.has_index(), data_.index()); }
  bool imported() const { return imported_; }
  const mutation_pb::ShapeDelta* shape_data() const {
    return data_.has_shape_data() ? &data_.shape_data() : nullptr;
  }

 private:
  void FinishData(DataType& data) const override;

  bool imported_ = false;
};

class RemoveShapeMutation final
    : public ShapeModificationMutation<mutation_pb::RemoveShapeMutationData> {
 public:
  static constexpr mutation_pb::Type kKind = mutation_pb::Type_remove_shape;
  BREVANE_SLIDE_MUTATION_PAYLOAD_CONSTRUCTORS(RemoveShapeMutation, ShapeModificationMutation)

  mutation_pb::Type type() const override { return kKind; }
  ErrorRef IsInvalid() const override;
  std::string info() const override;

  const std::string& parent_id() const { return data_.parent_id(); }
  int32_t index() const { return ValueOrMinusOne(data_.has_index(), data_.index()); }

 private:
  void FinishData(DataType& data) const override;
};

// Merges a change into a shape's transform, or clears it; for a group also its child transform.
class TransformShapeMutation final
    : public ShapeModificationMutation<mutation_pb::TransformShapeMutationData> {
 public:
  static constexpr mutation_pb::Type kKind = mutation_pb::Type_transform_shape;
  BREVANE_SLIDE_MUTATION_PAYLOAD_CONSTRUCTORS(TransformShapeMutation, ShapeModificationMutation)
  // Either transform may be null.
  TransformShapeMutation(std::string page_id, std::string shape_id, std::string parent_id,
                         const mutation_pb::ShapeType& shape_type,
                         std::shared_ptr<model::CTTransform2D> xfrm_delta,
                         std::shared_ptr<mutation_pb::CTGroupChildTransform> ch_xfrm_delta);

  mutation_pb::Type type() const override { return kKind; }
  ErrorRef IsInvalid() const override { return nullptr; }
  std::string info() const override;

  const std::string& parent_id() const { return data_.parent_id(); }
  mutation_pb::ShapeType shape_type() const { return data_.shape_type(); }
  // Each is null when not given.
  const model::CTTransform2D* xfrm_delta() const {
    return data_.has_xfrm_delta() ? &data_.xfrm_delta() : nullptr;
  }
  const mutation_pb::CTGroupChildTransform* ch_xfrm_delta() const {
    return data_.has_ch_xfrm_delta() ? &data_.ch_xfrm_delta() : nullptr;
  }
  bool clear_xfrm() const { return data_.clear_xfrm(); }
};

// Moves a shape from one parent and position to another, or, given no position at all, one z-order
// step of `op_type` among its siblings. `dest_shape_id` is only carried.
class MoveShapeMutation final
    : public ShapeModificationMutation<mutation_pb::MoveShapeMutationData> {
 public:
  static constexpr mutation_pb::Type kKind = mutation_pb::Type_move_shape;
  BREVANE_SLIDE_MUTATION_PAYLOAD_CONSTRUCTORS(MoveShapeMutation, ShapeModificationMutation)

  mutation_pb::Type type() const override { return kKind; }
  ErrorRef IsInvalid() const override;
  std::string info() const override;

  mutation_pb::ReorderOpType op_type() const { return data_.op_type(); }
  const std::string& dest_shape_id() const { return data_.dest_shape_id(); }
  const std::string& src_parent_id() const { return data_.src_parent_id(); }
  const std::string& dest_parent_id() const { return data_.dest_parent_id(); }
  int32_t src_index() const { return ValueOrMinusOne(data_.has_src_index(), data_.src_index()); }
  int32_t dest_index() const { return ValueOrMinusOne(data_.has_dest_index(), data_.dest_index()); }
  // A z-order step: the move names no position.
  bool is_step() const { return !data_.has_src_index() && !data_.has_dest_index(); }

 private:
  void FinishData(DataType& data) const override;
};

// Puts shapes into a new group, or a new SmartArt shape when `is_smart_art` is true.
class GroupMutation final : public PageModificationMutation<mutation_pb::GroupMutationData> {
 public:
  static constexpr mutation_pb::Type kKind = mutation_pb::Type_group;
  BREVANE_SLIDE_MUTATION_PAYLOAD_CONSTRUCTORS(GroupMutation, PageModificationMutation)
  GroupMutation(const DataType& data, bool imported) : GroupMutation(data) { imported_ = imported; }
  GroupMutation(std::string page_id, std::string group_shape_id,
                const std::vector<std::string>& shape_ids, std::string parent_id, int32_t index);
  GroupMutation(std::string page_id, std::string group_shape_id,
                const std::vector<std::string>& shape_ids, bool is_smart_art, std::string parent_id,
                int32_t index);

  mutation_pb::Type type() const override { return kKind; }
  ErrorRef IsInvalid() const override;
  std::string info() const override;

  const std::string& group_shape_id() const { return data_.group_shape_id(); }
  const google::protobuf::RepeatedPtrField<std::string>& shape_ids() const {
    return data_.shape_ids();
  }
  bool has_is_smart_art() const { return data_.has_is_smart_art(); }
  bool is_smart_art() const { return data_.is_smart_art().value(); }
  const std::string& parent_id() const { return data_.parent_id(); }
  int32_t index() const { return ValueOrMinusOne(data_.has_index(), data_.index()); }
  bool imported() const { return imported_; }

 private:
  void FinishData(DataType& data) const override;

  bool imported_ = false;
};

class UngroupMutation final : public PageModificationMutation<mutation_pb::UngroupMutationData> {
 public:
  static constexpr mutation_pb::Type kKind = mutation_pb::Type_ungroup;
  BREVANE_SLIDE_MUTATION_PAYLOAD_CONSTRUCTORS(UngroupMutation, PageModificationMutation)

  mutation_pb::Type type() const override { return kKind; }
  ErrorRef IsInvalid() const override;
  std::string info() const override;

  const std::string& group_shape_id() const { return data_.group_shape_id(); }
  const google::protobuf::RepeatedPtrField<std::string>& shape_ids() const {
    return data_.shape_ids();
  }
  const std::string& parent_id() const { return data_.parent_id(); }
  int32_t index() const { return ValueOrMinusOne(data_.has_index(), data_.index()); }

 private:
  void FinishData(DataType& data) const override;
};

// Merges a delta into a shape's properties. A delta read from a payload loses its transform, which
// changes only through TransformShapeMutation.
class SetShapePropertiesMutation final
    : public ShapeModificationMutation<mutation_pb::SetShapePropertiesMutationData> {
 public:
  static constexpr mutation_pb::Type kKind = mutation_pb::Type_set_shape_properties;
  BREVANE_SLIDE_MUTATION_PAYLOAD_CONSTRUCTORS(SetShapePropertiesMutation, ShapeModificationMutation)
  SetShapePropertiesMutation(std::string page_id, std::string shape_id,
                             std::shared_ptr<mutation_pb::ShapeDelta> shape_delta);

  mutation_pb::Type type() const override { return kKind; }
  ErrorRef IsInvalid() const override { return nullptr; }
  std::string info() const override;

  // Null when absent.
  const mutation_pb::ShapeDelta* shape_delta() const {
    return data_.has_shape_delta() ? &data_.shape_delta() : nullptr;
  }

 private:
  void Normalise();
};

// Computes a group's transform again from its children.
class ComputeGroupTransformMutation final
    : public PageModificationMutation<mutation_pb::ComputeGroupTransformMutationData> {
 public:
  static constexpr mutation_pb::Type kKind = mutation_pb::Type_compute_group_transform;
  BREVANE_SLIDE_MUTATION_PAYLOAD_CONSTRUCTORS(ComputeGroupTransformMutation,
                                              PageModificationMutation)
  ComputeGroupTransformMutation(std::string page_id, std::string group_id, std::string parent_id,
                                const std::vector<std::string>& shape_ids);

  mutation_pb::Type type() const override { return kKind; }
  ErrorRef IsInvalid() const override { return nullptr; }
  std::string info() const override;

  const std::string& group_id() const { return data_.group_id(); }
  const std::string& parent_id() const { return data_.parent_id(); }
  const google::protobuf::RepeatedPtrField<std::string>& shape_ids() const {
    return data_.shape_ids();
  }
};

}  // namespace brevane::docs::core::slide
