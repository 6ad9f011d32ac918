// Reads and writes the fields of patches by reflection, whatever the kind of their values.
#pragma once

#include <absl/container/flat_hash_map.h>
#include <google/protobuf/message.h>

#include <string>
#include <string_view>

#include "collab/core/base/protoutil/field_plan.h"
#include "collab/ooxml/custompb/array_op.pb.h"
#include "collab/ooxml/custompb/map_op.pb.h"

namespace brevane::docs::core::protoutil {

// A message with its reflection, which is too slow to fetch once per field.
class FieldReader {
 public:
  using Message = google::protobuf::Message;

  explicit FieldReader(const Message& message)
      : message_(message), reflection_(*message.GetReflection()) {}

  // Whether a list or map has elements, a message is set, or a value is not at its default.
  bool Has(const PatchField& field) const {
    return field.value->is_repeated() ? Size(field) > 0
                                      : reflection_.HasField(message_, field.value);
  }
  bool IsTagged(const PatchField& field) const {
    return field.tag != nullptr && reflection_.GetBool(message_, field.tag);
  }
  // Whether this patch asks to clear `field`.
  bool ShouldClear(const PatchField& field) const { return IsTagged(field) && !Has(field); }

  int Size(const PatchField& field) const { return reflection_.FieldSize(message_, field.value); }
  const Message& Child(const PatchField& field) const {
    return reflection_.GetMessage(message_, field.value);
  }
  const Message& Element(const PatchField& field, int index) const {
    return reflection_.GetRepeatedMessage(message_, field.value, index);
  }

  // The operation on a list. An absent one reads as Append.
  const model::custom::ArrayOp& GetArrayOp(const PatchField& field) const;
  // The operation on a map. An absent one reads as Update.
  const model::custom::map::MapOp& GetMapOp(const PatchField& field) const;
  bool HasOp(const PatchField& field) const {
    return field.op != nullptr && reflection_.HasField(message_, field.op);
  }

  // The key of a map's entry at `index`, and the index of each key.
  std::string Key(const PatchField& field, int index) const;
  absl::flat_hash_map<std::string, int> IndexByKey(const PatchField& field) const;

 private:
  friend class FieldWriter;

  const Message& message_;
  const google::protobuf::Reflection& reflection_;
};

// The same for a message that is being changed. Functions that take a FieldPair write its `target`
// field from the `other` field of `source`.
class FieldWriter : public FieldReader {
 public:
  explicit FieldWriter(Message* message) : FieldReader(*message), target_(message) {}

  void Clear(const PatchField& field) { reflection_.ClearField(target_, field.value); }
  // Does nothing for a field without a tag.
  void SetTag(const PatchField& field, bool value) {
    if (field.tag != nullptr && IsTagged(field) != value)
      reflection_.SetBool(target_, field.tag, value);
  }
  // Takes back a patch's change to a list or map: clears the field and its operation.
  void DropChange(const PatchField& field);

  Message* MutableChild(const PatchField& field) {
    return reflection_.MutableMessage(target_, field.value);
  }
  Message* MutableElement(const PatchField& field, int index) {
    return reflection_.MutableRepeatedMessage(target_, field.value, index);
  }
  Message* AddElement(const PatchField& field) {
    return reflection_.AddMessage(target_, field.value);
  }
  // The ArrayOp or MapOp of a field that has one.
  template <typename Op>
  Op& MutableOp(const PatchField& field) {
    return *static_cast<Op*>(reflection_.MutableMessage(target_, field.op));
  }

  // Copies a singular number, bool, string or enum. A member of a oneof is copied only when it is
  // the one that is set, since writing it displaces the others.
  void CopyValue(const FieldPair& pair, const FieldReader& source);
  // Appends a copy of one element, or of all. Messages must be of one type on both sides.
  void AppendElement(const FieldPair& pair, const FieldReader& source, int index);
  void AppendAll(const FieldPair& pair, const FieldReader& source);

  // Moves one element of a list, keeping the order of the others.
  void MoveElement(const PatchField& field, int from, int to);
  void RemoveElement(const PatchField& field, int index);
  // Replaces the element at `index` by the last one.
  void ReplaceByLast(const PatchField& field, int index);
  void RemoveKey(const PatchField& field, std::string_view key);

 private:
  Message* target_;
};

}  // namespace brevane::docs::core::protoutil
