/*
 * Builds, checks and describes the two animation mutations that carry more than one trigger,
 * sequence type and index: the one that replaces a time node and the one that moves a node. The
 * constructors put their arguments into the payload `data_` without judging them. IsInvalid then
 * reads that payload back through the accessors and answers null when it is usable, so a bad
 * argument shows up there and not at construction. It looks at the payload alone and cannot tell
 * whether the page, the shape or the position exists.
 */
#include "collab/core/slide/mutation/animation_mutations.h"

#include <utility>

namespace brevane::docs::core::slide {

SetAnimationPropertiesMutation::SetAnimationPropertiesMutation(
    std::string page_id, std::string shape_id, std::string trigger_id,
    model::STTLTimeNodeType seq_type, int32_t index,
    std::shared_ptr<model::EGTimeNodeChoice> time_node) {
  data_.set_page_id(std::move(page_id));
  data_.set_shape_id(std::move(shape_id));
  data_.set_trigger_id(std::move(trigger_id));
  data_.set_seq_type(seq_type);
  data_.set_index(index);
  // `mutable_time_node()` marks the field as present even if the message stays empty, so it is
  // called only for a real node. With null the field stays absent, `time_node()` answers null and
  // IsInvalid refuses the mutation.
  if (time_node != nullptr) TakeMessage(std::move(time_node), data_.mutable_time_node());
}

ErrorRef SetAnimationPropertiesMutation::IsInvalid() const {
  return RefuseUnless(index() >= 0 && !page_id().empty() && !shape_id().empty() &&
                      !trigger_id().empty() && seq_type() != model::STTLTimeNodeType_PBDEFAULT &&
                      time_node() != nullptr);
}

std::string SetAnimationPropertiesMutation::info() const {
  // The last value tells whether the time node is absent; a node that is present but has no
  // content prints false.
  return Format(
      "mutation info: type:{}, page_id:{}, shape_id:{}, trigger_id_:{}, seq_type_:{}, index:{}, "
      "time_node_is_empty:{}",
      type(), page_id(), shape_id(), trigger_id(), seq_type(), index(), time_node() == nullptr);
}

MoveAnimationMutation::MoveAnimationMutation(std::string page_id, std::string shape_id,
                                             std::string from_trigger_id, std::string trigger_id,
                                             model::STTLTimeNodeType from_seq_type,
                                             model::STTLTimeNodeType seq_type, int32_t from_index,
                                             int32_t index) {
  data_.set_page_id(std::move(page_id));
  data_.set_shape_id(std::move(shape_id));
  data_.set_from_trigger_id(std::move(from_trigger_id));
  data_.set_trigger_id(std::move(trigger_id));
  data_.set_from_seq_type(from_seq_type);
  data_.set_seq_type(seq_type);
  data_.set_from_index(from_index);
  data_.set_index(index);
}

ErrorRef MoveAnimationMutation::IsInvalid() const {
  // Both ends of the move must be complete: an index of 0 or more, a trigger id and a set sequence
  // type each. From index 2 to index 0 passes, from -1 to 0 is refused.
  return RefuseUnless(from_index() >= 0 && index() >= 0 && !page_id().empty() &&
                      !shape_id().empty() && !trigger_id().empty() && !from_trigger_id().empty() &&
                      seq_type() != model::STTLTimeNodeType_PBDEFAULT &&
                      from_seq_type() != model::STTLTimeNodeType_PBDEFAULT);
}

std::string MoveAnimationMutation::info() const {
  return Format(
      "mutation info: type:{}, page_id:{}, shape_id:{}, from_trigger_id:{}, trigger_id_:{}, "
      "index:{}, seq_type_:{}, from_seq_type_:{}",
      type(), page_id(), shape_id(), from_trigger_id(), trigger_id(), index(), seq_type(),
      from_seq_type());
}

}  // namespace brevane::docs::core::slide
