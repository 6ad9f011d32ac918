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
//   BREVANE_MERGE_LIST(name)              a list of messages with its ArrayOp `name_op`
//
// none of them in a oneof. A list's elements are appended, after the target's are cleared where
// the ArrayOp says Set; the other operations are left to the merge by reflection: the function
// expands BREVANE_LIST_OPERATION_CHECK(name) for each list before it merges any field, which
// returns that merge for a patch that asks one of them.
#pragma once

#include <google/protobuf/message.h>
#include <google/protobuf/unknown_field_set.h>

#include <cstring>
#include <type_traits>

#include "bedrock/error/error.h"
#include "collab/core/base/protoutil/merge.h"
#include "collab/ooxml/custompb/array_op.pb.h"

namespace brevane::docs::core::protoutil {

// Merges a message of a type that has no merge of its own.
template <typename M>
ErrorRef MergeChild(M* target, const M& patch) {
  return Copy(target, patch);
}

}  // namespace brevane::docs::core::protoutil

#define BREVANE_LIST_OPERATION_CHECK(name)                                     \
  if (patch.has_##name##_op() &&                                               \
      patch.name##_op().op_type() != ::brevane::docs::model::custom::Append && \
      patch.name##_op().op_type() != ::brevane::docs::model::custom::Set) {    \
    return ::brevane::docs::core::protoutil::Copy(target, patch);              \
  }

#define BREVANE_MERGE_LIST(name)                                            \
  if (patch.has_##name##_op() &&                                            \
      patch.name##_op().op_type() == ::brevane::docs::model::custom::Set) { \
    target->clear_##name();                                                 \
  }                                                                         \
  for (const auto& element : patch.name()) *target->add_##name() = element;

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

// The same for comparing `a` and `b` (const M&) in a function that returns bool: each macro returns
// false unless the field and its tag serialize to the same bytes in both. Sub-messages are compared
// by SameMessage, declared as MergeChild is. A function that expands them for every field and tag
// of M, and also compares the unknown fields, tells whether the two messages have equal bytes.
#define BREVANE_SAME_MESSAGE(name)                                        \
  if (a.has_##name() != b.has_##name() || a.name##_i() != b.name##_i()) { \
    return false;                                                         \
  }                                                                       \
  if (a.has_##name() && !SameMessage(a.name(), b.name())) return false;

#define BREVANE_SAME_MESSAGE_UNTAGGED(name)           \
  if (a.has_##name() != b.has_##name()) return false; \
  if (a.has_##name() && !SameMessage(a.name(), b.name())) return false;

#define BREVANE_SAME_SCALAR(name)                                         \
  if (!::brevane::docs::core::protoutil::SameValue(a.name(), b.name()) || \
      a.name##_i() != b.name##_i()) {                                     \
    return false;                                                         \
  }

#define BREVANE_SAME_LIST(name)                                                           \
  if (a.name##_size() != b.name##_size() || a.has_##name##_op() != b.has_##name##_op()) { \
    return false;                                                                         \
  }                                                                                       \
  if (a.has_##name##_op() && !SameMessage(a.name##_op(), b.name##_op())) return false;    \
  for (int i = 0; i < a.name##_size(); ++i) {                                             \
    if (!SameMessage(a.name(i), b.name(i))) return false;                                 \
  }

#define BREVANE_SAME_ENUM(name) \
  if (a.name() != b.name() || a.name##_i() != b.name##_i()) return false;

namespace brevane::docs::core::protoutil {

// Whether two values of a field serialize alike: numbers with all their bits, so that -0.0 and NaN
// compare as their bytes do.
template <typename V>
bool SameValue(const V& a, const V& b) {
  if constexpr (std::is_floating_point_v<V>) {
    return std::memcmp(&a, &b, sizeof(V)) == 0;
  } else {
    return a == b;
  }
}

// The unknown fields of a message, read from its metadata as the reflection reads them, but without
// the descriptors that the reflection's first use builds for the message's files. The message
// types of the model have no accessor of their own for them.
struct MetadataOf : google::protobuf::MessageLite {
  static constexpr auto kMember = &MetadataOf::_internal_metadata_;
};

inline bool HasUnknownFields(const google::protobuf::Message& message) {
  return !(message.*MetadataOf::kMember)
              .unknown_fields<google::protobuf::UnknownFieldSet>(
                  google::protobuf::UnknownFieldSet::default_instance)
              .empty();
}

// Compares messages of a type that has no comparison of its own, by their bytes.
template <typename M>
bool SameMessage(const M& a, const M& b) {
  return a.ByteSizeLong() == b.ByteSizeLong() && a.SerializeAsString() == b.SerializeAsString();
}

}  // namespace brevane::docs::core::protoutil
