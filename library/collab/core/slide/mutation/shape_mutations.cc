/*
 * Builds, checks and describes the mutations that edit the shapes of a page: adding, removing,
 * transforming, moving, grouping and restyling them. Constructors fill the protobuf message data_,
 * the accessors read it, and IsInvalid() returns null or an error. In memory an index of -1 stands
 * for no index, and the FinishData() overrides turn any negative index in the message they are
 * given into an absent field. The mutations differ in whether a parent and an index are required,
 * so their checks are not interchangeable.
 */
#include "collab/core/slide/mutation/shape_mutations.h"

#include <utility>

#include "bedrock/strings/split.h"
#include "bedrock/text/format.h"

namespace brevane::docs::core::slide {
namespace {

// Shared by the info() texts of the mutations that carry a list of shape ids.
std::string JoinIds(const google::protobuf::RepeatedPtrField<std::string>& ids) {
  return BasicStrJoin(ids.begin(), ids.end());
}

// Works on any payload whose index is an optional wrapped number. An index of -1 is cleared, 0 and
// 3 are kept, and an absent one stays absent.
template <typename Data>
void DropNegativeIndex(Data& data) {
  if (data.has_index() && data.index().value() < 0) data.clear_index();
}

}  // namespace

// The index is stored even when it is -1; FinishData() removes it later. Table options may be null
// here, but IsInvalid() then refuses a shape of the table type.
AddShapeMutation::AddShapeMutation(const std::string& page_id, const std::string& shape_id,
                                   mutation_pb::ShapeType shape_type,
                                   std::unique_ptr<mutation_pb::AddTableOptions> table_options,
                                   std::string parent_id, int32_t index) {
  data_.set_page_id(page_id);
  data_.set_shape_id(shape_id);
  data_.set_shape_type(shape_type);
  // Moves the content out of the caller's message, which is freed with the argument.
  if (table_options != nullptr) *data_.mutable_table_options() = std::move(*table_options);
  data_.set_parent_id(std::move(parent_id));
  data_.mutable_index()->set_value(index);
}

ErrorRef AddShapeMutation::IsInvalid() const {
  // Without a parent a shape goes to the end of the page's tree and names no index; in a parent
  // an index of -1 (or none) is the parent's end.
  if (page_id().empty() || shape_id().empty()) return Refuse("no page_id or shape_id");
  // An index of 2 without a parent is refused here, while -1, given or implied, passes.
  if (parent_id().empty() && index() != -1) return Refuse("an index with no parent_id");
  // Without a parent the index is -1 by now, so this catches values such as -2 given together with
  // a parent.
  if (index() < -1) return Refuse("index before the start");
  // Shapes of other types are finished here; table options they may carry are not looked at.
  if (shape_type() != mutation_pb::SHAPE_TYPE_GRAPHICAL_OBJECT_FRAME_TABLE) return nullptr;
  // A table is built with its grid, so it cannot be added without one.
  if (!has_table_options())
    return kSlideMutationInvalid("table_options is absent, info:{}", info());
  // A table of 1 by 1 is the smallest accepted; 0 rows by 3 columns is refused, and the error
  // gives both counts.
  const auto& options = table_options();
  if (options.row_count() >= 1 && options.col_count() >= 1) return nullptr;
  return kSlideMutationInvalid(
      "row_count or col_count is invalid, info:{}, row_count:{}, col_count:{}", info(),
      options.row_count(), options.col_count());
}

std::string AddShapeMutation::info() const {
  return Format(
      "AddShapeMutation: type:{}, page_id:{}, shape_id:{}, shape_type:{}, parent_id:{}, index:{}",
      type(), page_id(), shape_id(), shape_type(), parent_id(), index());
}

// Also writes the kind into the payload itself, which the other FinishData() overrides in these
// mutations do not do.
void AddShapeMutation::FinishData(DataType& data) const {
  data.set_type(kKind);
  DropNegativeIndex(data);
}

// Unlike an addition, a removal must name the exact place: a parent and an index of 0 or more. An
// index of -1 is refused rather than read as the end.
ErrorRef RemoveShapeMutation::IsInvalid() const {
  return RefuseUnless(
      !page_id().empty() && !shape_id().empty() && !parent_id().empty() && index() >= 0,
      "no page_id, shape_id, parent_id or index");
}

std::string RemoveShapeMutation::info() const {
  return Format("RemoveShapeMutation: type:{}, page_id:{}, shape_id:{}, parent_id:{}, index:{}",
                type(), page_id(), shape_id(), parent_id(), index());
}

// Changes nothing for a removal that passed IsInvalid(), since its index is at least 0.
void RemoveShapeMutation::FinishData(DataType& data) const { DropNegativeIndex(data); }

TransformShapeMutation::TransformShapeMutation(
    std::string page_id, std::string shape_id, std::string parent_id,
    const mutation_pb::ShapeType& shape_type, std::shared_ptr<model::CTTransform2D> xfrm_delta,
    std::shared_ptr<mutation_pb::CTGroupChildTransform> ch_xfrm_delta) {
  data_.set_page_id(std::move(page_id));
  data_.set_shape_id(std::move(shape_id));
  data_.set_parent_id(std::move(parent_id));
  data_.set_shape_type(shape_type);
  // Either delta may be null and then stays absent. Calling mutable_ without the test would create
  // an empty delta, which info() would print as a given one.
  if (xfrm_delta != nullptr) TakeMessage(std::move(xfrm_delta), data_.mutable_xfrm_delta());
  if (ch_xfrm_delta != nullptr) {
    TakeMessage(std::move(ch_xfrm_delta), data_.mutable_ch_xfrm_delta());
  }
}

std::string TransformShapeMutation::info() const {
  std::string text =
      Format("TransformShapeMutation: page_id:{}, shape_id:{}, parent_id:{}, shape_type:{}",
             page_id(), shape_id(), parent_id(), shape_type());
  // The accessors return null for an absent delta, so each is tested before it is dereferenced.
  if (xfrm_delta() != nullptr) text += Format("xfrm_delta_: {}, ", MessageJson(*xfrm_delta()));
  if (ch_xfrm_delta() != nullptr)
    text += Format("ch_xfrm_delta_: {}, ", MessageJson(*ch_xfrm_delta()));
  text += Format("clear_xfrm_: {}", clear_xfrm());
  return text;
}

// Checks two forms of move. A step returns early, because its parents and indexes need not be
// given and would fail the test for a move by places.
ErrorRef MoveShapeMutation::IsInvalid() const {
  if (page_id().empty() || shape_id().empty()) return Refuse("no page_id or shape_id");
  // A step names no place; a shape to move beside is not one.
  if (is_step()) return RefuseUnless(dest_shape_id().empty(), "dest_shape_id names no place");
  // Zero is a real place: a move from index 0 to index 0 passes when both parents are named, while
  // -1 on either side fails.
  const bool placed = !src_parent_id().empty() && !dest_parent_id().empty() && src_index() >= 0 &&
                      dest_index() >= 0;
  return RefuseUnless(placed, "a move by places names both parents and both indexes");
}

std::string MoveShapeMutation::info() const {
  return Format(
      "mutation info: type:{}, page_id:{}, shape_id:{}, src_parent_id:{}, dest_parent_id:{}, "
      "src_index:{}, dest_index:{}, op_type:{}, dest_shape_id:{}",
      type(), page_id(), shape_id(), src_parent_id(), dest_parent_id(), src_index(), dest_index(),
      op_type(), dest_shape_id());
}

// The two indexes have names of their own, so DropNegativeIndex() does not fit. Each is cleared
// independently, so a message can keep one and lose the other.
void MoveShapeMutation::FinishData(DataType& data) const {
  if (data.has_src_index() && data.src_index().value() < 0) data.clear_src_index();
  if (data.has_dest_index() && data.dest_index().value() < 0) data.clear_dest_index();
}

GroupMutation::GroupMutation(std::string page_id, std::string group_shape_id,
                             const std::vector<std::string>& shape_ids, std::string parent_id,
                             int32_t index) {
  data_.set_page_id(std::move(page_id));
  data_.set_group_shape_id(std::move(group_shape_id));
  // Copies the ids in the order given, replacing whatever the field held.
  data_.mutable_shape_ids()->Assign(shape_ids.begin(), shape_ids.end());
  data_.set_parent_id(std::move(parent_id));
  data_.mutable_index()->set_value(index);
}

GroupMutation::GroupMutation(std::string page_id, std::string group_shape_id,
                             const std::vector<std::string>& shape_ids, bool is_smart_art,
                             std::string parent_id, int32_t index)
    : GroupMutation(std::move(page_id), std::move(group_shape_id), shape_ids, std::move(parent_id),
                    index) {
  // Marks the flag as present even when it is false, whereas the shorter constructor leaves the
  // field absent.
  data_.mutable_is_smart_art()->set_value(is_smart_art);
}

// Stricter than AddShapeMutation about the index: with a parent, -1 is refused here instead of
// meaning the parent's end. With parent "g1", index 0 passes and -1 fails; without a parent, -1
// passes and 0 fails. The list of shape ids is not tested.
ErrorRef GroupMutation::IsInvalid() const {
  if (page_id().empty() || group_shape_id().empty()) return Refuse("no page_id or group_shape_id");
  // Without a parent a group goes into the shape tree, where no index is given.
  if (parent_id().empty()) return RefuseUnless(index() == -1, "an index with no parent_id");
  return RefuseUnless(index() >= 0, "a parent_id with no index");
}

std::string GroupMutation::info() const {
  return Format(
      "GroupMutation: type:{}, page_id:{}, group_shape_id:{}, shape_ids:{}, is_smart_art:{}, "
      "parent_id:{}, index:{}",
      type(), page_id(), group_shape_id(), JoinIds(shape_ids()), is_smart_art(), parent_id(),
      index());
}

// Here -1 is a valid state, that of a group without a parent, and it leaves as an absent index.
void GroupMutation::FinishData(DataType& data) const { DropNegativeIndex(data); }

// A group can be made without a parent, but ungrouping requires one, together with an index of 0
// or more.
ErrorRef UngroupMutation::IsInvalid() const {
  return RefuseUnless(
      !page_id().empty() && !group_shape_id().empty() && !parent_id().empty() && index() >= 0,
      "no page_id, group_shape_id, parent_id or index");
}

std::string UngroupMutation::info() const {
  return Format(
      "UngroupMutation: type:{}, page_id:{}, group_shape_id:{}, shape_ids:{}, parent_id:{}, "
      "index:{}",
      type(), page_id(), group_shape_id(), JoinIds(shape_ids()), parent_id(), index());
}

void UngroupMutation::FinishData(DataType& data) const { DropNegativeIndex(data); }

SetShapePropertiesMutation::SetShapePropertiesMutation(
    std::string page_id, std::string shape_id,
    std::shared_ptr<mutation_pb::ShapeDelta> shape_delta) {
  data_.set_page_id(std::move(page_id));
  data_.set_shape_id(std::move(shape_id));
  // A null delta leaves the field absent, the case for which Normalise() returns at once.
  if (shape_delta != nullptr) TakeMessage(std::move(shape_delta), data_.mutable_shape_delta());
}

// Strips the transform from the delta, so that position and size do not change through this
// mutation; TransformShapeMutation carries those.
void SetShapePropertiesMutation::Normalise() {
  // Must come first, since mutable_shape_delta() would otherwise create a delta where none was
  // given.
  if (!data_.has_shape_delta()) return;
  // Creates sp_pr when the delta has none, so a delta that has been through here holds one,
  // possibly empty.
  auto* properties = data_.mutable_shape_delta()->mutable_sp_pr();
  properties->clear_xfrm();
  // The flag goes with the value: clearing xfrm alone would leave a set flag behind.
  properties->set_xfrm_i(false);
}

std::string SetShapePropertiesMutation::info() const {
  return Format("SetShapePropertiesMutation: type:{}, page_id:{}, shape_id:{}", type(), page_id(),
                shape_id());
}

// Carries the ids of the group, its parent and the shapes but no transform values. The shape ids
// are copied in the order given.
ComputeGroupTransformMutation::ComputeGroupTransformMutation(
    std::string page_id, std::string group_id, std::string parent_id,
    const std::vector<std::string>& shape_ids) {
  data_.set_page_id(std::move(page_id));
  data_.set_group_id(std::move(group_id));
  data_.set_parent_id(std::move(parent_id));
  data_.mutable_shape_ids()->Assign(shape_ids.begin(), shape_ids.end());
}

std::string ComputeGroupTransformMutation::info() const {
  return Format("ComputeGroupTransformMutation: type:{}, page_id:{}, group_id:{}, shape_ids:{}",
                type(), page_id(), group_id(), JoinIds(shape_ids()));
}

}  // namespace brevane::docs::core::slide
