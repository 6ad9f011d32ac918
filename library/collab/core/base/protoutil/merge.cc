/*
 * Applies a patch message to a target, field by field, using the plan for their two types. Merge
 * insists on equal types and then hands over to Copy, which also accepts different ones and
 * matches fields by name. Copy runs a Merger over the plan, and the Merger calls Copy again for
 * child messages and elements. An error ends the run without undoing the fields already merged,
 * except inside existing map entries, where it is ignored.
 */
#include "collab/core/base/protoutil/merge.h"

#include <google/protobuf/stubs/logging.h>

#include <tuple>
#include <typeinfo>

#include "collab/core/base/protoutil/field_access.h"
#include "collab/core/base/protoutil/field_plan.h"

namespace brevane::docs::core::protoutil {
namespace {

namespace custom = model::custom;
using error::code::IndexOutOfRangeError;
using google::protobuf::Message;
using Kind = FieldPair::Kind;

// Merges one message into another, a field at a time.
class Merger {
 public:
  Merger(Message* target, const Message& patch, const MergeOpt& options)
      : target_(target), patch_(patch), options_(options) {}

  ErrorRef MergeField(const FieldPair& pair) {
    // Clearing comes before the merge and does not depend on the options, so a tagged empty list
    // is cleared even under `skip_repeated`.
    if (patch_.ShouldClear(pair.other)) target_.Clear(pair.target);
    switch (pair.kind) {
      case Kind::kList:
        return options_.skip_repeated ? ErrorRef() : MergeRepeatedField(pair);
      case Kind::kMap:
        return MergeMapField(pair);
      case Kind::kScalar:
        // Copied without asking whether it is set: outside a oneof, a patch value of 0 replaces a
        // 5 in the target. An enum at its default, in contrast, leaves the target alone.
        target_.CopyValue(pair, patch_);
        break;
      case Kind::kEnum:
        if (patch_.Has(pair.other)) target_.CopyValue(pair, patch_);
        break;
      case Kind::kMessage:
        if (!patch_.Has(pair.other)) break;
        RETURN_IF_ERROR(
            Copy(target_.MutableChild(pair.target), patch_.Child(pair.other), options_));
        break;
    }
    // Reached by singular fields only, since lists and maps return from the switch. It runs even
    // when the patch leaves the field out, so a tag on the target does not survive the merge.
    target_.SetTag(pair.target, false);
    return {};
  }

 private:
  ErrorRef MergeRepeatedField(const FieldPair& pair) {
    // Takes precedence over the patch's own operation, which is not even read.
    if (options_.replace_lists) {
      target_.Clear(pair.target);
      return AppendAll(pair);
    }
    const custom::ArrayOp& op = patch_.GetArrayOp(pair.other);
    const int index = op.op_index().value();
    switch (op.op_type()) {
      case custom::Set:
        target_.Clear(pair.target);
        return AppendAll(pair);
      case custom::Append:
        return AppendAll(pair);
      case custom::Insert:
        return Insert(pair, index);
      case custom::Modify:
        return Modify(pair, index);
      case custom::Delete:
        if (index < 0 || index >= target_.Size(pair.target)) return IndexOutOfRangeError();
        target_.RemoveElement(pair.target, index);
        return {};
      // An operation type not handled above changes nothing and counts as success.
      default:
        return {};
    }
  }

  ErrorRef Insert(const FieldPair& pair, int index) {
    const int size = target_.Size(pair.target);
    // An index equal to the size is allowed and inserts at the end. Of the patch's elements, just
    // the first is used.
    if (index < 0 || index > size || !patch_.Has(pair.other)) return IndexOutOfRangeError();
    RETURN_IF_ERROR(Append(pair, 0));
    // The new element sits at the old size and is carried back: x inserted at 0 into [a, b] goes
    // from [a, b, x] to [x, a, b].
    target_.MoveElement(pair.target, size, index);
    return {};
  }

  ErrorRef Modify(const FieldPair& pair, int index) {
    if (index < 0 || index >= target_.Size(pair.target) || !patch_.Has(pair.other)) {
      return IndexOutOfRangeError();
    }
    // Messages are merged in place, so fields that the patch element leaves out can survive. Other
    // values are replaced: 9 at index 1 of [1, 2, 3] gives [1, 2, 3, 9], then [1, 9, 3].
    if (pair.other.value->message_type() != nullptr) return MergeElement(pair, index, 0);
    target_.AppendElement(pair, patch_, 0);
    target_.ReplaceByLast(pair.target, index);
    return {};
  }

