/*
 * Rewrites one patch in place so that it still fits after another has been merged. CoverProperty
 * walks the paired fields of the two messages and gives each pair to a Transformer, which settles
 * it by kind. For sub-messages set by both, list elements modified by both and map entries under a
 * shared key, it calls CoverProperty again with the same priority. Priority settles conflicts over
 * one value, whereas most index shifts do not depend on it.
 */
#include "collab/core/base/protoutil/transform.h"

#include <cstdint>
#include <limits>

#include "collab/core/base/protoutil/field_access.h"
#include "collab/core/base/protoutil/field_plan.h"

namespace brevane::docs::core::protoutil {
namespace {

namespace custom = model::custom;
using google::protobuf::Message;
using Kind = FieldPair::Kind;

// Rewrites one patch against another, a field at a time.
class Transformer {
 public:
  Transformer(Message* target, const Message& other, bool own_priority)
      : target_(target), other_(other), own_priority_(own_priority) {}

  void TransformField(const FieldPair& pair) {
    if (!pair.same_message_type) return;
    switch (pair.kind) {
      case Kind::kScalar:
      case Kind::kEnum:
        return TransformValue(pair);
      case Kind::kMessage:
        return TransformMessage(pair);
      case Kind::kList:
        return TransformArray(pair);
      case Kind::kMap:
        return TransformMap(pair);
    }
  }

 private:
  // A bare value without a tag is written by every merge, so it is always part of the change.
  static bool Touches(const FieldReader& patch, const FieldPair& pair, const PatchField& field) {
    // A scalar that has a tag companion counts only when Has or the tag says so, and an unset enum
    // without its tag set is no change.
    return patch.Has(field) || patch.IsTagged(field) ||
           (pair.kind == Kind::kScalar && field.tag == nullptr);
  }

  bool BothTouch(const FieldPair& pair) const {
    return Touches(target_, pair, pair.target) && Touches(other_, pair, pair.other);
  }

  void TransformValue(const FieldPair& pair) {
    if (own_priority_ || !BothTouch(pair)) return;
    // Clearing would not be enough to yield: an untagged scalar left at its default is still
    // written and would wipe out the other's value. For colour RED against colour_i, the target
    // ends with no colour and colour_i set.
    target_.CopyValue(pair, other_);
    TakeTag(pair);
  }

  void TransformMessage(const FieldPair& pair) {
    if (!BothTouch(pair)) return;
    const bool target_sets = target_.Has(pair.target);
    if (target_sets && other_.Has(pair.other)) {
      if (!own_priority_) TakeTag(pair);
      // Runs with priority as well, because list indices inside the child must still follow the
      // other's changes.
      CoverProperty(target_.MutableChild(pair.target), other_.Child(pair.other), own_priority_);
    } else if (!own_priority_) {
      // One of the two clears the message. The target joins the other's clearing or ends its own.
      target_.Clear(pair.target);
      // With child set against child_i, the tag becomes true. With child_i against child, or
      // against child_i, it becomes false and the target no longer changes the field.
      target_.SetTag(pair.target, target_sets);
    }
  }

  void TakeTag(const FieldPair& pair) {
    if (pair.other.tag != nullptr) target_.SetTag(pair.target, other_.IsTagged(pair.other));
  }

