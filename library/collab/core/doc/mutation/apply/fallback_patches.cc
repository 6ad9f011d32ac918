// The repair of a drawing's patch that would give its fallback's shapes twice.

#include <google/protobuf/descriptor.h>
#include <google/protobuf/message.h>

#include <string>
#include <vector>

#include "bedrock/text/format.h"
#include "collab/core/doc/document/document.h"
#include "collab/core/doc/mutation/apply/mutation_kinds.h"
#include "collab/core/doc/mutation/modify_property_mutation.h"
#include "collab/ooxml/custompb/array_op.pb.h"

namespace brevane::docs::core::doc {
namespace {

using google::protobuf::FieldDescriptor;
using google::protobuf::Message;

// Makes each list of `patch` that would be added to a list `held` has already, as a patch's list
// is where it does not say otherwise, take the place of that list; in the messages that both set
// too. Says whether it changed any.
bool ReplaceHeldLists(Message& patch, const Message& held) {
  const auto* reflection = patch.GetReflection();
  const auto* held_reflection = held.GetReflection();
  const auto* descriptor = patch.GetDescriptor();
  std::vector<const FieldDescriptor*> fields;
  reflection->ListFields(patch, &fields);
  bool changed = false;
  for (const FieldDescriptor* field : fields) {
    if (field->cpp_type() != FieldDescriptor::CPPTYPE_MESSAGE || field->is_map()) continue;
    if (!field->is_repeated()) {
      if (!held_reflection->HasField(held, field)) continue;
      changed |= ReplaceHeldLists(*reflection->MutableMessage(&patch, field),
                                  held_reflection->GetMessage(held, field));
      continue;
    }
    const FieldDescriptor* op = descriptor->FindFieldByName(field->name() + "_op");
    if (op == nullptr || op->is_repeated() || reflection->HasField(patch, op) ||
        held_reflection->FieldSize(held, field) == 0) {
      continue;
    }
    auto* list_op = dynamic_cast<model::custom::ArrayOp*>(reflection->MutableMessage(&patch, op));
    if (list_op == nullptr) continue;
    list_op->set_op_type(model::custom::Set);
    changed = true;
  }
  return changed;
}

}  // namespace

std::string ReplaceFallbackLists(const Document& document, DocMutation& mutation) {
  if (mutation.kind() != MutationType::kModifyProperty) return {};
  auto& change = static_cast<ModifyPropertyMutation&>(mutation);
  if (change.modify_type() != mutation::pb::drawing ||
      change.modify_mode() == mutation::pb::insert || change.drawing_property() == nullptr ||
      !change.drawing_property()->has_fallback()) {
    return {};
  }
  const model::CTDrawingWml* held = document.drawings().Find(change.end_idx());
  if (held == nullptr || !held->has_fallback()) return {};
  model::CTDrawingWml patch = *change.drawing_property();
  if (!ReplaceHeldLists(*patch.mutable_fallback(), held->fallback())) return {};
  change.set_drawing_property(std::move(patch));
  return Format(
      "the shapes of the fallback sent with the drawing at {} take the place of those it held: "
      "added to them, as a patch's lists are, they would stand twice for the readers of the "
      "fallback",
      change.end_idx() - 1);
}

}  // namespace brevane::docs::core::doc