  ErrorRef MergeMapField(const FieldPair& pair) {
    const custom::map::MapOp& op = patch_.GetMapOp(pair.other);
    switch (op.op_type()) {
      case custom::map::Update:
        return UpdateMap(pair);
      case custom::map::Set:
        target_.Clear(pair.target);
        return AppendAll(pair);
      case custom::map::Delete:
        // Keys are compared as text, so an integer key is given in its decimal form. A key that
        // the map lacks is no error.
        target_.RemoveKey(pair.target, op.op_key().value());
        return {};
      default:
        return {};
    }
  }

  ErrorRef UpdateMap(const FieldPair& pair) {
    const int count = patch_.Size(pair.other);
    if (count == 0) return {};
    // Taken once before the loop. It stays valid because new entries are added at the end and none
    // are moved or removed.
    const auto indices = target_.IndexByKey(pair.target);
    for (int i = 0; i < count; ++i) {
      const auto found = indices.find(patch_.Key(pair.other, i));
      if (found == indices.end()) {
        RETURN_IF_ERROR(Append(pair, i));
      } else {
        // Peers accept a patch that fails inside an entry, so stored revisions may hold one.
        std::ignore = MergeElement(pair, found->second, i);
      }
    }
    return {};
  }

  ErrorRef MergeElement(const FieldPair& pair, int target_index, int patch_index) {
    return Copy(target_.MutableElement(pair.target, target_index),
                patch_.Element(pair.other, patch_index), options_);
  }

  ErrorRef Append(const FieldPair& pair, int index) {
    // Different types are copied field by field into a blank element, without passing on
    // `options_`, and companions are left behind. Equal types are copied whole, companions
    // included.
    if (!pair.same_message_type) {
      return Copy(target_.AddElement(pair.target), patch_.Element(pair.other, index));
    }
    target_.AppendElement(pair, patch_, index);
    return {};
  }

  ErrorRef AppendAll(const FieldPair& pair) {
    for (int i = 0, size = patch_.Size(pair.other); i < size; ++i) RETURN_IF_ERROR(Append(pair, i));
    return {};
  }

  FieldWriter target_;
  // Both this reader and `options_` refer to the caller's objects, so a Merger must not outlive
  // the call that creates it.
  const FieldReader patch_;
  const MergeOpt& options_;
};

}  // namespace

void DropCompanions(Message* message) {
  const google::protobuf::Reflection* reflection = message->GetReflection();
  // Pairing a type with itself lists its ordinary fields along with their companions.
  for (const FieldPair& pair : FieldPlan(message->GetDescriptor(), message->GetDescriptor())) {
    const PatchField& field = pair.target;
    if (field.tag != nullptr) reflection->ClearField(message, field.tag);
    if (field.op != nullptr) reflection->ClearField(message, field.op);
    const google::protobuf::FieldDescriptor* value = field.value;
    if (value->cpp_type() != google::protobuf::FieldDescriptor::CPPTYPE_MESSAGE) continue;
    if (!value->is_repeated()) {
      // Without this check MutableMessage would create absent children, and a type that contains
      // itself would recurse without end.
      if (reflection->HasField(*message, value)) {
        DropCompanions(reflection->MutableMessage(message, value));
      }
      continue;
    }
    // A map entry's value is a field of the entry like any other.
    for (int i = 0, size = reflection->FieldSize(*message, value); i < size; ++i) {
      DropCompanions(reflection->MutableRepeatedMessage(message, value, i));
    }
  }
}

ErrorRef Merge(Message* target, const Message& other, const MergeOpt& options) {
  // Nothing merged into nothing stays nothing. Settled without the descriptors, which the first
  // reflection on a type builds for its whole family of files: a model file sends every setting
  // part, and most of them empty, into a document that holds none yet.
  if (typeid(*target) == typeid(other) && other.ByteSizeLong() == 0 &&
      target->ByteSizeLong() == 0) {
    return {};
  }
  const auto* target_des = target->GetDescriptor();
  const auto* other_des = other.GetDescriptor();
  // Aborts the process on a mismatch, even when both messages are empty, because the shortcut
  // above requires equal types.
  GOOGLE_CHECK_EQ(target_des, other_des)
      << "Tried to merge messages of different types (merge " << other_des->full_name() << " to "
      << target_des->full_name() << ")";
  return Copy(target, other, options);
}

ErrorRef Copy(Message* target, const Message& other, const MergeOpt& options) {
  Merger merger(target, other, options);
  // Follows the declaration order of the patch's type and skips fields that the target has no
  // match for.
  for (const FieldPair& pair : FieldPlan(target->GetDescriptor(), other.GetDescriptor())) {
    RETURN_IF_ERROR(merger.MergeField(pair));
  }
  return {};
}

}  // namespace brevane::docs::core::protoutil
