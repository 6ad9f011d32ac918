/*
 * Implements the reflection calls behind reading, copying and reordering patch fields. One macro
 * lists the value kinds, and the copy and append switches expand it into a case per kind, leaving
 * messages to be handled apart. List edits are built from swapping elements and removing the last
 * one, and maps are handled as repeated entry messages with their keys turned into text.
 */
#include "collab/core/base/protoutil/field_access.h"

#include <google/protobuf/text_format.h>

#include "bedrock/intrinsic/check.h"

namespace brevane::docs::core::protoutil {

using google::protobuf::FieldDescriptor;
using model::custom::ArrayOp;
using model::custom::map::MapOp;

// Calls X(CppType, name in the reflection's accessors) for every kind of value but messages.
#define FOR_EACH_VALUE_KIND(X) \
  X(CPPTYPE_INT32, Int32)      \
  X(CPPTYPE_INT64, Int64)      \
  X(CPPTYPE_UINT32, UInt32)    \
  X(CPPTYPE_UINT64, UInt64)    \
  X(CPPTYPE_DOUBLE, Double)    \
  X(CPPTYPE_FLOAT, Float)      \
  X(CPPTYPE_BOOL, Bool)        \
  X(CPPTYPE_ENUM, EnumValue)   \
  X(CPPTYPE_STRING, String)

// The cast relies on FieldPlan, which fills `op` of a list only with a field whose message type is
// ArrayOp.
const ArrayOp& FieldReader::GetArrayOp(const PatchField& field) const {
  if (!HasOp(field)) return ArrayOp::default_instance();
  return static_cast<const ArrayOp&>(reflection_.GetMessage(message_, field.op));
}

const MapOp& FieldReader::GetMapOp(const PatchField& field) const {
  if (HasOp(field)) return static_cast<const MapOp&>(reflection_.GetMessage(message_, field.op));
  // Built on the first call and never freed, so the returned reference stays valid until the
  // process ends.
  static const MapOp* const update = [] {
    auto* op = new MapOp;
    op->set_op_type(model::custom::map::Update);
    return op;
  }();
  return *update;
}

std::string FieldReader::Key(const PatchField& field, int index) const {
  const Message& entry = Element(field, index);
  const FieldDescriptor* key = field.value->message_type()->map_key();
  // Strings are read directly because the text printer would quote and escape them. An integer key
  // 7 becomes "7".
  if (key->cpp_type() == FieldDescriptor::CPPTYPE_STRING) {
    return entry.GetReflection()->GetString(entry, key);
  }
  std::string text;
  google::protobuf::TextFormat::PrintFieldValueToString(entry, key, /*index=*/-1, &text);
  return text;
}

absl::flat_hash_map<std::string, int> FieldReader::IndexByKey(const PatchField& field) const {
  absl::flat_hash_map<std::string, int> indices;
  // If a key occurs twice, try_emplace keeps the first index.
  for (int i = 0, size = Size(field); i < size; ++i) indices.try_emplace(Key(field, i), i);
  return indices;
}

void FieldWriter::DropChange(const PatchField& field) {
  Clear(field);
  if (field.op != nullptr) reflection_.ClearField(target_, field.op);
}

void FieldWriter::CopyValue(const FieldPair& pair, const FieldReader& source) {
  const FieldDescriptor* from = pair.other.value;
  // Outside a oneof the value is copied even when unset, so a default in the source overwrites the
  // target.
  if (from->real_containing_oneof() != nullptr && !source.Has(pair.other)) return;
  switch (from->cpp_type()) {
// Enums go through as plain numbers, so the two sides may use different enum types.
#define COPY_VALUE(kind, Name)                               \
  case FieldDescriptor::kind:                                \
    return reflection_.Set##Name(target_, pair.target.value, \
                                 source.reflection_.Get##Name(source.message_, from));
    FOR_EACH_VALUE_KIND(COPY_VALUE)
#undef COPY_VALUE
    case FieldDescriptor::CPPTYPE_MESSAGE:
      CHECK_NOT_HERE();
  }
}

void FieldWriter::AppendElement(const FieldPair& pair, const FieldReader& source, int index) {
  const FieldDescriptor* from = pair.other.value;
  switch (from->cpp_type()) {
#define APPEND_VALUE(kind, Name)    \
  case FieldDescriptor::kind:       \
    return reflection_.Add##Name(   \
        target_, pair.target.value, \
        source.reflection_.GetRepeated##Name(source.message_, from, index));
    FOR_EACH_VALUE_KIND(APPEND_VALUE)
#undef APPEND_VALUE
    case FieldDescriptor::CPPTYPE_MESSAGE:
      return AddElement(pair.target)->CopyFrom(source.Element(pair.other, index));
  }
}

void FieldWriter::AppendAll(const FieldPair& pair, const FieldReader& source) {
  for (int i = 0, size = source.Size(pair.other); i < size; ++i) AppendElement(pair, source, i);
}

// Swaps neighbours step by step: moving 0 to 2 turns [a, b, c] into [b, a, c], then [b, c, a].
// Equal indices change nothing.
void FieldWriter::MoveElement(const PatchField& field, int from, int to) {
  const int step = from < to ? 1 : -1;
  for (int i = from; i != to; i += step)
    reflection_.SwapElements(target_, field.value, i, i + step);
}

void FieldWriter::RemoveElement(const PatchField& field, int index) {
  MoveElement(field, index, Size(field) - 1);
  reflection_.RemoveLast(target_, field.value);
}

// Does not keep the order: index 1 of [a, b, c, d] gives [a, d, c].
void FieldWriter::ReplaceByLast(const PatchField& field, int index) {
  reflection_.SwapElements(target_, field.value, index, Size(field) - 1);
  reflection_.RemoveLast(target_, field.value);
}

void FieldWriter::RemoveKey(const PatchField& field, std::string_view key) {
  // Going backwards means that the element swapped into `i` has already been checked, so none is
  // skipped and repeated keys all go.
  for (int i = Size(field) - 1; i >= 0; --i) {
    if (Key(field, i) == key) ReplaceByLast(field, i);
  }
}

}  // namespace brevane::docs::core::protoutil