  void TransformArray(const FieldPair& pair) {
    if (pair.target.op == nullptr || !target_.Has(pair.target) || !other_.Has(pair.other)) return;
    const custom::ArrayOp& own = target_.GetArrayOp(pair.target);
    const custom::ArrayOp& theirs = other_.GetArrayOp(pair.other);
    const custom::ArrayOpType type = own.op_type();
    // A Set replaces the list that the target's indices refer to, so a positional change or an
    // append is dropped even with priority; only a Set with priority stays.
    if (theirs.op_type() == custom::Set) {
      if (type != custom::Set || !own_priority_) target_.DropChange(pair.target);
      return;
    }
    if (type != custom::Insert && type != custom::Modify && type != custom::Delete) return;

    const int32_t index = own.op_index().value();
    const int32_t their_index = theirs.op_index().value();
    const bool same_index = index == their_index;
    switch (theirs.op_type()) {
      case custom::Modify:
        if (type == custom::Modify && same_index) TransformArrayModify(pair);
        break;
      case custom::Insert:
        // Of two Inserts at 2, the one with priority keeps 2 and the other goes to 3, so either
        // order puts the prevailing element first.
        if (type == custom::Insert && same_index && own_priority_) break;
        // The largest index is out of range with or without the step.
        if (index >= their_index && index < std::numeric_limits<int32_t>::max())
          SetIndex(pair, index + 1);
        break;
      case custom::Delete:
        // A Modify at 5 against a Delete at 3 moves to 4. At the same index the element is gone,
        // and a Delete kept there would remove its successor; an Insert stays, as its position
        // still exists.
        if (index > their_index) SetIndex(pair, index - 1);
        if (same_index && type != custom::Insert) target_.DropChange(pair.target);
        break;
      default:
        break;
    }
  }

  // Both patches modify the same element.
  void TransformArrayModify(const FieldPair& pair) {
    // Each patch carries its element at position 0, whatever index in the list op_index names.
    if (pair.target.value->message_type() != nullptr) {
      CoverElement(pair, 0, 0);
    } else if (!own_priority_) {
      target_.DropChange(pair.target);
    }
  }

  void SetIndex(const FieldPair& pair, int32_t index) {
    target_.MutableOp<custom::ArrayOp>(pair.target).mutable_op_index()->set_value(index);
  }

  void TransformMap(const FieldPair& pair) {
    // A change that states no operation updates by key, as merging reads it, so it meets the
    // other's operation as a stated update does: otherwise a replacement of the whole map would
    // win on one side and give way on the other.
    const custom::map::MapOp& own = target_.GetMapOp(pair.target);
    const custom::map::MapOp& theirs = other_.GetMapOp(pair.other);
    const custom::map::MapOpType type = own.op_type();
    switch (theirs.op_type()) {
      case custom::map::Update:
        if (type == custom::map::Update) TransformUpdateOfMap(pair);
        break;
      case custom::map::Set:
        if (type == custom::map::Update || type == custom::map::Delete ||
            (type == custom::map::Set && !own_priority_)) {
          target_.DropChange(pair.target);
        }
        break;
      // The deleted key leaves an update even with priority, while the update's other entries
      // stay. A target with Set is left alone, since it replaces the whole map anyway.
      case custom::map::Delete:
        if (type == custom::map::Update) {
          target_.RemoveKey(pair.target, theirs.op_key().value());
        } else if (type == custom::map::Delete && own.op_key().value() == theirs.op_key().value()) {
          target_.DropChange(pair.target);
        }
        break;
      default:
        break;
    }
  }

  void TransformUpdateOfMap(const FieldPair& pair) {
    // The positions stay valid during the loop, as covering rewrites values without adding or
    // removing entries of this map.
    const auto indices = target_.IndexByKey(pair.target);
    for (int i = 0, size = other_.Size(pair.other); i < size; ++i) {
      const auto found = indices.find(other_.Key(pair.other, i));
      if (found != indices.end()) CoverElement(pair, found->second, i);
    }
  }

  void CoverElement(const FieldPair& pair, int target_index, int other_index) {
    CoverProperty(target_.MutableElement(pair.target, target_index),
                  other_.Element(pair.other, other_index), own_priority_);
  }

  FieldWriter target_;
  const FieldReader other_;
  const bool own_priority_;
};

}  // namespace

void CoverProperty(Message* target, const Message& other, bool own_priority, const MergeOpt&) {
  Transformer transformer(target, other, own_priority);
  for (const FieldPair& pair : FieldPlan(target->GetDescriptor(), other.GetDescriptor())) {
    transformer.TransformField(pair);
  }
}

}  // namespace brevane::docs::core::protoutil
