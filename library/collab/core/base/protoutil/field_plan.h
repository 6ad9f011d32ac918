// What merge, revert and transformation need to know about two message types, resolved once.
#pragma once

#include <google/protobuf/descriptor.h>

#include <span>

namespace brevane::docs::core::protoutil {

// A field and its companions in one message type. A companion that the type lacks is null.
struct PatchField {
  const google::protobuf::FieldDescriptor* value = nullptr;
  const google::protobuf::FieldDescriptor* tag = nullptr;
  const google::protobuf::FieldDescriptor* op = nullptr;  // ArrayOp of a list, MapOp of a map.
};

// A field that has the same name and kind in both types.
struct FieldPair {
  enum class Kind { kScalar, kEnum, kMessage, kList, kMap };

  Kind kind;
  PatchField target;
  PatchField other;
  bool same_message_type;  // Also true when the field holds no messages.
};

// The fields of `other` that `target` has too, in declaration order and without the companions.
// The span lasts until the calling thread ends.
std::span<const FieldPair> FieldPlan(const google::protobuf::Descriptor* target,
                                     const google::protobuf::Descriptor* other);

}  // namespace brevane::docs::core::protoutil
