// Merge written for one message type, over its generated accessors. Reflection costs the same for
// every field of a type whether the patch sets it or not; this costs little more than a load for
// a field that the patch leaves alone, which in the property messages is nearly every field.
//
// Each macro merges the field `name` of `patch` into `target` as Merge does, and must be expanded
// in declaration order, in a function that returns ErrorRef and has `target` (M*) and `patch`
// (const M&) of the same type M. Sub-messages are merged by MergeChild: the file that expands the
// macros says `using protoutil::MergeChild;` and declares MergeChild beside it for the types whose
// merges it writes. The kinds are those of FieldPlan:
//
//   BREVANE_MERGE_MESSAGE(name)           a singular message with its tag `name_i`
//   BREVANE_MERGE_MESSAGE_UNTAGGED(name)  a singular message without a tag
//   BREVANE_MERGE_SCALAR(name)            a bare number, bool or string with its tag
//   BREVANE_MERGE_ENUM(name)              an enum with its tag
//
// none of them in a oneof.
#pragma once

#include "bedrock/error/error.h"
#include "collab/core/base/protoutil/merge.h"

namespace brevane::docs::core::protoutil {

// Merges a message of a type that has no merge of its own.
template <typename M>
ErrorRef MergeChild(M* target, const M& patch) {
  return Copy(target, patch);
}

}  // namespace brevane::docs::core::protoutil

// Merge(): a tag clears a field that the patch leaves empty, a set message is merged, and the
// target's own tag is cleared.
#define BREVANE_MERGE_MESSAGE(name)                                      \
  if (patch.has_##name()) {                                              \
    RETURN_IF_ERROR(MergeChild(target->mutable_##name(), patch.name())); \
  } else if (patch.name##_i()) {                                         \
    target->clear_##name();                                              \
  }                                                                      \
  if (target->name##_i()) target->set_##name##_i(false);

#define BREVANE_MERGE_MESSAGE_UNTAGGED(name)                             \
  if (patch.has_##name()) {                                              \
    RETURN_IF_ERROR(MergeChild(target->mutable_##name(), patch.name())); \
  }

// A bare value is written whatever it is, which also does what its tag could ask.
#define BREVANE_MERGE_SCALAR(name)  \
  target->set_##name(patch.name()); \
  if (target->name##_i()) target->set_##name##_i(false);

// An enum is written unless it is 0, or then when the tag asks for it to be cleared.
#define BREVANE_MERGE_ENUM(name)                                               \
  if (patch.name() != 0 || patch.name##_i()) target->set_##name(patch.name()); \
  if (target->name##_i()) target->set_##name##_i(false);
