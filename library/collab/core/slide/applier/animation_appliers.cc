#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "bedrock/text/format.h"
#include "collab/core/slide/applier/appliers.h"
#include "collab/core/slide/timing/timing_utils.h"

namespace brevane::docs::core::slide {
namespace {

constexpr std::string_view kCheckFail = "check fail";

// What the page says against a mutation whose own fields and shape are sound: nothing, or the
// constant to answer with, the check's remark and the trigger check's error as its cause.
struct Refusal {
  const ErrorConst* error = nullptr;
  std::string_view remark = kCheckFail;
  ErrorRef cause;

  explicit operator bool() const { return error != nullptr; }
};

const UnitTimeNodeStruct* Sequence(const Page& page, const std::string& trigger_id) {
  if (page.timing_manager() == nullptr) return nullptr;
  return page.timing_manager()->unit_time_node_map()->Find(trigger_id);
}

Refusal TriggerRefusal(const Page& page, model::STTLTimeNodeType seq_type,
                       const std::string& trigger_id, std::string_view remark = kCheckFail) {
  ErrorRef trigger = AnimTriggerShapeCheck(page, seq_type, trigger_id);
  if (!trigger) return {};
  return {.error = &MutShapeNotFoundError, .remark = remark, .cause = std::move(trigger)};
}

// An index where a node may be inserted: up to the length of the sequence, or 0 without one.
bool InsertableAt(const UnitTimeNodeStruct* sequence, int32_t index) {
  return sequence != nullptr ? static_cast<size_t>(index) <= sequence->anim_nodes.size()
                             : index == 0;
}

bool HoldsAt(const UnitTimeNodeStruct* sequence, int32_t index) {
  return sequence != nullptr && static_cast<size_t>(index) < sequence->anim_nodes.size();
}

Refusal RefusalOn(const Page& page, const AddAnimationMutation& add) {
  if (Refusal trigger = TriggerRefusal(page, add.seq_type(), add.trigger_id())) return trigger;
  if (!InsertableAt(Sequence(page, add.trigger_id()), add.index())) {
    return {.error = &UnitTimeNodeInsertPositionOutOfRangeError};
  }
  return {};
}

// The node that a remove or set mutation names must exist and animate the mutation's shape.
template <typename M>
Refusal NodeRefusal(const Page& page, const M& mutation, const ErrorConst& wrong_shape) {
  if (Refusal trigger = TriggerRefusal(page, mutation.seq_type(), mutation.trigger_id())) {
    return trigger;
  }
  const UnitTimeNodeStruct* sequence = Sequence(page, mutation.trigger_id());
  if (!HoldsAt(sequence, mutation.index())) {
    return {.error = &UnitTimeNodeInsertPositionOutOfRangeError};
  }
  if (sequence->anim_nodes[static_cast<size_t>(mutation.index())]->shape_id() !=
      mutation.shape_id()) {
    return {.error = &wrong_shape};
  }
  return {};
}

Refusal RefusalOn(const Page& page, const RemoveAnimationMutation& remove) {
  return NodeRefusal(page, remove, RemoveAnimNodeOnWrongShape);
}

Refusal RefusalOn(const Page& page, const SetAnimationPropertiesMutation& set) {
  return NodeRefusal(page, set, SetAnimNodeOnWrongShape);
}

// What the check refuses beyond what a replay of stored commands, which does not check, leaves
// alone: a time node that animates another shape than the one whose effect it sets would make
// that effect animate the other shape. One that animates none (a cleared effect) sets any. A
// replay applies it, as it did: stored commands hold what their editors accepted.
template <typename M>
Refusal CheckedOnly(const M&) {
  return {};
}
Refusal CheckedOnly(const SetAnimationPropertiesMutation& set) {
  const std::string animated =
      set.time_node() != nullptr ? GetShapeIdByNode(*set.time_node()) : std::string();
  if (!animated.empty() && animated != set.shape_id()) {
    return {.error = &SetAnimNodeOnWrongShape, .remark = "time_node animates another shape"};
  }
  return {};
}

Refusal RefusalOn(const Page& page, const MoveAnimationMutation& move) {
  if (Refusal trigger =
          TriggerRefusal(page, move.seq_type(), move.trigger_id(), "dest trigger check fail")) {
    return trigger;
  }
  if (Refusal trigger = TriggerRefusal(page, move.from_seq_type(), move.from_trigger_id(),
                                       "src trigger check fail")) {
    return trigger;
  }
  // Within one sequence the effect ends at the destination of a list of the same length, so the
  // destination must hold an effect; into another sequence it may also be that one's end.
  const UnitTimeNodeStruct* destination = Sequence(page, move.trigger_id());
  const bool within = move.trigger_id() == move.from_trigger_id();
  if (within ? !HoldsAt(destination, move.index()) && destination != nullptr
             : !InsertableAt(destination, move.index())) {
    return {.error = &UnitTimeNodeInsertPositionOutOfRangeError,
            .remark = destination != nullptr ? "dest seq out of range"
                                             : "dest seq not found and index not 0"};
  }
  const UnitTimeNodeStruct* source = Sequence(page, move.from_trigger_id());
  if (source == nullptr) {
    return {.error = &UnitTimeNodeInsertPositionOutOfRangeError, .remark = "src seq not found"};
  }
  if (!HoldsAt(source, move.from_index())) {
    return {.error = &UnitTimeNodeInsertPositionOutOfRangeError, .remark = "src seq out of range"};
  }
  if (source->anim_nodes[static_cast<size_t>(move.from_index())]->shape_id() != move.shape_id()) {
    return {.error = &MoveSrcAnimNodeOnWrongShape};
  }
  return {};
}

// The shared shape check, then what the page says.
template <typename M>
MutationErrorPtr CheckAnimation(const Presentation& presentation, const M& mutation) {
  MutationErrorPtr shape = CheckShapeModificationMutation(presentation, mutation,
                                                          mutation.page_id(), mutation.shape_id());
  if (!shape->ok()) return shape;
  const std::shared_ptr<Page> page = presentation.page_manager()->GetPageById(mutation.page_id());
  Refusal refusal = RefusalOn(*page, mutation);
  if (!refusal) refusal = CheckedOnly(mutation);
  if (!refusal) return MakeSlideMutationOK();
  if (refusal.cause) {
    return MakeMutationErrorBy(refusal.cause, *refusal.error, mutation,
                               std::string(refusal.remark));
  }
  return MakeMutationError(*refusal.error, mutation, std::string(refusal.remark));
}

// Whether a replay, which does not check, may apply the mutation: only what the check accepts.
template <typename M>
bool Applicable(const Page& page, const M& mutation) {
  return page.timing_manager() != nullptr && !mutation.IsInvalid() &&
         page.GetShapeById(mutation.shape_id()) != nullptr && !RefusalOn(page, mutation);
}

}  // namespace

ErrorRef AnimTriggerShapeCheck(const Page& page, model::STTLTimeNodeType seq_type,
                               const std::string& trigger_id) {
  if (seq_type != model::STTLTimeNodeType_interactiveSeq) return {};
  if (page.GetShapeById(trigger_id) != nullptr) return {};
  return MakeError(MutShapeNotFoundError.code,
                   Format("shape of trigger_id[{}] not found", trigger_id));
}

namespace {

void Apply(TimingManager& timing, const AddAnimationMutation& add) {
  timing.AddAnimation(add.trigger_id(), add.seq_type(), add.index(), add.shape_id());
}
void Apply(TimingManager& timing, const RemoveAnimationMutation& remove) {
  timing.RemoveAnimation(remove.trigger_id(), remove.index());
}
void Apply(TimingManager& timing, const SetAnimationPropertiesMutation& set) {
  timing.SetAnimationProperties(*set.time_node(), set.trigger_id(), set.seq_type(), set.index(),
                                set.shape_id());
}
void Apply(TimingManager& timing, const MoveAnimationMutation& move) {
  timing.MoveAnimation(move.from_trigger_id(), move.trigger_id(), move.from_seq_type(),
                       move.seq_type(), move.from_index(), move.index());
}

}  // namespace

template <typename M>
MutationErrorPtr AnimationApplier<M>::Check(const Presentation& presentation,
                                            const BaseSlideMutation& mutation) const {
  return CheckAnimation(presentation, this->Of(mutation));
}

template <typename M>
void AnimationApplier<M>::ApplyInPage(Page& page, const BaseSlideMutation& mutation) const {
  const M& animation = this->Of(mutation);
  if (Applicable(page, animation)) Apply(*page.timing_manager(), animation);
}

template class AnimationApplier<AddAnimationMutation>;
template class AnimationApplier<RemoveAnimationMutation>;
template class AnimationApplier<SetAnimationPropertiesMutation>;
template class AnimationApplier<MoveAnimationMutation>;

}  // namespace brevane::docs::core::slide
