/*
 * Pairs the fields of two message types by name and caches the result per thread. A plan is built
 * by walking the source type, leaving out companion fields, and keeping those whose counterpart
 * has the same kind and C++ type. The companions are then looked up by suffix on each side
 * separately, so one side may have a tag or operation that the other lacks.
 */
#include "collab/core/base/protoutil/field_plan.h"

#include <absl/container/flat_hash_map.h>

#include <utility>
#include <vector>

#include "collab/ooxml/custompb/array_op.pb.h"
#include "collab/ooxml/custompb/map_op.pb.h"

namespace brevane::docs::core::protoutil {
namespace {

using google::protobuf::Descriptor;
using google::protobuf::FieldDescriptor;
using Kind = FieldPair::Kind;

constexpr char kTagSuffix[] = "_i";
constexpr char kArrayOpSuffix[] = "_op";
constexpr char kMapOpSuffix[] = "_map_op";

// The bool type matters: a string field whose name ends in `_i` is an ordinary value and stays in
// the plan.
bool IsTagField(const FieldDescriptor* field) {
  return field->name().ends_with(kTagSuffix) && !field->is_repeated() &&
         field->cpp_type() == FieldDescriptor::CPPTYPE_BOOL;
}

// The type decides, not the name alone: `mp_map_op` may be the ArrayOp of the list `mp_map`.
bool IsArrayOpField(const FieldDescriptor* field) {
  return field->name().ends_with(kArrayOpSuffix) &&
         field->message_type() == model::custom::ArrayOp::descriptor();
}

bool IsMapOpField(const FieldDescriptor* field) {
  return field->name().ends_with(kMapOpSuffix) &&
         field->message_type() == model::custom::map::MapOp::descriptor();
}

Kind KindOf(const FieldDescriptor* field) {
  // Has to come first, since a map field also counts as repeated and as a message.
  if (field->is_map()) return Kind::kMap;
  if (field->is_repeated()) return Kind::kList;
  if (field->cpp_type() == FieldDescriptor::CPPTYPE_MESSAGE) return Kind::kMessage;
  return field->cpp_type() == FieldDescriptor::CPPTYPE_ENUM ? Kind::kEnum : Kind::kScalar;
}

PatchField WithCompanions(const FieldDescriptor* field) {
  // For a list `mp_map` this looks for `mp_map_i` and `mp_map_op` beside it. A field of that name
  // but another type counts as absent.
  const auto find = [field](const char* suffix, bool (*is_companion)(const FieldDescriptor*)) {
    const auto* found = field->containing_type()->FindFieldByName(field->name() + suffix);
    return found != nullptr && is_companion(found) ? found : nullptr;
  };
  PatchField result{.value = field, .tag = find(kTagSuffix, IsTagField)};
  if (field->is_map()) {
    result.op = find(kMapOpSuffix, IsMapOpField);
  } else if (field->is_repeated()) {
    result.op = find(kArrayOpSuffix, IsArrayOpField);
  }
  return result;
}

std::vector<FieldPair> BuildPlan(const Descriptor* target, const Descriptor* other) {
  std::vector<FieldPair> plan;
  for (int i = 0; i < other->field_count(); ++i) {
    const FieldDescriptor* field = other->field(i);
    if (IsTagField(field) || IsArrayOpField(field) || IsMapOpField(field)) continue;
    const FieldDescriptor* match = target->FindFieldByName(field->name());
    if (match == nullptr || KindOf(match) != KindOf(field)) continue;
    // A number and a string are both kScalar, so the kind alone would let them pair up and the
    // typed accessors would then fail.
    if (match->cpp_type() != field->cpp_type()) continue;
    // Fields without messages have null message types on both sides, which compare equal. Maps in
    // two different message types have separate entry types, so they count as different even with
    // equal keys and values.
    plan.push_back({.kind = KindOf(field),
                    .target = WithCompanions(match),
                    .other = WithCompanions(field),
                    .same_message_type = match->message_type() == field->message_type()});
  }
  return plan;
}

}  // namespace

std::span<const FieldPair> FieldPlan(const Descriptor* target, const Descriptor* other) {
  // Per thread, so that no lock is needed. A vector's elements stay put when the table grows.
  using Types = std::pair<const Descriptor*, const Descriptor*>;
  thread_local absl::flat_hash_map<Types, std::vector<FieldPair>> plans;
  // The order of the two types matters, so each direction has its own plan. Callers recurse while
  // they walk a span, which may add plans and move the vectors, but their heap buffers stay where
  // they are.
  const auto [entry, is_new] = plans.try_emplace(Types(target, other));
  if (is_new) entry->second = BuildPlan(target, other);
  return entry->second;
}

}  // namespace brevane::docs::core::protoutil
