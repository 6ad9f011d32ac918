// Mutations of the animation sequences of a page, each found by its trigger id.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "bedrock/text/format.h"
#include "collab/core/slide/mutation/pb/animation_mutation_data.pb.h"
#include "collab/core/slide/mutation/slide_mutation.h"

namespace brevane::docs::core::slide {

// Adds or removes the animation node at `index` of a sequence.
template <typename Data, mutation_pb::Type kType>
class AnimationNodeMutation final : public ShapeModificationMutation<Data> {
 public:
  using DataType = Data;
  // The switches made from the kinds table use this as a case label, so it must be a compile-time
  // constant and differ from that of every other class in the table.
  static constexpr mutation_pb::Type kKind = kType;
  // MutationFromData builds each kind from its moved payload alone, which the constructor from
  // separate values below cannot do.
  BREVANE_SLIDE_MUTATION_PAYLOAD_CONSTRUCTORS(AnimationNodeMutation,
                                              ShapeModificationMutation<Data>)
  AnimationNodeMutation(std::string page_id, std::string shape_id, std::string trigger_id,
                        model::STTLTimeNodeType seq_type, int32_t index) {
    // The base class depends on `Data`, so its members are not found by plain name lookup;
    // `this->` delays the lookup until the template is instantiated.
    this->data_.set_page_id(std::move(page_id));
    this->data_.set_shape_id(std::move(shape_id));
    this->data_.set_trigger_id(std::move(trigger_id));
    this->data_.set_seq_type(seq_type);
    this->data_.set_index(index);
  }

  // VisitSlideMutation casts to a class on the strength of this number alone. Answering anything
  // but the class's own `kKind` would make that cast wrong.
  mutation_pb::Type type() const override { return kKind; }
  ErrorRef IsInvalid() const override {
    // An unset sequence type reads as PBDEFAULT and an unset id as an empty string, so a payload
    // that lacks them is refused as well. Index 0 is valid; an index past the end of the sequence
    // cannot be noticed here, as the page is not at hand.
    return this->RefuseUnless(index() >= 0 && !this->page_id().empty() &&
                              !this->shape_id().empty() && !trigger_id().empty() &&
                              seq_type() != model::STTLTimeNodeType_PBDEFAULT);
  }
  std::string info() const override {
    return Format(
        "mutation info: type:{}, page_id:{}, shape_id:{}, trigger_id_:{}, seq_type_:{}, index:{}",
        kKind, this->page_id(), this->shape_id(), trigger_id(), seq_type(), index());
  }

  // A reference into the payload: it lasts no longer than the mutation, and taking the payload out
  // of the mutation spoils it.
  const std::string& trigger_id() const { return this->data_.trigger_id(); }
  model::STTLTimeNodeType seq_type() const { return this->data_.seq_type(); }
  int32_t index() const { return this->data_.index(); }
};

using AddAnimationMutation =
    AnimationNodeMutation<mutation_pb::AddAnimationMutationData, mutation_pb::Type_add_animation>;
using RemoveAnimationMutation = AnimationNodeMutation<mutation_pb::RemoveAnimationMutationData,
                                                      mutation_pb::Type_remove_animation>;

// Sets the time node of the animation node at `index`. Built from a payload it always has one.
class SetAnimationPropertiesMutation final
    : public ShapeModificationMutation<mutation_pb::SetAnimationPropertiesMutationData> {
 public:
  // Must match this class's row in the kinds table, where it selects both the class and the
  // envelope field.
  static constexpr mutation_pb::Type kKind = mutation_pb::Type_set_animation_properties;
  BREVANE_SLIDE_MUTATION_PAYLOAD_CONSTRUCTORS(SetAnimationPropertiesMutation,
                                              ShapeModificationMutation)
  // `time_node` may be null, which makes the mutation invalid.
  SetAnimationPropertiesMutation(std::string page_id, std::string shape_id, std::string trigger_id,
                                 model::STTLTimeNodeType seq_type, int32_t index,
                                 std::shared_ptr<model::EGTimeNodeChoice> time_node);

  mutation_pb::Type type() const override { return kKind; }
  ErrorRef IsInvalid() const override;
  std::string info() const override;

  const std::string& trigger_id() const { return data_.trigger_id(); }
  model::STTLTimeNodeType seq_type() const { return data_.seq_type(); }
  int32_t index() const { return data_.index(); }
  // Null when absent.
  const model::EGTimeNodeChoice* time_node() const {
    // Reading an absent message field gives protobuf's default instance, not null. The presence
    // test is what lets IsInvalid tell a missing node from an empty one.
    return data_.has_time_node() ? &data_.time_node() : nullptr;
  }

 private:
  // Asking for the mutable field creates an empty time node when the payload has none and leaves
  // an existing one as it is. After this `time_node()` is not null, so IsInvalid does not refuse
  // such a mutation for a missing node. The constructor from separate values does not call it,
  // which keeps null detectable there.
  void Normalise() { data_.mutable_time_node(); }
};

// Moves an animation node from one sequence and position to another.
class MoveAnimationMutation final
    : public ShapeModificationMutation<mutation_pb::MoveAnimationMutationData> {
 public:
  // Serves as the case label for this class, so it has to stay unique among the kinds.
  static constexpr mutation_pb::Type kKind = mutation_pb::Type_move_animation;
  BREVANE_SLIDE_MUTATION_PAYLOAD_CONSTRUCTORS(MoveAnimationMutation, ShapeModificationMutation)
  MoveAnimationMutation(std::string page_id, std::string shape_id, std::string from_trigger_id,
                        std::string trigger_id, model::STTLTimeNodeType from_seq_type,
                        model::STTLTimeNodeType seq_type, int32_t from_index, int32_t index);

  mutation_pb::Type type() const override { return kKind; }
  ErrorRef IsInvalid() const override;
  std::string info() const override;

  // The `from_` values name the sequence and position the node leaves, the plain ones those it
  // goes to. The two trigger ids may be equal, which describes a move within one trigger;
  // IsInvalid does not compare them.
  const std::string& from_trigger_id() const { return data_.from_trigger_id(); }
  const std::string& trigger_id() const { return data_.trigger_id(); }
  model::STTLTimeNodeType from_seq_type() const { return data_.from_seq_type(); }
  model::STTLTimeNodeType seq_type() const { return data_.seq_type(); }
  int32_t from_index() const { return data_.from_index(); }
  int32_t index() const { return data_.index(); }
};

}  // namespace brevane::docs::core::slide
